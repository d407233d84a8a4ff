#pragma once
// The window that asks for the service account's user name (or e-mail) and password. Confirmed values are
// stored in the settings at once and, when the service worker exists, proved by one call before the window
// closes (the window stays responsive meanwhile); a refused login keeps the window open for another try.

#include "UBusyCommand.h"
#include "UFramedForm.h"

#include <QList>
#include <QPair>

#include <memory>

namespace Ui {
class TUserLoginForm;
}

class QLabel;
class TConfig;
class TPasswordStore;
class TServiceWorker;

class TUserLoginForm : public TFramedForm {
    Q_OBJECT
public:
    // Worker is null before the first sign-in: the credentials are then checked by the caller.
    TUserLoginForm(TConfig &Config, TPasswordStore &Passwords, TServiceWorker *Worker,
                   QWidget *parent = nullptr);
    ~TUserLoginForm() override;

    // The address of one of the service's pages: "https://" + service host + "/" + page.
    static QString ServicePageUrl(const QString &page);

public slots:
    // Every way of closing ends here; closing with OK runs the credential check, which may keep the window
    // open.
    void done(int r) override;
    void reject() override;

protected:
    void ImCloseClick() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow() override;
    // Enter closes with OK, Escape with Cancel, whichever control has the focus. True when handled.
    bool FormKeyPress(int key);
    void BuOkClick();
    void BuCancelClick();
    void ChbShowPasswordClick();
    void AlRegisterClick();
    void AlHelpClick();
    void AlLostPasswordClick();
    // Closing with OK: the result to close with, or mrNone when the window stays open.
    int FormClose();
    // Whether the credentials are proved by the service; reports a refusal and keeps the window open.
    bool CredentialsAccepted();
    void MakeLink(QLabel *label, void (TUserLoginForm::*handler)());
    void FitLabels();

    std::unique_ptr<Ui::TUserLoginForm> ui;
    TConfig &fConfig;
    TPasswordStore &fPasswords;
    TServiceWorker *fWorker;
    TBusyCommand fBusy; // OK, while the service is asked
    QList<QPair<QLabel *, void (TUserLoginForm::*)()>> fLinks;
};
