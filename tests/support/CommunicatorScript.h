/*
 * Lets a test stand in for the service behind a TSystrayCommunicator. TScriptedService implements
 * every VelkoSystrayService operation by recording the request into a TServiceScript and returning
 * the canned answer stored there. The communicator takes ownership of the service object, so the
 * test and the service share the script through a shared_ptr. This lets the test change answers or
 * set Raise between calls, then inspect Calls and the Last* fields afterwards.
 * ScriptedCommunicator builds such a communicator with fixed credentials.
 */
#pragma once
// A service the test scripts: the answers it gives, an error it raises instead, and the requests it saw.
// The communicator owns the service object, so the test keeps the script through a shared pointer.

#include "USystrayCommunicator.h"

#include <QStringList>

#include <functional>
#include <memory>

// Answers are returned by value on each call, so changing a field affects only later calls.
struct TServiceScript {
    // Answers.
    GetUserIDResponse UserID;
    GetLogsResponse Logs;
    GetTasksOfFolderResponse FolderTasks;
    GetTimedTasksResponse TimedTasks;
    MarkLogReadResponse MarkLogRead;
    DeleteReadLogsResponse DeleteReadLogs;
    SetTaskDoneResponse SetTaskDone;
    GetStatusLogsResponse StatusLogs;
    SetStatusLogsResponse StoredStatusLogs;
    // When set, every call runs it instead of answering (it throws).
    std::function<void()> Raise;

    // What came in.
    QStringList Calls;
    // Overwritten by every operation, so it only reflects the most recent call.
    TAuthType LastAuth;
    TTaskListRequest LastFolderRequest;
    TGetLogsRequest LastLogsRequest;
    TMarkLogReadRequest LastMarkLogRead;
    TSetTaskDoneRequest LastSetTaskDone;
    TGetStatusLogsRequest LastGetStatusLogs;
    TSetStatusLogsRequest LastSetStatusLogs;
};

class TScriptedService final : public VelkoSystrayService {
public:
    explicit TScriptedService(std::shared_ptr<TServiceScript> script) : fScript(std::move(script)) {}

    GetLogsResponse GetLogs(const TGetLogsRequest &request) override
    {
        // The request is stored before Note runs, so a call that Raise makes throw still leaves
        // its request and name recorded.
        fScript->LastLogsRequest = request;
        Note("GetLogs", request.Auth);
        return fScript->Logs;
    }
    GetTasksOfFolderResponse GetTasksOfFolder(const TTaskListRequest &request) override
    {
        fScript->LastFolderRequest = request;
        Note("GetTasksOfFolder", request.Auth);
        return fScript->FolderTasks;
    }
    MarkLogReadResponse MarkLogRead(const TMarkLogReadRequest &request) override
    {
        fScript->LastMarkLogRead = request;
        Note("MarkLogRead", request.Auth);
        return fScript->MarkLogRead;
    }
    // DeleteReadLogs, GetUserID and GetTimedTasks take only the auth, which lands in LastAuth;
    // they have no Last* field of their own.
    DeleteReadLogsResponse DeleteReadLogs(const TAuthType &request) override
    {
        Note("DeleteReadLogs", request);
        return fScript->DeleteReadLogs;
    }
    GetUserIDResponse GetUserID(const TAuthType &request) override
    {
        Note("GetUserID", request);
        return fScript->UserID;
    }
    GetTimedTasksResponse GetTimedTasks(const TAuthType &request) override
    {
        Note("GetTimedTasks", request);
        return fScript->TimedTasks;
    }
    SetTaskDoneResponse SetTaskDone(const TSetTaskDoneRequest &request) override
    {
        fScript->LastSetTaskDone = request;
        Note("SetTaskDone", request.Auth);
        return fScript->SetTaskDone;
    }
    GetStatusLogsResponse GetStatusLogs(const TGetStatusLogsRequest &request) override
    {
        fScript->LastGetStatusLogs = request;
        Note("GetStatusLogs", request.Auth);
        return fScript->StatusLogs;
    }
    SetStatusLogsResponse SetStatusLogs(const TSetStatusLogsRequest &request) override
    {
        fScript->LastSetStatusLogs = request;
        Note("SetStatusLogs", request.Auth);
        return fScript->StoredStatusLogs;
    }

private:
    // Appends the operation name to Calls and stores the auth, then runs Raise if it is set. When
    // Raise throws, the caller's return statement is never reached, and the communicator sees the
    // exception instead of the answer.
    void Note(const char *operation, const TAuthType &auth)
    {
        fScript->Calls << QString::fromLatin1(operation);
        fScript->LastAuth = auth;
        if (fScript->Raise)
            fScript->Raise();
    }

    // Shared with the test and with any other services built on the same script.
    std::shared_ptr<TServiceScript> fScript;
};

// A communicator signed in as "anna"/"secret" whose calls reach the script; client is the SOAP client it
// holds.
inline std::unique_ptr<TSystrayCommunicator>
ScriptedCommunicator(const std::shared_ptr<TServiceScript> &script,
                     std::shared_ptr<THTTPRIO> client = nullptr)
{
    // When the test passes no client, a fresh THTTPRIO is made, so the communicator is never
    // handed a null client.
    if (!client)
        client = std::make_shared<THTTPRIO>();
    return std::make_unique<TSystrayCommunicator>(std::make_unique<TScriptedService>(script),
                                                  std::move(client), QStringLiteral("anna"),
                                                  QStringLiteral("secret"), QString());
}
