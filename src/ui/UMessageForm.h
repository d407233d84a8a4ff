#pragma once
// The program's own message window: a picture by kind, the text, OK and an optional second button.

#include "UDialogTypes.h"
#include "UFramedForm.h"
#include "UTypes.h"

#include <memory>

namespace Ui {
class TMessageForm;
}

class TMessageForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget *parent = nullptr);
    ~TMessageForm() override;

    // Shows the message modally; true when it was closed with OK (closing the window counts as OK).
    bool ShowMessage(TMsgDlgType MessageType, const QString &MessageText, const QString &MoreInformation,
                     TOtherButtonType OtherButtonType);

    // Fills the window for a message without showing it.
    void SetMessage(TMsgDlgType MessageType, const QString &MessageText, const QString &MoreInformation,
                    TOtherButtonType OtherButtonType);

public slots:
    // Closing without a choice (Escape, the desktop) counts as OK, like the close mark.
    void reject() override;

protected:
    void ImCloseClick() override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TMessageForm> ui;
};
