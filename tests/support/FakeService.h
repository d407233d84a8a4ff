#pragma once
// Runs the fake Zentrio service program (tools/fake-service) for integration tests.
//
// The program serves the SOAP operations at https://127.0.0.1:<HttpsPort>/app/SOAP_systray_client/ and the
// upgrade commands at /kcprg/cl_kcprg.php on both ports, with a self-signed certificate written to CaFile().
// While a FakeService lives, ZENTRIO_SERVICE_HOST, ZENTRIO_UPGRADE_HOST and ZENTRIO_CA_FILE point at it; the
// destructor stops the program and restores the previous values. Use one at a time.
//
// Control(path, json) posts to https://127.0.0.1:<HttpsPort>/control/<path>; every call answers {"ok": true}
// or {"error": "..."}. "operation" names one SOAP operation ("GetLogs", ...); left out, the setting applies
// to every operation. Settings hold until "reset".
//   reset          {}                                              back to the scenario's state, clears all
//   log-event      {"user", "logClass", "changeType", "taskTitle", "infoTitle", "projectName", "modifier",
//                   "changeInfo", "objectId", "createdMinutesAgo"}  adds an unseen event; answers {"id": n}
//   folder-task    {"user", "position", and the fields of the scenario's "folderTasks" entries}
//                                                                  puts a task into folder 2 at "position"
//                                                                  (left out: at the end)
//   response-code  {"operation", "code", "text"}                   answers Response Code/Text (empty payload)
//   refuse-login   {}                                              every operation answers code 1
//   fault          {"operation", "faultString"}                    answers a SOAP fault (HTTP 500)
//   garbage        {"operation"}                                   answers non-XML bytes with HTTP 200
//   stall          {"operation", "seconds"}                        holds the request (0 s = until reset)
//   drop           {"operation"}                                   closes the connection without an answer
//   upgrade        {"mode", ...: the shape of the scenario's "upgrade" object, see
//                   tools/fake-service/UpgradeService.h}           replaces the upgrade answers
// GET /control/requests lists the requests received (Requests() below).
//
// Scenarios live in tests/data/fake/*.json; FakeServiceProgram() gives the program's path in the test
// programs that define ZN_FAKE_SERVICE.

#include "TestSupport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <list>
#include <memory>
#include <sys/types.h>

class QTemporaryDir;

// One request the fake service received: the operation (SOAP body element or upgrade command), the
// SOAPAction header as sent (empty for upgrade posts) and the raw body (for an upgrade post: the text of the
// posted container's command.txt).
struct FakeRequest {
    QString Operation;
    QString SoapAction;
    QByteArray Body;

    // The text of an element of the body ("TaskID", "Read", ...); empty when it has none.
    QString Field(const QString &element) const;
};

class FakeService {
public:
    // Starts program with the scenario file and waits (at most 10 s) for it to listen.
    FakeService(const QString &program, const QString &scenarioFile);
    ~FakeService();
    FakeService(const FakeService &) = delete;
    FakeService &operator=(const FakeService &) = delete;

    bool IsRunning() const { return fHttpsPort != 0; }
    QString StartError() const { return fStartError; } // why it is not running
    int HttpsPort() const { return fHttpsPort; }
    int HttpPort() const { return fHttpPort; }
    QString CaFile() const;      // PEM of the program's certificate
    QString LogFile() const;     // what the program wrote to stderr
    QString ServiceHost() const; // "127.0.0.1:<https port>"
    QString UpgradeHost() const; // "127.0.0.1:<http port>"
    QString ServiceUrl() const;  // https://127.0.0.1:<port>/app/SOAP_systray_client/

    QJsonObject Control(const QString &path, const QJsonObject &body = {}) const;
    QList<FakeRequest> Requests() const;

private:
    void Start(const QString &program, const QString &scenarioFile);
    bool WaitForReady();
    void Stop();
    void SetEnvironment();

    std::unique_ptr<QTemporaryDir> fDir;
    pid_t fPid = -1;
    int fStdout = -1;
    int fHttpsPort = 0;
    int fHttpPort = 0;
    QString fStartError;
    std::list<ScopedEnvironment> fEnvironment; // the hosts and CA file pointing here, while running
};

#ifdef ZN_FAKE_SERVICE
inline QString FakeServiceProgram()
{
    return QStringLiteral(ZN_FAKE_SERVICE);
}
#endif
