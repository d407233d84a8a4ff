/*
 * Tells the user that the service refused a tick. CodeText turns the refusal code into a suffix.
 * ShowTaskDoneRefusal shows a warning naming the delegating user for a delegated task, and
 * otherwise an error carrying the service's own message. ShowLogReadRefusal shows an error for a
 * log event that could not be marked read or unread.
 */
#include "UTaskDoneRefusal.h"

#include "UDialogs.h"

#include <QCoreApplication>

namespace {

// " (Error code: N)"; the transport's failure code 255 reads as -1.
QString CodeText(quint8 Code)
{
    return QStringLiteral(" (") + QCoreApplication::translate("TTaskDoneRefusal", "Error code") +
           QStringLiteral(": ") + QString::number(static_cast<qint8>(Code)) + QStringLiteral(")");
}

} // namespace

void ShowTaskDoneRefusal(const TTaskDoneOutcome &Outcome, const QString &DelegatedBy)
{
    // Nothing is shown for an outcome the service accepted, so callers may pass every outcome
    // here.
    if (!Outcome.Refused)
        return;
    const QString code = CodeText(Outcome.Code);
    // Any refusal other than delegation shows the service's message text; the delegation warning
    // uses its own sentence instead.
    if (!Outcome.Delegated()) {
        ShowMessage(mtError, Outcome.Message + code);
        return;
    }
    const QString text = QCoreApplication::translate(
        "TTaskDoneRefusal", "This task has been delegated by the other (%1), it can not be done!");
    ShowMessage(mtWarning, text.arg(DelegatedBy) + code);
}

void ShowLogReadRefusal(quint8 Code, const QString &Message, const QString &EventText, bool Read)
{
    const QString what =
        Read ? QCoreApplication::translate("TTaskDoneRefusal", "This log event could not be marked as read:")
             : QCoreApplication::translate("TTaskDoneRefusal",
                                           "This log event could not be marked as unread:");
    // The sentence follows on the same line, so that the three parts fit the message window.
    ShowMessage(mtError, what + QLatin1Char(' ') + EventText + QLatin1Char('\n') + Message + CodeText(Code));
}
