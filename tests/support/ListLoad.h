#pragma once
// A list load as the program makes it, both halves on the test's thread: the fetching job on the client,
// then applying what it brought.

#include "UVelkoLogList.h"
#include "UVelkoTaskList.h"

inline TVelkoResponse Load(TVelkoTaskList &List, TSystrayCommunicator &Client, bool TimedTask)
{
    return List.Apply(List.FetchJob(TimedTask)(Client));
}

inline TVelkoResponse Load(TVelkoLogList &List, TSystrayCommunicator &Client)
{
    return List.Apply(List.FetchJob()(Client));
}
