#pragma once
// The message and question calls the rest of the program makes: each opens a fresh modal window
// in the middle of the screen and frees it again.

#include "UDialogTypes.h"
#include "UTypes.h"

#include <QString>

class TConfig;

// Shows a message; true when the user closed it with OK (or its close mark), false for the other button.
bool ShowMessage(TMsgDlgType MessageType, const QString &MessageText, const QString &MoreInformation = {},
                 TOtherButtonType OtherButtonType = obNone);

// A message shown at most once per 15 minutes: when less than 15 minutes have passed since LastErrorTime
// (normally Config's LastErrorTime) nothing is shown and the answer is false; otherwise Config's
// LastErrorTime becomes now and the message is shown as above.
bool ShowMessage(TMsgDlgType MessageType, const QString &MessageText, const QString &MoreInformation,
                 TDateTime LastErrorTime, TConfig *Config, TOtherButtonType OtherButtonType = obNone);

// Asks a Yes/No question; mrYes or mrNo.
TModalResult Confirmation(TMsgDlgType MessageType, const QString &ConfirmationText,
                          const QString &MoreInformation = {});

// Whether a throttled message is due at Now: at least 15 minutes after LastErrorTime.
bool ThrottledMessageDue(TDateTime Now, TDateTime LastErrorTime);

// While the program is stopping every dialog is answered as cancelled: the calls above return false or
// mrNo without showing anything, and the dialogs open at the moment of switching on close at once so.
void SetDialogsCancelled(bool Cancelled);
bool DialogsCancelled();
