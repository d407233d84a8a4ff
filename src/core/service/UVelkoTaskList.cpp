#include "UVelkoTaskList.h"

#include <algorithm>

TTaskList TVelkoTaskList::Fetch(bool TimedTask) const
{
    if (TimedTask)
        return Communicator()->GetTimedTaskList();
    return Communicator()->GetFolderTaskList(FFolderID, FWithWorkTimes);
}

TVelkoResponse TVelkoTaskList::Load(bool TimedTask)
{
    try {
        const TTaskList answer = Fetch(TimedTask);
        std::vector<std::unique_ptr<TVelkoTask>> items;
        items.reserve(answer.TaskList.size());
        for (const TTask &task : answer.TaskList)
            items.push_back(std::make_unique<TVelkoTask>(Communicator(), task));
        FItemList = std::move(items);
        return TVelkoResponse(answer.Response);
    } catch (const std::exception &e) {
        return TVelkoResponse(-1, ExceptionMessage(e));
    }
}

void TVelkoTaskList::SortByDoneDuedate()
{
    std::sort(FItemList.begin(), FItemList.end(), [](const auto &a, const auto &b) {
        if (a->TaskDone() != b->TaskDone())
            return !a->TaskDone();
        return a->DueDate() < b->DueDate();
    });
}
