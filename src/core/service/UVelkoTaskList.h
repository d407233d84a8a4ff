#pragma once
// A list of tasks: a task folder of the service or the user's timed tasks.

#include "UVelkoList.h"
#include "UVelkoTask.h"

class TVelkoTaskList : public TVelkoList<TVelkoTask> {
public:
    using TVelkoList::TVelkoList;

    // TimedTask: the timed tasks; else the folder FolderID, with work times when WithWorkTimes is set.
    // Keeps the service's order. A failure before the answer was read gives code -1 and keeps the old items.
    TVelkoResponse Load(bool TimedTask) override;

    // Open tasks before done ones, each group by due moment (none first); equal moments in no fixed order.
    void SortByDoneDuedate();

    // The task at Index, or nullptr; valid until the next load.
    TVelkoTask *GetTask(int Index) const { return Item(Index); }

    int FolderID() const { return FFolderID; }
    void SetFolderID(int Value) { FFolderID = Value; }
    bool WithWorkTimes() const { return FWithWorkTimes; }
    void SetWithWorkTimes(bool Value) { FWithWorkTimes = Value; }

private:
    TTaskList Fetch(bool TimedTask) const;

    int FFolderID = 0;
    bool FWithWorkTimes = false;
};
