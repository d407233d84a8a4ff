#pragma once
// A list of tasks: a task folder of the service or the user's timed tasks.

#include "UVelkoList.h"
#include "UVelkoTask.h"

#include <functional>

using TTaskListFetch = TListFetch<TTaskList>;

class TVelkoTaskList : public TVelkoList<TVelkoTask> {
public:
    // The fetching step, with this list's settings taken now: a job for the service worker. TimedTask: the
    // timed tasks; else the folder FolderID, with work times when WithWorkTimes is set.
    std::function<TTaskListFetch(TSystrayCommunicator &)> FetchJob(bool TimedTask) const;
    // The applying step: replaces the items by the fetched ones, in the service's order. A failure before the
    // answer was read gives code -1 and keeps the old items.
    TVelkoResponse Apply(const TTaskListFetch &Fetched);

    // Open tasks before done ones, each group by due moment (none first); equal moments in no fixed order.
    void SortByDoneDuedate();

    // The task at Index, or nullptr; valid until the next load.
    TVelkoTask *GetTask(int Index) const { return Item(Index); }

    int FolderID() const { return FFolderID; }
    void SetFolderID(int Value) { FFolderID = Value; }
    bool WithWorkTimes() const { return FWithWorkTimes; }
    void SetWithWorkTimes(bool Value) { FWithWorkTimes = Value; }

private:
    int FFolderID = 0;
    bool FWithWorkTimes = false;
};
