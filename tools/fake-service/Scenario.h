#pragma once
// The fake service's data: users with their tasks, log events and status logs, read from a JSON scenario.
// Times in the file are relative to the moment the scenario is loaded, so a demo always has something due.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct TFakeTask {
    int ID = 0;
    QString Title;
    QString Description;
    std::optional<QDateTime> DueDate;
    std::optional<QDateTime> EndDate;
    bool Done = false;
    QString DelegatedBy;
    bool IsSeparator = false;
    int WorkSeconds = 0;
    int TodayWorkSeconds = 0;
};

struct TFakeLog {
    int ID = 0;
    QString Modifier;
    QString TaskTitle;
    QString InfoTitle;
    QString ProjectName;
    int LogClass = 1;
    int ChangeType = 1;
    int ObjectID = 0;
    QString ChangeInfo;
    QDateTime Created;
    bool IsRead = false;
    int ProjectID = 0;
    int TaskProjectID = 0;
    int InfoProjectID = 0;
};

// One tracked interval; EndDate is empty while it runs (then ID is -1 on the wire).
struct TFakeStatusLog {
    int ID = 0;
    QDateTime StartDate;
    std::optional<QDateTime> EndDate;
    int Status = 0;
    int TaskID = 0;
    QString Description;
    QString TaskTitle;
};

struct TFakeUser {
    QString Name;
    QString Password;
    int UserID = 0;
    QList<TFakeTask> FolderTasks; // folder 2
    QList<TFakeTask> TimedTasks;
    QList<TFakeLog> Logs;
    std::optional<QDateTime> LastLogView; // empty: never looked at the log list
    QList<TFakeStatusLog> StatusLogs;
    std::optional<TFakeStatusLog> RunningPeriod;
};

struct TScenario {
    QList<TFakeUser> Users;
    int UtcOffsetSeconds = 3600; // the offset the service writes its date-times with
    QJsonObject Upgrade;         // read by the upgrade side
};

// Reads a scenario; times relative to now. Returns nothing and sets error on a malformed file.
std::optional<TScenario> LoadScenario(const QByteArray &json, const QDateTime &now, QString &error);

// A log event from the JSON shape of the scenario's "logs" entries (also used by the control endpoint).
TFakeLog LogFromJson(const QJsonObject &object, const QDateTime &now);
// A task from the JSON shape of the scenario's "folderTasks" entries (also used by the control endpoint).
TFakeTask TaskFromJson(const QJsonObject &object, const QDateTime &now);
