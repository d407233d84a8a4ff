#pragma once
// The user's log events as the service lists them.

#include "UVelkoList.h"
#include "UVelkoLog.h"

class TVelkoLogList : public TVelkoList<TVelkoLog> {
public:
    using TVelkoList::TVelkoList;

    // Fetches the events in the service's order (TimedTask means nothing here). A failure before the answer
    // was read gives code -1 and keeps the old items, HasUnseen and SetLogViewLastTime.
    TVelkoResponse Load(bool TimedTask) override;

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
