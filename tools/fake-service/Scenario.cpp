/*
 * Turns a JSON scenario into the fake service's users, tasks, log events and status logs,
 * converting relative minute counts into absolute times from the given now. The converters read
 * each field with a default and do not fail on missing or wrongly typed fields. Only LoadScenario
 * rejects input: a document that is not an object, or a user without a name. TaskFromJson and
 * LogFromJson are exported so the control endpoints build the same shapes at run time.
 */
#include "Scenario.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QDateTime MinutesFrom(const QDateTime &now, double minutes)
{
    // The cast truncates toward zero: 1.5 minutes gives 90 s, 0.01 minutes (0.6 s) gives 0 s.
    return now.addSecs(static_cast<qint64>(minutes * 60));
}

// A relative time that may be left out or null: then the value is empty (nil on the wire).
std::optional<QDateTime> OptionalTime(const QJsonObject &object, const QString &key, const QDateTime &now,
                                      double sign)
{
    const QJsonValue value = object.value(key);
    // isDouble holds for any JSON number, integers included; a missing key, null or a string all
    // give nullopt.
    if (!value.isDouble())
        return std::nullopt;
    // The sign lets one helper serve "in" fields (+1) and "ago" fields (-1): endMinutesAgo 30
    // gives now minus 30 minutes.
    return MinutesFrom(now, sign * value.toDouble());
}

} // namespace

TFakeTask TaskFromJson(const QJsonObject &o, const QDateTime &now)
{
    TFakeTask task;
    task.ID = o.value("id").toInt();
    task.Title = o.value("title").toString();
    task.Description = o.value("description").toString();
    task.DueDate = OptionalTime(o, "dueInMinutes", now, 1);
    task.EndDate = OptionalTime(o, "endInMinutes", now, 1);
    task.Done = o.value("done").toBool();
    task.DelegatedBy = o.value("delegatedBy").toString();
    task.IsSeparator = o.value("separator").toBool();
    task.WorkSeconds = o.value("workSeconds").toInt();
    task.TodayWorkSeconds = o.value("todayWorkSeconds").toInt();
    return task;
}

namespace {

TFakeStatusLog StatusLogFromJson(const QJsonObject &o, const QDateTime &now)
{
    TFakeStatusLog log;
    log.ID = o.value("id").toInt();
    // Unlike the end, the start is never empty: a missing startMinutesAgo reads as 0 and starts at
    // now.
    log.StartDate = MinutesFrom(now, -o.value("startMinutesAgo").toDouble());
    log.EndDate = OptionalTime(o, "endMinutesAgo", now, -1);
    log.Status = o.value("status").toInt();
    log.TaskID = o.value("taskId").toInt();
    log.Description = o.value("description").toString();
    log.TaskTitle = o.value("taskTitle").toString();
    return log;
}

template <typename T, typename F> QList<T> ListFromJson(const QJsonValue &value, F convert)
{
    QList<T> items;
    // toArray of a missing or non-array value is empty, so the list is empty; a non-object item
    // converts from an empty object, giving all defaults.
    for (const QJsonValue &item : value.toArray())
        items.append(convert(item.toObject()));
    return items;
}

TFakeUser UserFromJson(const QJsonObject &o, const QDateTime &now)
{
    TFakeUser user;
    user.Name = o.value("name").toString();
    user.Password = o.value("password").toString();
    user.UserID = o.value("userId").toInt();
    const auto task = [&now](const QJsonObject &t) { return TaskFromJson(t, now); };
    user.FolderTasks = ListFromJson<TFakeTask>(o.value("folderTasks"), task);
    user.TimedTasks = ListFromJson<TFakeTask>(o.value("timedTasks"), task);
    user.Logs =
        ListFromJson<TFakeLog>(o.value("logs"), [&now](const QJsonObject &l) { return LogFromJson(l, now); });
    user.LastLogView = OptionalTime(o, "lastLogViewMinutesAgo", now, -1);
    user.StatusLogs = ListFromJson<TFakeStatusLog>(
        o.value("statusLogs"), [&now](const QJsonObject &s) { return StatusLogFromJson(s, now); });
    // Read only when the value is an object; the ID and end are forced to -1 and empty whatever
    // the JSON says, since a running period has no end.
    if (o.value("runningPeriod").isObject()) {
        TFakeStatusLog running = StatusLogFromJson(o.value("runningPeriod").toObject(), now);
        running.ID = -1;
        running.EndDate.reset();
        user.RunningPeriod = running;
    }
    return user;
}

} // namespace

TFakeLog LogFromJson(const QJsonObject &o, const QDateTime &now)
{
    TFakeLog log;
    log.ID = o.value("id").toInt();
    log.Modifier = o.value("modifier").toString();
    log.TaskTitle = o.value("taskTitle").toString();
    log.InfoTitle = o.value("infoTitle").toString();
    log.ProjectName = o.value("projectName").toString();
    // Defaults of 1 match the struct's defaults.
    log.LogClass = o.value("logClass").toInt(1);
    log.ChangeType = o.value("changeType").toInt(1);
    log.ObjectID = o.value("objectId").toInt();
    log.ChangeInfo = o.value("changeInfo").toString();
    // A missing createdMinutesAgo makes the event created now.
    log.Created = MinutesFrom(now, -o.value("createdMinutesAgo").toDouble());
    log.IsRead = o.value("read").toBool();
    log.ProjectID = o.value("projectId").toInt();
    log.TaskProjectID = o.value("taskProjectId").toInt();
    log.InfoProjectID = o.value("infoProjectId").toInt();
    return log;
}

std::optional<TScenario> LoadScenario(const QByteArray &json, const QDateTime &now, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A parse error and valid JSON that is not an object, e.g. an array, both land here; the
    // parser's message is used when there is one.
    if (!document.isObject()) {
        error = parseError.error != QJsonParseError::NoError
                    ? parseError.errorString()
                    : QStringLiteral("the scenario is not an object");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    TScenario scenario;
    // A missing "users" gives a scenario with no users, not an error.
    for (const QJsonValue &value : root.value("users").toArray()) {
        TFakeUser user = UserFromJson(value.toObject(), now);
        // The first nameless user aborts the whole load; no partial scenario is returned.
        if (user.Name.isEmpty()) {
            error = QStringLiteral("a user without a name");
            return std::nullopt;
        }
        scenario.Users.append(user);
    }
    // The default of 60 minutes gives 3600 s, the struct's default; e.g. 120 gives 7200.
    scenario.UtcOffsetSeconds = root.value("utcOffsetMinutes").toInt(60) * 60;
    // A missing or non-object "upgrade" gives an empty object.
    scenario.Upgrade = root.value("upgrade").toObject();
    return scenario;
}
