/*
 * Implements the service behind the SOAP operations. A table of operations describes, for each
 * request element, the children it may have and how its answer is shaped. TServiceState checks a
 * parsed request against that table, then checks the protocol version and the credentials, and
 * passes the request to a handler for that operation. Each handler reads or changes the loaded
 * scenario's users and returns the output element's children as XML text. Malformed input ends in
 * a TSoapFault thrown before or during handling. Public entry points that touch the scenario take
 * fMutex, and the private handlers run under the lock that Answer takes.
 */
#include "ServiceState.h"

#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString ProtocolVersion = QStringLiteral("1.0.0-beta");

// One row per operation. FindOperation finds a row by Name, CheckRequest validates against
// Children, and ResponseXml and CodeAnswer use the two flags and EmptyPayload to shape answers.
struct TOperation {
    const char *Name;
    const char *Children;     // the input element's children in order; "?" optional, "*" repeated
    const char *EmptyPayload; // what follows the Response in an answer that only carries a code
    bool ResponseIsWhole;     // the output element is a TResponse itself (Code, Text directly)
    bool AuthIsWhole;         // the input element is the authentication block itself
};

// Serves as the pattern for every Auth block, and as the whole pattern for operations whose input
// element is the authentication block itself.
const char *const AuthChildren = "Version UserName Password";
const char *const StatusLogChildren = "ID StartDate EndDate? Status TaskID Description TaskTitle";

// Names are unique, so FindOperation's first match is the only one. Answer's dispatch treats any
// name it has not handled as SetStatusLogs, so a new row also needs its own branch there.
const TOperation Operations[] = {
    {"GetLogs", "Auth SetLogViewLastTime", "<HasUnseen xsi:type=\"xsd:boolean\">false</HasUnseen>", false,
     false},
    {"GetTasksOfFolder", "Auth FolderID WithWorkTimes?", "", false, false},
    {"MarkLogRead", "Auth LogID Read", "", true, false},
    {"DeleteReadLogs", AuthChildren, "", true, true},
    {"GetUserID", AuthChildren, "<UserID xsi:type=\"xsd:int\">0</UserID>", false, true},
    {"GetTimedTasks", AuthChildren, "", false, true},
    {"SetTaskDone", "Auth TaskID Done", "", true, false},
    {"GetStatusLogs", "Auth DateFrom", "", false, false},
    {"SetStatusLogs", "Auth StatusLogList*", "", false, false},
};

// The children must follow the pattern exactly: in order, each required one once.
void CheckChildren(const TXmlElement &element, const QString &pattern)
{
    // Index of the first child not yet consumed; every token in the pattern advances it past the
    // children it matches.
    qsizetype next = 0;
    // Past the last child this yields an empty name, so comparisons fail instead of reading out of
    // range.
    const auto nameAt = [&element](qsizetype i) {
        return i < element.Children.size() ? element.Children[i].Name : QString();
    };
    // The token is a copy, so chopping its mark leaves the pattern untouched. For example, "Auth
    // FolderID WithWorkTimes?" against Auth, FolderID consumes both, skips the absent optional
    // one, and ends with next == 2 == size.
    for (QString token : pattern.split(QLatin1Char(' '))) {
        // A token without a mark is required and must match the current child exactly, or a fault
        // names the token and its 1-based position.
        const QChar mark = token.back();
        if (mark == QLatin1Char('?') || mark == QLatin1Char('*'))
            token.chop(1);
        else if (nameAt(next) != token)
            throw TSoapFault(
                QStringLiteral("%1 expects %2 at position %3").arg(element.Name, token).arg(next + 1));
        // Required and optional tokens consume at most one child because of the break, while a "*"
        // token consumes the whole run. For example, "Auth StatusLogList*" against Auth,
        // StatusLogList, StatusLogList leaves next at 3.
        while (nameAt(next) == token) {
            ++next;
            if (mark != QLatin1Char('*'))
                break;
        }
    }
    // Leftover children mean an extra element, a repeated single element or an element out of
    // order; all three are reported as unexpected.
    if (next < element.Children.size())
        throw TSoapFault(QStringLiteral("Unexpected element %1 in %2").arg(nameAt(next), element.Name));
}

// Validates the operation's own children, then the nested Auth block and each StatusLogList item.
// Operations whose input is the authentication block have no Auth child, so only the first check
// applies to them.
void CheckRequest(const TOperation &operation, const TXmlElement &input)
{
    CheckChildren(input, QLatin1String(operation.Children));
    if (const TXmlElement *auth = input.Child(QStringLiteral("Auth")))
        CheckChildren(*auth, QLatin1String(AuthChildren));
    for (const TXmlElement *log : input.ChildrenNamed(QStringLiteral("StatusLogList")))
        CheckChildren(*log, QLatin1String(StatusLogChildren));
}

// Linear search of the table; returns null for a name that is not in it.
const TOperation *FindOperation(const QString &name)
{
    for (const TOperation &operation : Operations)
        if (name == QLatin1String(operation.Name))
            return &operation;
    return nullptr;
}

// Builds Code then Text. For example, code 0 yields the bare pair for MarkLogRead, whose output is
// the response itself, but wraps it in <Response> for GetLogs.
QString ResponseXml(const TOperation &operation, int code, const QString &text)
{
    const QString inner = XmlInt(QStringLiteral("Code"), code) +
                          XmlElement(QStringLiteral("Text"), text, QStringLiteral("string"));
    return operation.ResponseIsWhole ? inner : QStringLiteral("<Response>%1</Response>").arg(inner);
}

QString Ok(const TOperation &operation)
{
    return ResponseXml(operation, 0, QStringLiteral("OK"));
}

// Returns the first child with that name. Absence becomes a fault that names both the child and
// the parent.
const TXmlElement &Required(const TXmlElement &parent, const QString &name)
{
    const TXmlElement *child = parent.Child(name);
    if (!child)
        throw TSoapFault(QStringLiteral("Missing element %1 in %2").arg(name, parent.Name));
    return *child;
}

// Surrounding whitespace is ignored. Empty text, non-digits or a value outside int range make
// toInt fail, which becomes a fault.
int IntOf(const TXmlElement &element)
{
    bool ok = false;
    const int value = element.Text.trimmed().toInt(&ok);
    if (!ok)
        throw TSoapFault(QStringLiteral("Element %1 is not an int").arg(element.Name));
    return value;
}

// Only the four lexical forms of xsd:boolean are accepted, case-sensitively, so "True" is a fault.
bool BoolOf(const TXmlElement &element)
{
    const QString text = element.Text.trimmed();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    throw TSoapFault(QStringLiteral("Element %1 is not a boolean").arg(element.Name));
}

// xsd:dateTime; a value without an offset is taken in the service's own offset.
QDateTime DateTimeOf(const TXmlElement &element, int utcOffsetSeconds)
{
    // The result is converted to UTC so that stored times compare correctly whatever offset they
    // arrived with.
    QDateTime value = QDateTime::fromString(element.Text.trimmed(), Qt::ISODateWithMs);
    if (!value.isValid())
        throw TSoapFault(QStringLiteral("Element %1 is not a dateTime").arg(element.Name));
    // Local time here means the text carried neither an offset nor "Z". For example, with an
    // offset of 3600, the text 10:00 is stored as 09:00 UTC.
    if (value.timeSpec() == Qt::LocalTime)
        value.setTimeZone(QTimeZone(utcOffsetSeconds));
    return value.toUTC();
}

// A nillable dateTime: nil, absent or empty gives no value.
std::optional<QDateTime> OptionalDateTimeOf(const TXmlElement *element, int utcOffsetSeconds)
{
    // Text that is present, not nil and not a valid dateTime still throws, through DateTimeOf.
    if (!element || element->Nil || element->Text.trimmed().isEmpty())
        return std::nullopt;
    return DateTimeOf(*element, utcOffsetSeconds);
}

QDate DateOf(const TXmlElement &element)
{
    // xsd:date may carry a time-zone suffix; the day is what counts.
    const QDate value = QDate::fromString(element.Text.trimmed().left(10), Qt::ISODate);
    // Text shorter than a full date, or one that is not a real calendar day, ends here as a fault.
    if (!value.isValid())
        throw TSoapFault(QStringLiteral("Element %1 is not a date").arg(element.Name));
    return value;
}

// Writes an element typed as xsd:string with escaped content.
QString Text(const QString &name, const QString &value)
{
    return XmlElement(name, value, QStringLiteral("string"));
}

} // namespace

// Only the JSON is kept here; the scenario stays empty until Reset loads it.
TServiceState::TServiceState(const QByteArray &scenarioJson) : fScenarioJson(scenarioJson) {}

// The scenario is parsed outside the lock because parsing touches no shared state. On failure
// LoadScenario fills error and the running state is left unchanged. On success the refuse flag is
// cleared and fNextID becomes one past the highest log or status-log id across all users. For
// example, ids 3 and 7 give 8, and no ids at all give 1.
bool TServiceState::Reset(QString &error)
{
    std::optional<TScenario> scenario = LoadScenario(fScenarioJson, QDateTime::currentDateTimeUtc(), error);
    if (!scenario)
        return false;
    std::lock_guard lock(fMutex);
    fScenario = *scenario;
    fRefuseLogin = false;
    fNextID = 1;
    for (const TFakeUser &user : fScenario.Users) {
        for (const TFakeLog &log : user.Logs)
            fNextID = std::max(fNextID, log.ID + 1);
        for (const TFakeStatusLog &log : user.StatusLogs)
            fNextID = std::max(fNextID, log.ID + 1);
    }
    return true;
}

// Reads only the constant table, so it needs neither the lock nor an instance.
bool TServiceState::IsOperation(const QString &name)
{
    return FindOperation(name) != nullptr;
}

// Appends the operation's EmptyPayload so that an answer carrying only a code still has the
// element the operation always returns; GetUserID, for example, gets a UserID of 0. An unknown
// operation gives an empty string.
QString TServiceState::CodeAnswer(const QString &operation, int code, const QString &text)
{
    const TOperation *op = FindOperation(operation);
    return op ? ResponseXml(*op, code, text) + QLatin1String(op->EmptyPayload) : QString();
}

void TServiceState::SetRefuseLogin(bool refuse)
{
    std::lock_guard lock(fMutex);
    fRefuseLogin = refuse;
}

// Any ID on the passed log is replaced from the shared counter, so a new log never reuses a
// scenario or status-log id.
int TServiceState::AddLog(const QString &userName, TFakeLog log)
{
    std::lock_guard lock(fMutex);
    TFakeUser *user = FindUser(userName);
    if (!user)
        return -1;
    log.ID = fNextID++;
    user->Logs.append(log);
    return log.ID;
}

// A negative position, or one at or past the end, appends. For example, with 3 tasks a position of
// 5 inserts at index 3.
bool TServiceState::AddFolderTask(const QString &userName, const TFakeTask &task, int position)
{
    std::lock_guard lock(fMutex);
    TFakeUser *user = FindUser(userName);
    if (!user)
        return false;
    const qsizetype at =
        position >= 0 && position < user->FolderTasks.size() ? position : user->FolderTasks.size();
    user->FolderTasks.insert(at, task);
    return true;
}

// Returns a copy made under the lock, so callers never see a half-written value from SetUpgrade.
QJsonObject TServiceState::Upgrade() const
{
    std::lock_guard lock(fMutex);
    return fScenario.Upgrade;
}

void TServiceState::SetUpgrade(const QJsonObject &upgrade)
{
    std::lock_guard lock(fMutex);
    fScenario.Upgrade = upgrade;
}

// The caller must hold fMutex. Returns the first user with that name, as a pointer into
// fScenario.Users that Reset replaces.
TFakeUser *TServiceState::FindUser(const QString &name)
{
    for (TFakeUser &user : fScenario.Users)
        if (user.Name == name)
            return &user;
    return nullptr;
}

// Lookup, the structure check and reading the credentials only read the input, so they run before
// the lock and may throw faults. The version is checked before the password, so a wrong version
// answers code 2 even when the credentials are also wrong. A refused login, an unknown user and a
// wrong password all answer code 1.
QString TServiceState::Answer(const QString &operation, const TXmlElement &input)
{
    const TOperation *op = FindOperation(operation);
    if (!op)
        throw TSoapFault(QStringLiteral("Unknown operation %1").arg(operation));
    CheckRequest(*op, input);
    // For operations whose input element is the authentication block, the credentials are read
    // from the input itself.
    const TXmlElement &auth = op->AuthIsWhole ? input : Required(input, QStringLiteral("Auth"));
    const QString version = Required(auth, QStringLiteral("Version")).Text;
    const QString userName = Required(auth, QStringLiteral("UserName")).Text;
    const QString password = Required(auth, QStringLiteral("Password")).Text;

    std::lock_guard lock(fMutex);
    if (version != ProtocolVersion)
        return CodeAnswer(operation, 2, QStringLiteral("Unsupported protocol version %1").arg(version));
    TFakeUser *user = FindUser(userName);
    if (fRefuseLogin || !user || user->Password != password)
        return CodeAnswer(operation, 1, QStringLiteral("Invalid username or password"));

    if (operation == QLatin1String("GetUserID"))
        return Ok(*op) + XmlInt(QStringLiteral("UserID"), user->UserID);
    if (operation == QLatin1String("GetLogs"))
        return GetLogs(*user, input);
    if (operation == QLatin1String("GetTasksOfFolder"))
        return GetTasksOfFolder(*user, input);
    if (operation == QLatin1String("GetTimedTasks"))
        return TaskListAnswer(user->TimedTasks, true);
    if (operation == QLatin1String("MarkLogRead"))
        return MarkLogRead(*user, input);
    if (operation == QLatin1String("DeleteReadLogs"))
        return DeleteReadLogs(*user);
    if (operation == QLatin1String("SetTaskDone"))
        return SetTaskDone(*user, input);
    if (operation == QLatin1String("GetStatusLogs"))
        return GetStatusLogs(*user, input);
    return SetStatusLogs(*user, input);
}

// Stored UTC times are written in the scenario's offset, without milliseconds. For example, 09:00
// UTC with an offset of 3600 becomes 10:00:00+01:00.
QString TServiceState::DateTimeText(const QDateTime &value) const
{
    return value.toOffsetFromUtc(fScenario.UtcOffsetSeconds).toString(Qt::ISODate);
}

// A missing due date or end date is written as xsi:nil. Both work-time fields are written as 0
// unless work times were requested.
QString TServiceState::TaskXml(const TFakeTask &task, bool withWorkTimes) const
{
    const auto date = [this](const QString &name, const std::optional<QDateTime> &value) {
        return value ? XmlElement(name, DateTimeText(*value), QStringLiteral("dateTime")) : XmlNil(name);
    };
    return QStringLiteral("<TaskList>") + XmlInt(QStringLiteral("ID"), task.ID) +
           Text(QStringLiteral("Title"), task.Title) + Text(QStringLiteral("Description"), task.Description) +
           date(QStringLiteral("DueDate"), task.DueDate) + date(QStringLiteral("EndDate"), task.EndDate) +
           XmlBool(QStringLiteral("Done"), task.Done) +
           Text(QStringLiteral("DelegatedBy"), task.DelegatedBy) +
           XmlBool(QStringLiteral("IsSeparator"), task.IsSeparator) +
           XmlInt(QStringLiteral("WorkSeconds"), withWorkTimes ? task.WorkSeconds : 0) +
           XmlInt(QStringLiteral("TodayWorkSeconds"), withWorkTimes ? task.TodayWorkSeconds : 0) +
           QStringLiteral("</TaskList>");
}

// Always code 0 and text OK, followed by one TaskList per task; an empty list yields only the
// Response block.
QString TServiceState::TaskListAnswer(const QList<TFakeTask> &tasks, bool withWorkTimes) const
{
    QString xml =
        QStringLiteral("<Response>%1%2</Response>")
            .arg(XmlInt(QStringLiteral("Code"), 0), Text(QStringLiteral("Text"), QStringLiteral("OK")));
    for (const TFakeTask &task : tasks)
        xml += TaskXml(task, withWorkTimes);
    return xml;
}

QString TServiceState::LogXml(const TFakeLog &log) const
{
    // Some fields without xsi:type, as literal services often write them.
    return QStringLiteral("<LogList>") + XmlInt(QStringLiteral("ID"), log.ID) +
           Text(QStringLiteral("Modifier"), log.Modifier) + Text(QStringLiteral("TaskTitle"), log.TaskTitle) +
           XmlElement(QStringLiteral("InfoTitle"), log.InfoTitle) +
           Text(QStringLiteral("ProjectName"), log.ProjectName) +
           XmlInt(QStringLiteral("LogClass"), log.LogClass) +
           XmlInt(QStringLiteral("ChangeType"), log.ChangeType) +
           XmlElement(QStringLiteral("ObjectID"), QString::number(log.ObjectID)) +
           Text(QStringLiteral("ChangeInfo"), log.ChangeInfo) +
           XmlElement(QStringLiteral("Created"), DateTimeText(log.Created), QStringLiteral("dateTime")) +
           XmlBool(QStringLiteral("IsRead"), log.IsRead) +
           XmlInt(QStringLiteral("ProjectID"), log.ProjectID) +
           XmlInt(QStringLiteral("TaskProjectID"), log.TaskProjectID) +
           XmlInt(QStringLiteral("InfoProjectID"), log.InfoProjectID) + QStringLiteral("</LogList>");
}

// A period with no end, such as the running period, gets an xsi:nil EndDate.
QString TServiceState::StatusLogXml(const TFakeStatusLog &log) const
{
    const QString end = log.EndDate ? XmlElement(QStringLiteral("EndDate"), DateTimeText(*log.EndDate),
                                                 QStringLiteral("dateTime"))
                                    : XmlNil(QStringLiteral("EndDate"));
    return QStringLiteral("<StatusLogList>") + XmlInt(QStringLiteral("ID"), log.ID) +
           XmlElement(QStringLiteral("StartDate"), DateTimeText(log.StartDate), QStringLiteral("dateTime")) +
           end + XmlInt(QStringLiteral("Status"), log.Status) + XmlInt(QStringLiteral("TaskID"), log.TaskID) +
           Text(QStringLiteral("Description"), log.Description) +
           Text(QStringLiteral("TaskTitle"), log.TaskTitle) + QStringLiteral("</StatusLogList>");
}

QString TServiceState::GetLogs(TFakeUser &user, const TXmlElement &input)
{
    // The view is recorded first: the answer to the call that records it has nothing unseen.
    if (BoolOf(Required(input, QStringLiteral("SetLogViewLastTime"))))
        user.LastLogView = QDateTime::currentDateTimeUtc();
    // Starts false and changes only inside the loop. A user without logs therefore answers false
    // even if the logs were never viewed.
    bool hasUnseen = false;
    QString xml = Ok(*FindOperation(QStringLiteral("GetLogs")));
    for (const TFakeLog &log : user.Logs) {
        xml += LogXml(log);
        // A log counts as unseen only if it was created strictly after the last view, or if there
        // has been no view at all.
        hasUnseen = hasUnseen || !user.LastLogView || log.Created > *user.LastLogView;
    }
    return xml + XmlBool(QStringLiteral("HasUnseen"), hasUnseen);
}

// Only folder 2 holds tasks, and any other folder id answers an empty list with code 0. When
// WithWorkTimes is absent, work times are left out.
QString TServiceState::GetTasksOfFolder(TFakeUser &user, const TXmlElement &input)
{
    const int folder = IntOf(Required(input, QStringLiteral("FolderID")));
    const TXmlElement *withWorkTimes = input.Child(QStringLiteral("WithWorkTimes"));
    const bool work = withWorkTimes && BoolOf(*withWorkTimes);
    return TaskListAnswer(folder == 2 ? user.FolderTasks : QList<TFakeTask>(), work);
}

// Changes the first log with that id. An unknown id answers code 4 and changes nothing.
QString TServiceState::MarkLogRead(TFakeUser &user, const TXmlElement &input)
{
    const TOperation &op = *FindOperation(QStringLiteral("MarkLogRead"));
    const int id = IntOf(Required(input, QStringLiteral("LogID")));
    const bool read = BoolOf(Required(input, QStringLiteral("Read")));
    for (TFakeLog &log : user.Logs) {
        if (log.ID == id) {
            log.IsRead = read;
            return Ok(op);
        }
    }
    return ResponseXml(op, 4, QStringLiteral("Unknown log event %1").arg(id));
}

// Removes every read log and answers OK even when none were read.
QString TServiceState::DeleteReadLogs(TFakeUser &user)
{
    user.Logs.removeIf([](const TFakeLog &log) { return log.IsRead; });
    return Ok(*FindOperation(QStringLiteral("DeleteReadLogs")));
}

// The same id may appear in both the folder list and the timed list, and all matching
// non-separator entries are updated together. Separators never match, so a separator's id answers
// code 4. Delegation is checked on the first match only, taken from the folder list first. Code 3
// leaves every copy unchanged.
QString TServiceState::SetTaskDone(TFakeUser &user, const TXmlElement &input)
{
    const TOperation &op = *FindOperation(QStringLiteral("SetTaskDone"));
    const int id = IntOf(Required(input, QStringLiteral("TaskID")));
    const bool done = BoolOf(Required(input, QStringLiteral("Done")));
    QList<TFakeTask *> matches;
    for (QList<TFakeTask> *list : {&user.FolderTasks, &user.TimedTasks})
        for (TFakeTask &task : *list)
            if (task.ID == id && !task.IsSeparator)
                matches.append(&task);
    if (matches.isEmpty())
        return ResponseXml(op, 4, QStringLiteral("Unknown task %1").arg(id));
    if (!matches.first()->DelegatedBy.isEmpty())
        return ResponseXml(op, 3,
                           QStringLiteral("The task was delegated by %1").arg(matches.first()->DelegatedBy));
    for (TFakeTask *task : matches)
        task->Done = done;
    return Ok(op);
}

// The day of each start time is taken in the service's offset, and DateFrom itself is included.
// The running period is appended regardless of its date.
QString TServiceState::GetStatusLogs(TFakeUser &user, const TXmlElement &input)
{
    const QDate from = DateOf(Required(input, QStringLiteral("DateFrom")));
    QString xml = Ok(*FindOperation(QStringLiteral("GetStatusLogs")));
    for (const TFakeStatusLog &log : user.StatusLogs)
        if (log.StartDate.toOffsetFromUtc(fScenario.UtcOffsetSeconds).date() >= from)
            xml += StatusLogXml(log);
    if (user.RunningPeriod)
        xml += StatusLogXml(*user.RunningPeriod);
    return xml;
}

// A period with ID -1 or without an end becomes the running period, normalised to ID -1 with no
// end, and is not added to StatusLogs. ID 0 draws a new id; for example, with fNextID at 12 it is
// stored as 12 and the counter moves to 13. Any other id replaces the stored period with that id,
// or is appended with the client's id kept. The stored form is returned so the answer echoes it.
TFakeStatusLog TServiceState::StoreStatusLog(TFakeUser &user, TFakeStatusLog log)
{
    if (log.ID == -1 || !log.EndDate) {
        log.ID = -1;
        log.EndDate.reset();
        user.RunningPeriod = log;
        return log;
    }
    if (log.ID == 0)
        log.ID = fNextID++;
    const auto same = std::find_if(user.StatusLogs.begin(), user.StatusLogs.end(),
                                   [&log](const TFakeStatusLog &stored) { return stored.ID == log.ID; });
    if (same != user.StatusLogs.end())
        *same = log;
    else
        user.StatusLogs.append(log);
    return log;
}

// Every item is parsed before anything changes, so a malformed item throws while the running
// period and the stored logs are still intact.
QString TServiceState::SetStatusLogs(TFakeUser &user, const TXmlElement &input)
{
    QList<TFakeStatusLog> received;
    for (const TXmlElement *item : input.ChildrenNamed(QStringLiteral("StatusLogList"))) {
        TFakeStatusLog log;
        log.ID = IntOf(Required(*item, QStringLiteral("ID")));
        log.StartDate = DateTimeOf(Required(*item, QStringLiteral("StartDate")), fScenario.UtcOffsetSeconds);
        log.EndDate = OptionalDateTimeOf(item->Child(QStringLiteral("EndDate")), fScenario.UtcOffsetSeconds);
        log.Status = IntOf(Required(*item, QStringLiteral("Status")));
        log.TaskID = IntOf(Required(*item, QStringLiteral("TaskID")));
        log.Description = Required(*item, QStringLiteral("Description")).Text;
        log.TaskTitle = Required(*item, QStringLiteral("TaskTitle")).Text;
        received.append(log);
    }
    // Every upload carries the open period while one runs; an upload without one means none runs.
    user.RunningPeriod.reset();
    QString xml = Ok(*FindOperation(QStringLiteral("SetStatusLogs")));
    for (const TFakeStatusLog &log : received)
        xml += StatusLogXml(StoreStatusLog(user, log));
    return xml;
}
