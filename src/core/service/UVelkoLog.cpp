/*
 * Turns one log event from the service into a TVelkoLog, opens the event's page, and renders the
 * event as a sentence in the user's language. Text finds the row of kSentences whose log class and
 * change type match the event. The row names up to two of the event's fields; FieldText reads
 * them, and FillPattern puts them into the row's translated pattern. The patterns are only marked
 * with QT_TRANSLATE_NOOP here, so they are translated when Text runs, in the context "TVelkoLog".
 */
#include "UVelkoLog.h"

#include "UHosts.h"
#include "UOpenUrl.h"
#include "UVelkoSystrayService.h"
#include "UVelkoTask.h"

#include <QCoreApplication>

namespace {

// Which field of the event fills a place of a sentence.
enum TSentenceField { sfNone, sfModifier, sfTaskTitle, sfInfoTitle, sfProjectName, sfChangeInfo };

// One row of the sentence table; LogClass and ChangeType together pick the row. Pattern is the
// untranslated source text, First fills "%0:s" and Second fills "%1:s". The markers may appear in
// either order in the text, as in "New file %1:s attached to task %0:s.". A place set to sfNone
// gets an empty string.
struct TSentence {
    int LogClass;
    int ChangeType;
    const char *Pattern;
    TSentenceField First;
    TSentenceField Second;
};

// Class 1 task, 2 shared project, 3 information item, 4 partner.
constexpr TSentence kSentences[] = {
    {1, 1, QT_TRANSLATE_NOOP("TVelkoLog", "New comment submitted to task %0:s."), sfTaskTitle, sfNone},
    {1, 2, QT_TRANSLATE_NOOP("TVelkoLog", "Task %0:s delegated."), sfTaskTitle, sfNone},
    {1, 3, QT_TRANSLATE_NOOP("TVelkoLog", "Progress of task %0:s changed to %1:s%%."), sfTaskTitle,
     sfChangeInfo},
    {1, 4, QT_TRANSLATE_NOOP("TVelkoLog", "Task %0:s set done."), sfTaskTitle, sfNone},
    {1, 5, QT_TRANSLATE_NOOP("TVelkoLog", "Date of task %0:s changed."), sfTaskTitle, sfNone},
    {1, 6, QT_TRANSLATE_NOOP("TVelkoLog", "Description of task %0:s changed."), sfTaskTitle, sfNone},
    {1, 7, QT_TRANSLATE_NOOP("TVelkoLog", "New file %1:s attached to task %0:s."), sfTaskTitle, sfChangeInfo},
    {1, 8, QT_TRANSLATE_NOOP("TVelkoLog", "Attached file %1:s is updated of task %0:s."), sfTaskTitle,
     sfChangeInfo},
    {1, 9, QT_TRANSLATE_NOOP("TVelkoLog", "New e-mail task %0:s."), sfTaskTitle, sfNone},
    {1, 10, QT_TRANSLATE_NOOP("TVelkoLog", "Delegated task %0:s has been accepted."), sfTaskTitle, sfNone},
    {1, 11, QT_TRANSLATE_NOOP("TVelkoLog", "Delegated task %0:s has been unlinked."), sfTaskTitle, sfNone},
    {1, 12, QT_TRANSLATE_NOOP("TVelkoLog", "New subtask has been added to this task: %0:s."), sfTaskTitle,
     sfNone},
    {1, 13, QT_TRANSLATE_NOOP("TVelkoLog", "Some subtasks have been modified for this task: %0:s."),
     sfTaskTitle, sfNone},
    {1, 14, QT_TRANSLATE_NOOP("TVelkoLog", "Some subtasks have been deleted for this task: %0:s."),
     sfTaskTitle, sfNone},
    {1, 15,
     QT_TRANSLATE_NOOP("TVelkoLog",
                       "Status of one or more subtasks has been changed for the following task: %0:s."),
     sfTaskTitle, sfNone},
    {1, 16, QT_TRANSLATE_NOOP("TVelkoLog", "Task %0:s has been removed from shared project."), sfTaskTitle,
     sfNone},
    {2, 1, QT_TRANSLATE_NOOP("TVelkoLog", "Shared project %0:s has new task %1:s."), sfProjectName,
     sfTaskTitle},
    {2, 2, QT_TRANSLATE_NOOP("TVelkoLog", "Project %0:s shared with you."), sfProjectName, sfNone},
    {2, 3, QT_TRANSLATE_NOOP("TVelkoLog", "Shared project %0:s has new info %1:s."), sfProjectName,
     sfInfoTitle},
    {2, 4, QT_TRANSLATE_NOOP("TVelkoLog", "Shared project (%0:s) has been unlinked."), sfProjectName, sfNone},
    {2, 5, QT_TRANSLATE_NOOP("TVelkoLog", "You became owner of a shared project (%0:s)."), sfProjectName,
     sfNone},
    {2, 7, QT_TRANSLATE_NOOP("TVelkoLog", "You have been promoted to Admin of the %0:s project."),
     sfProjectName, sfNone},
    {2, 8, QT_TRANSLATE_NOOP("TVelkoLog", "You have been removed as Admin from the %0:s project."),
     sfProjectName, sfNone},
    {2, 9, QT_TRANSLATE_NOOP("TVelkoLog", "Shared project is archived (%0:s)."), sfProjectName, sfNone},
    {2, 10, QT_TRANSLATE_NOOP("TVelkoLog", "Shared project is dearchived (%0:s)."), sfProjectName, sfNone},
    {3, 1, QT_TRANSLATE_NOOP("TVelkoLog", "New file %1:s attached to info %0:s."), sfInfoTitle, sfChangeInfo},
    {3, 2, QT_TRANSLATE_NOOP("TVelkoLog", "Attached file %1:s is updated of info %0:s."), sfInfoTitle,
     sfChangeInfo},
    {3, 3, QT_TRANSLATE_NOOP("TVelkoLog", "New comment at the following information: %0:s"), sfInfoTitle,
     sfNone},
    {3, 4, QT_TRANSLATE_NOOP("TVelkoLog", "Information (%0:s) has been removed from shared project."),
     sfInfoTitle, sfNone},
    {4, 1, QT_TRANSLATE_NOOP("TVelkoLog", "Partner is registered: %0:s"), sfModifier, sfNone},
};

// Used for any class and change type pair that has no row, for example class 2 with change type 6.
// It is translated at the moment Text returns it.
const char *const kUnknownSentence = QT_TRANSLATE_NOOP("TVelkoLog", "n./a.");

// Fills "%0:s" and "%1:s" and turns "%%" into "%", in one pass so that a value holding such marks stays as it
// is.
QString FillPattern(const QString &pattern, const QString &first, const QString &second)
{
    QString result;
    // Room for the pattern plus both values; this is only a capacity hint.
    result.reserve(pattern.size() + first.size() + second.size());
    const QStringView view(pattern);
    qsizetype i = 0;
    // The cursor moves over the pattern only, and values are appended without being scanned. For
    // example, the pattern "Progress of task %0:s changed to %1:s%%." with first "Report" and
    // second "50" gives "Progress of task Report changed to 50%.", and a title holding "%0:s" is
    // kept word for word.
    while (i < view.size()) {
        const QStringView rest = view.mid(i);
        // "%%" is matched before the place markers, so "%%0:s" gives the literal text "%0:s".
        if (rest.startsWith(u"%%")) {
            result += QLatin1Char('%');
            i += 2;
        } else if (rest.startsWith(u"%0:s")) {
            result += first;
            i += 4;
        } else if (rest.startsWith(u"%1:s")) {
            result += second;
            i += 4;
        } else {
            // A '%' that starts none of the three marks is copied unchanged, like any other
            // character.
            result += view[i];
            ++i;
        }
    }
    return result;
}

// Maps a sentence place to the event's field; sfNone gives an empty string.
QString FieldText(const TVelkoLog &log, TSentenceField field)
{
    switch (field) {
    case sfModifier:
        return log.Modifier();
    case sfTaskTitle:
        return log.TaskTitle();
    case sfInfoTitle:
        return log.InfoTitle();
    case sfProjectName:
        return log.ProjectName();
    case sfChangeInfo:
        return log.ChangeInfo();
    case sfNone:
        break;
    }
    return {};
}

} // namespace

// Every field is copied as sent except Created, which ServiceDateTimeToLocal turns from the
// service's date-time into local time.
TVelkoLog::TVelkoLog(const TLog &SOAPLog)
{
    FID = SOAPLog.ID;
    FModifier = SOAPLog.Modifier;
    FTaskTitle = SOAPLog.TaskTitle;
    FInfoTitle = SOAPLog.InfoTitle;
    FProjectName = SOAPLog.ProjectName;
    FLogClass = SOAPLog.LogClass;
    FChangeType = SOAPLog.ChangeType;
    FObjectID = SOAPLog.ObjectID;
    FChangeInfo = SOAPLog.ChangeInfo;
    FIsRead = SOAPLog.IsRead;
    FProjectID = SOAPLog.ProjectID;
    FTaskProjectID = SOAPLog.TaskProjectID;
    FInfoProjectID = SOAPLog.InfoProjectID;
    FCreated = ServiceDateTimeToLocal(SOAPLog.Created, fsKeep);
}

void TVelkoLog::JumpTo() const
{
    // The page is chosen by the event's ID alone, passed as the logid query value, on the host
    // that ServiceHost returns.
    OpenUrl(QStringLiteral("https://") + ServiceHost() +
            QStringLiteral("/app/php/systray.php?operation=showlog&logid=") + QString::number(FID));
}

// Searches the table in order and uses the first matching row. The pattern is translated before it
// is filled, so a translation must keep the "%0:s", "%1:s" and "%%" marks for the values to
// appear.
QString TVelkoLog::Text() const
{
    for (const TSentence &sentence : kSentences) {
        if (sentence.LogClass == FLogClass && sentence.ChangeType == FChangeType)
            return FillPattern(QCoreApplication::translate("TVelkoLog", sentence.Pattern),
                               FieldText(*this, sentence.First), FieldText(*this, sentence.Second));
    }
    return QCoreApplication::translate("TVelkoLog", kUnknownSentence);
}
