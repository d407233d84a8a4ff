#include "UUserLoginForm.h"

#include "UConfig.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "UOpenUrl.h"
#include "UServiceWorker.h"

#include "ui_UUserLoginForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>

namespace {

constexpr QSize LoginClientSize(367, 201);
constexpr QPoint CloseMarkPlace(344, 8);
constexpr char LinkColour[] = "#fc6000";

} // namespace

TUserLoginForm::TUserLoginForm(TConfig &Config, TServiceWorker *Worker, QWidget *parent)
    : TFramedForm(tr("Login"), DialogOptions, parent), ui(std::make_unique<Ui::TUserLoginForm>()),
      fConfig(Config), fWorker(Worker)
{
    ui->setupUi(Body());
    SetClientSize(LoginClientSize);
    SetFormTitle(tr("Zentrio login"));
    ImClose->move(CloseMarkPlace);

    connect(ui->BuOk, &QPushButton::clicked, this, &TUserLoginForm::BuOkClick);
    connect(ui->BuCancel, &QPushButton::clicked, this, &TUserLoginForm::BuCancelClick);
    connect(ui->ChbShowPassword, &QCheckBox::clicked, this, &TUserLoginForm::ChbShowPasswordClick);
    MakeLink(ui->AlRegister, &TUserLoginForm::AlRegisterClick);
    MakeLink(ui->AlHelp, &TUserLoginForm::AlHelpClick);
    MakeLink(ui->AlLostPassword, &TUserLoginForm::AlLostPasswordClick);

    // The window sees Enter and Escape before the control with the focus does.
    for (QWidget *child : Body()->findChildren<QWidget *>())
        child->installEventFilter(this);
}

TUserLoginForm::~TUserLoginForm() = default;

QString TUserLoginForm::ServicePageUrl(const QString &page)
{
    return QStringLiteral("https://") + ServiceHost() + QLatin1Char('/') + page;
}

// The label keeps its caption from the form; the window opens the page itself, never the label.
void TUserLoginForm::MakeLink(QLabel *label, void (TUserLoginForm::*handler)())
{
    label->setText(QStringLiteral("<a href=\"#\" style=\"color: %1;\">%2</a>")
                       .arg(QLatin1String(LinkColour), label->text().toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &QLabel::linkActivated, this, handler);
}

void TUserLoginForm::done(int r)
{
    if (fBusy.Busy())
        return; // the service is being asked; the answer decides
    if (r == mrOk)
        r = FormClose();
    if (r == mrNone) {
        setResult(mrNone);
        return;
    }
    TFramedForm::done(r);
}

void TUserLoginForm::reject()
{
    done(mrCancel);
}

void TUserLoginForm::ImCloseClick()
{
    BuCancelClick();
}

bool TUserLoginForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TFramedForm::event(event);
}

void TUserLoginForm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyPress(event->key()))
        TFramedForm::keyPressEvent(event);
}

bool TUserLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return TFramedForm::eventFilter(watched, event);
}

void TUserLoginForm::FormActivate()
{
    ui->EdUsername->setText(fConfig.Username());
    ui->EdPassword->setText(fConfig.Password());
    ui->EdUsername->setFocus();
}

bool TUserLoginForm::FormKeyPress(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(mrOk);
        return true;
    case Qt::Key_Escape:
        done(mrCancel);
        return true;
    default:
        return false;
    }
}

void TUserLoginForm::BuOkClick()
{
    if (ui->EdUsername->text().trimmed().isEmpty() || ui->EdPassword->text().trimmed().isEmpty()) {
        ui->EdUsername->setFocus();
        return;
    }
    done(mrOk);
}

void TUserLoginForm::BuCancelClick()
{
    done(mrCancel);
}

void TUserLoginForm::ChbShowPasswordClick()
{
    ui->EdPassword->setEchoMode(ui->ChbShowPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TUserLoginForm::AlRegisterClick()
{
    OpenUrl(ServicePageUrl(QStringLiteral("vkregister?fr=systray")));
}

void TUserLoginForm::AlHelpClick()
{
    OpenUrl(ServicePageUrl(QStringLiteral("systray_help")));
}

void TUserLoginForm::AlLostPasswordClick()
{
    OpenUrl(ServicePageUrl(QStringLiteral("user/password")));
}

int TUserLoginForm::FormClose()
{
    const QString username = ui->EdUsername->text().trimmed();
    const QString password = ui->EdPassword->text().trimmed();
    if (username.isEmpty() || password.isEmpty())
        return mrCancel;
    fConfig.SetUsername(username);
    fConfig.SetPassword(password);
    if (!fWorker)
        return mrOk; // the first sign-in of the start-up checks them
    return CredentialsAccepted() ? mrOk : mrNone;
}

bool TUserLoginForm::CredentialsAccepted()
{
    fWorker->RefreshAuthentication(fConfig.Username(), fConfig.Password(), fConfig.ServiceURL());
    fBusy.Begin(ui->BuOk);
    const auto notBusy = qScopeGuard([this] { fBusy.End(); });
    // Any other error goes on to the program's error report; the window stays open then too.
    try {
        fWorker->Wait([](TSystrayCommunicator &client) { client.GetUserID(); });
        return true;
    } catch (const TSystrayCommunicationException &e) {
        fBusy.End();
        if (e.Code() == TransportFailureCode) {
            ShowMessage(mtError, e.Message());
        } else {
            ShowMessage(mtError, tr("Login error, make sure you typed the username or email and password!"));
            ui->EdUsername->setFocus();
        }
    }
    return false;
}
