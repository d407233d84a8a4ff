/*
 * Routes the program's messages and questions through fresh modal forms, writes each one to the
 * trace, and lets one global flag answer all of them at once. While a form's modal call runs, a
 * TOpenDialogScope keeps it in gOpenDialogs together with the result it should give when
 * cancelled. SetDialogsCancelled closes every listed form with that result, and from then on the
 * calls return false or mrNo without opening a window. The throttled ShowMessage asks
 * ThrottledMessageDue first and only then records the new error time in Config.
 */
#include "UDialogs.h"

#include "UConfig.h"
#include "UConfirmationForm.h"
#include "UDateTime.h"
#include "UMessageForm.h"
#include "UTrace.h"

#include <QPointer>
#include <QVector>

#include <cmath>

namespace {

// 15 minutes in milliseconds, 900000.
constexpr qint64 ThrottleMs = 15 * 60 * 1000;
// TDateTime differences are fractions of a day, so multiplying by this gives milliseconds.
constexpr double MsPerDay = 24.0 * 60 * 60 * 1000;

bool gDialogsCancelled = false;

// The dialogs open now, with the answer each gives when cancelled.
struct TOpenDialog {
    // QPointer turns null once the dialog is destroyed, so SetDialogsCancelled skips such an
    // entry.
    QPointer<QDialog> Dialog;
    int CancelledResult;
};
QVector<TOpenDialog> gOpenDialogs;

// Keeps a dialog in the list of open dialogs while it is shown modally.
class TOpenDialogScope {
public:
    TOpenDialogScope(QDialog *dialog, int cancelledResult) : fDialog(dialog)
    {
        gOpenDialogs.append({dialog, cancelledResult});
    }
    ~TOpenDialogScope()
    {
        gOpenDialogs.removeIf([this](const TOpenDialog &open) { return open.Dialog == fDialog; });
    }
    TOpenDialogScope(const TOpenDialogScope &) = delete;
    TOpenDialogScope &operator=(const TOpenDialogScope &) = delete;

private:
    QDialog *fDialog;
};

} // namespace

bool ShowMessage(TMsgDlgType MessageType, const QString &MessageText, const QString &MoreInformation,
                 TOtherButtonType OtherButtonType)
{
    qCInfo(lcTrace).noquote() << "message:" << MessageText << "|" << MoreInformation
                              << (gDialogsCancelled ? "(cancelled)" : "");
    if (gDialogsCancelled)
        return false;
    TMessageForm form;
    // Declared after the form, so it is destroyed first and removes the entry while the form still
    // exists.
    const TOpenDialogScope open(&form, mrCancel);
    return form.ShowMessage(MessageType, MessageText, MoreInformation, OtherButtonType);
}

bool ShowMessage(TMsgDlgType MessageType, const QString &MessageText, const QString &MoreInformation,
                 TDateTime LastErrorTime, TConfig *Config, TOtherButtonType OtherButtonType)
{
    if (gDialogsCancelled)
        return false;
    const TDateTime now = Now();
    // The time moves only when the message is due. For example, with the last error at 10:00, a
    // call at 10:14 shows nothing and leaves Config unchanged; a call at 10:15 shows the message
    // and stores 10:15.
    if (!ThrottledMessageDue(now, LastErrorTime))
        return false;
    // Without Config the message still shows, but nothing is recorded, so the caller's next
    // LastErrorTime does not move.
    if (Config)
        Config->SetLastErrorTime(now);
    return ShowMessage(MessageType, MessageText, MoreInformation, OtherButtonType);
}

TModalResult Confirmation(TMsgDlgType MessageType, const QString &ConfirmationText,
                          const QString &MoreInformation)
{
    qCInfo(lcTrace).noquote() << "confirmation:" << ConfirmationText << "|" << MoreInformation
                              << (gDialogsCancelled ? "(cancelled)" : "");
    if (gDialogsCancelled)
        return mrNo;
    TConfirmationForm form;
    const TOpenDialogScope open(&form, mrNo);
    return form.Confirmation(MessageType, ConfirmationText, MoreInformation);
}

bool ThrottledMessageDue(TDateTime Now, TDateTime LastErrorTime)
{
    // Whole milliseconds, so that exactly 15 minutes counts as passed despite the fractions of a day.
    return std::round((Now - LastErrorTime) * MsPerDay) >= ThrottleMs;
}

void SetDialogsCancelled(bool Cancelled)
{
    gDialogsCancelled = Cancelled;
    // Switching off only lets later calls show windows again; it does not touch open dialogs.
    if (!Cancelled)
        return;
    // Iterates over a copy, so the loop does not depend on changes that closing a dialog may make
    // to gOpenDialogs.
    const QVector<TOpenDialog> open = gOpenDialogs;
    for (const TOpenDialog &dialog : open) {
        if (dialog.Dialog)
            dialog.Dialog->done(dialog.CancelledResult);
    }
}

bool DialogsCancelled()
{
    return gDialogsCancelled;
}
