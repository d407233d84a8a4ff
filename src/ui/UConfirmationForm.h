#pragma once
// The program's own Yes/No question window.

#include "UDialogTypes.h"
#include "UFramedForm.h"

#include <memory>

namespace Ui {
class TConfirmationForm;
}

class TConfirmationForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TConfirmationForm(QWidget *parent = nullptr);
    ~TConfirmationForm() override;

    // Asks modally; mrYes or mrNo (closing the window answers No).
    TModalResult Confirmation(TMsgDlgType MessageType, const QString &MessageText,
                              const QString &MoreInformation);

    // Fills the window for a question without showing it.
    void SetQuestion(TMsgDlgType MessageType, const QString &MessageText, const QString &MoreInformation);

public slots:
    // Closing without a choice (Escape, the desktop) answers No.
    void reject() override;

protected:
    void ImCloseClick() override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TConfirmationForm> ui;
};
