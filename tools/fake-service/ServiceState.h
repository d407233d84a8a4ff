#pragma once
// The service's behaviour behind the nine SOAP operations: users, their tasks, log events and status logs.
// Thread-safe: the servers call it from their worker threads.

#include "Scenario.h"
#include "SoapXml.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <stdexcept>

// A request the service cannot take (missing or malformed element): answered with a SOAP Client fault.
class TSoapFault : public std::runtime_error {
public:
    explicit TSoapFault(const QString &text) : std::runtime_error(text.toStdString()) {}
};

class TServiceState {
public:
    // scenarioJson is kept so that Reset starts again from it, with times relative to the reset.
    explicit TServiceState(const QByteArray &scenarioJson);

    bool Reset(QString &error);
    static bool IsOperation(const QString &name);

    // The output element's children for a request element; throws TSoapFault.
    QString Answer(const QString &operation, const TXmlElement &input);
    // The output element's children carrying only the given Response code and text.
    static QString CodeAnswer(const QString &operation, int code, const QString &text);

    void SetRefuseLogin(bool refuse);
    int AddLog(const QString &userName, TFakeLog log); // returns the new id, -1 for an unknown user
    // Puts a task into the user's folder 2 at Position (at the end when out of range); false for
    // an unknown user.
    bool AddFolderTask(const QString &userName, const TFakeTask &task, int position);
    QJsonObject Upgrade() const;
    void SetUpgrade(const QJsonObject &upgrade);

private:
    TFakeUser *FindUser(const QString &name);
    QString DateTimeText(const QDateTime &value) const;
    QString TaskXml(const TFakeTask &task, bool withWorkTimes) const;
    QString LogXml(const TFakeLog &log) const;
    QString StatusLogXml(const TFakeStatusLog &log) const;
    QString TaskListAnswer(const QList<TFakeTask> &tasks, bool withWorkTimes) const;

    QString GetLogs(TFakeUser &user, const TXmlElement &input);
    QString GetTasksOfFolder(TFakeUser &user, const TXmlElement &input);
    QString MarkLogRead(TFakeUser &user, const TXmlElement &input);
    QString DeleteReadLogs(TFakeUser &user);
    QString SetTaskDone(TFakeUser &user, const TXmlElement &input);
    QString GetStatusLogs(TFakeUser &user, const TXmlElement &input);
    QString SetStatusLogs(TFakeUser &user, const TXmlElement &input);
    TFakeStatusLog StoreStatusLog(TFakeUser &user, TFakeStatusLog log);

    mutable std::mutex fMutex;
    QByteArray fScenarioJson;
    TScenario fScenario;
    bool fRefuseLogin = false;
    int fNextID = 1;
};
