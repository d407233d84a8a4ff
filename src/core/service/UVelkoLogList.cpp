/*
 * The two steps of loading the log list: a service job that fetches the answer, and applying that
 * answer to the list's items and flags.
 */
#include "UVelkoLogList.h"

std::function<TLogListFetch(TSystrayCommunicator &)> TVelkoLogList::FetchJob() const
{
    // The flag is copied when the job is made, so a later SetSetLogViewLastTime does not change a
    // job that is already queued.
    return [setLogViewLastTime = FSetLogViewLastTime](TSystrayCommunicator &client) {
        return TLogListFetch::From([&] { return client.GetLogList(setLogViewLastTime); });
    };
}

TVelkoResponse TVelkoLogList::Apply(const TLogListFetch &Fetched)
{
    if (!Fetched.Answer)
        return TVelkoResponse(-1, Fetched.Failure);
    std::vector<std::unique_ptr<TVelkoLog>> items;
    items.reserve(Fetched.Answer->LogList.size());
    for (const TLog &log : Fetched.Answer->LogList)
        items.push_back(std::make_unique<TVelkoLog>(log));
    FItemList = std::move(items);
    FHasUnseen = Fetched.Answer->HasUnseen;
    // Any answer clears the request, even one whose service code is not 0.
    FSetLogViewLastTime = false;
    return TVelkoResponse(Fetched.Answer->Response);
}
