#pragma once
// The user's log events as the service lists them.

#include "UVelkoList.h"
#include "UVelkoLog.h"

#include <functional>

using TLogListFetch = TListFetch<GetLogsResponse>;

class TVelkoLogList : public TVelkoList<TVelkoLog> {
public:
    // The fetching step, with SetLogViewLastTime taken now: a job for the service worker.
    std::function<TLogListFetch(TSystrayCommunicator &)> FetchJob() const;
    // The applying step: replaces the items by the fetched ones, in the service's order. A failure before the
    // answer was read gives code -1 and keeps the old items, HasUnseen and SetLogViewLastTime.
    TVelkoResponse Apply(const TLogListFetch &Fetched);

    // The event at Index, or nullptr; valid until the next load.
    TVelkoLog *GetLog(int Index) const { return Item(Index); }

    // The service's flag from the last load that got an answer.
    bool HasUnseen() const { return FHasUnseen; }

    // Asks the next load to record this moment as the user's last view of the events; cleared by that load.
    bool SetLogViewLastTime() const { return FSetLogViewLastTime; }
    void SetSetLogViewLastTime(bool Value) { FSetLogViewLastTime = Value; }

private:
    bool FHasUnseen = false;
    bool FSetLogViewLastTime = false;
};
