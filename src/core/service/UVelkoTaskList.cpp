/*
 * Loads a task list in two steps. FetchJob copies the folder ID and work-times flag into the job,
 * so it can run later on the service worker without touching this list. Apply then turns the job's
 * answer into new TVelkoTask items, and SortByDoneDuedate can reorder them afterwards.
 */
#include "UVelkoTaskList.h"

#include <algorithm>

std::function<TTaskListFetch(TSystrayCommunicator &)> TVelkoTaskList::FetchJob(bool TimedTask) const
{
    return [TimedTask, folderID = FFolderID, withWorkTimes = FWithWorkTimes](TSystrayCommunicator &client) {
        return TTaskListFetch::From([&]() -> TTaskList {
            if (TimedTask)
                return client.GetTimedTaskList();
            return client.GetFolderTaskList(folderID, withWorkTimes);
        });
    };
}

TVelkoResponse TVelkoTaskList::Apply(const TTaskListFetch &Fetched)
{
    if (!Fetched.Answer)
        return TVelkoResponse(-1, Fetched.Failure);
    std::vector<std::unique_ptr<TVelkoTask>> items;
    items.reserve(Fetched.Answer->TaskList.size());
    for (const TTask &task : Fetched.Answer->TaskList)
        items.push_back(std::make_unique<TVelkoTask>(task));
    // The items are swapped in only after all are built, and only here: any pointer taken from
    // GetTask before this call now points at a destroyed task.
    FItemList = std::move(items);
    return TVelkoResponse(Fetched.Answer->Response);
}

void TVelkoTaskList::SortByDoneDuedate()
{
    std::sort(FItemList.begin(), FItemList.end(), [](const auto &a, const auto &b) {
        if (a->TaskDone() != b->TaskDone())
            return !a->TaskDone();
        return a->DueDate() < b->DueDate();
    });
}
