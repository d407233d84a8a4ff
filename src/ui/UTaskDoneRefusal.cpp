#include "UTaskDoneRefusal.h"

#include "UDialogs.h"

#include <QCoreApplication>

void ShowTaskDoneRefusal(const TTaskDoneOutcome &Outcome, const QString &DelegatedBy)
{
    if (!Outcome.Refused)
        return;
    // The transport's failure code 255 reads as -1.
    const QString code =
        QStringLiteral(" (") + QCoreApplication::translate("TTaskDoneRefusal", "Error code") +
        QStringLiteral(": ") + QString::number(static_cast<qint8>(Outcome.Code)) + QStringLiteral(")");
    if (!Outcome.Delegated()) {
        ShowMessage(mtError, Outcome.Message + code);
        return;
    }
    const QString text = QCoreApplication::translate(
        "TTaskDoneRefusal", "This task has been delegated by the other (%1), it can not be done!");
    ShowMessage(mtWarning, text.arg(DelegatedBy) + code);
}
