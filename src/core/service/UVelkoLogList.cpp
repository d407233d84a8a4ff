#include "UVelkoLogList.h"

TVelkoResponse TVelkoLogList::Load(bool TimedTask)
{
    Q_UNUSED(TimedTask);
    try {
        const GetLogsResponse answer = Communicator()->GetLogList(FSetLogViewLastTime);
        std::vector<std::unique_ptr<TVelkoLog>> items;
        items.reserve(answer.LogList.size());
        for (const TLog &log : answer.LogList)
            items.push_back(std::make_unique<TVelkoLog>(Communicator(), log));
        FItemList = std::move(items);
        FHasUnseen = answer.HasUnseen;
        FSetLogViewLastTime = false;
        return TVelkoResponse(answer.Response);
    } catch (const std::exception &e) {
        return TVelkoResponse(-1, ExceptionMessage(e));
    }
}
