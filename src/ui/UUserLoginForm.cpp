#include "UUserLoginForm.h"

#include "UColours.h"
#include "UConfig.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "UOpenUrl.h"
#include "UPasswordStore.h"
#include "UServiceWorker.h"

#include "ui_UUserLoginForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr QSize LoginClientSize(367, 201);
constexpr QPoint CloseMarkPlace(344, 8);
constexpr int LabelWidth = 106; // room of the labels before the edits, as designed
constexpr int LabelHeight = 14;
constexpr int FocusMarkRoom = 1; // the outline a link shows while it has the focus

} // namespace

TUserLoginForm::TUserLoginForm(TConfig &Config, TPasswordStore &Passwords, TServiceWorker *Worker,
                               QWidget *parent)
    : TFramedForm(tr("Login"), DialogOptions, parent), ui(std::make_unique<Ui::TUserLoginForm>()),
      fConfig(Config), fPasswords(Passwords), fWorker(Worker)
{
    ui->setupUi(Body());
    SetFormTitle(tr("Zentrio login"));

    // What a screen reader says for each control; the labels name the edits too.
    ui->LaUsername->setBuddy(ui->EdUsername);
    ui->LaPassword->setBuddy(ui->EdPassword);
    ui->EdUsername->setAccessibleName(tr("Username or email"));
    ui->EdPassword->setAccessibleName(tr("Password"));
    ui->ChbShowPassword->setAccessibleName(tr("Show password"));

    connect(ui->BuOk, &QPushButton::clicked, this, &TUserLoginForm::BuOkClick);
    connect(ui->BuCancel, &QPushButton::clicked, this, &TUserLoginForm::BuCancelClick);
    connect(ui->ChbShowPassword, &QCheckBox::clicked, this, &TUserLoginForm::ChbShowPasswordClick);
    MakeLink(ui->AlRegister, &TUserLoginForm::AlRegisterClick);
    MakeLink(ui->AlHelp, &TUserLoginForm::AlHelpClick);
    MakeLink(ui->AlLostPassword, &TUserLoginForm::AlLostPasswordClick);
    FitLabels();

    // The window sees Enter and Escape before the control with the focus does.
    for (QWidget *child : Body()->findChildren<QWidget *>())
        child->installEventFilter(this);
}

TUserLoginForm::~TUserLoginForm() = default;

// Every text keeps its designed room while it fits; a longer one (a translation, another font) widens its
// control, and what lies right of it moves over by as much, the window too, so nothing is cut off.
void TUserLoginForm::FitLabels()
{
    const auto widthFor = [](QWidget *control) {
        return std::max(control->width(), control->sizeHint().width());
    };

    int labels = LabelWidth;
    for (QLabel *label : {ui->LaUsername, ui->LaPassword})
        labels = std::max(labels, label->sizeHint().width());
    int extra = labels - LabelWidth;
    for (QLabel *label : {ui->LaUsername, ui->LaPassword})
        label->resize(labels, std::max(LabelHeight, label->sizeHint().height()));
    for (QWidget *control : {static_cast<QWidget *>(ui->EdUsername), static_cast<QWidget *>(ui->EdPassword),
                             static_cast<QWidget *>(ui->ChbShowPassword)})
        control->move(control->x() + extra, control->y());

    // The buttons stay right-aligned under the edits, the Login button left of Cancel. (A button's size
    // hint has a style's least width in it; its caption is what needs the room.)
    const auto buttonWidth = [](QPushButton *button) {
        return std::max(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 16);
    };
    const int gap = ui->BuCancel->x() - ui->BuOk->geometry().right() - 1;
    const int right = ui->BuCancel->geometry().right() + extra;
    ui->BuCancel->setGeometry(right + 1 - buttonWidth(ui->BuCancel), ui->BuCancel->y(),
                              buttonWidth(ui->BuCancel), ui->BuCancel->height());
    ui->BuOk->setGeometry(ui->BuCancel->x() - gap - buttonWidth(ui->BuOk), ui->BuOk->y(),
                          buttonWidth(ui->BuOk), ui->BuOk->height());

    // The links and their separators in a row, each at least at its designed place.
    int previousRight = -1;
    int previousDesignedRight = -1;
    for (QLabel *label :
         {ui->AlRegister, ui->LaSeparator1, ui->AlHelp, ui->LaSeparator2, ui->AlLostPassword}) {
        const QRect designed = label->geometry();
        const int x = previousRight < 0
                          ? designed.x()
                          : std::max(designed.x(), previousRight + designed.x() - previousDesignedRight);
        // Room above and below for a link's focus outline; the row's texts stay centred where designed.
        label->setGeometry(x, designed.y() - FocusMarkRoom, widthFor(label),
                           designed.height() + 2 * FocusMarkRoom);
        previousRight = label->geometry().right();
        previousDesignedRight = designed.right();
    }
    extra = std::max(extra, previousRight + 1 + 16 - LoginClientSize.width());

    SetClientSize(LoginClientSize + QSize(extra, 0));
    ImClose->move(CloseMarkPlace + QPoint(extra, 0));
}

QString TUserLoginForm::ServicePageUrl(const QString &page)
{
    return QStringLiteral("https://") + ServiceHost() + QLatin1Char('/') + page;
}

// The label keeps its caption from the form; the window opens the page itself, never the label.
void TUserLoginForm::MakeLink(QLabel *label, void (TUserLoginForm::*handler)())
{
    label->setText(QStringLiteral("<a href=\"#\" style=\"color: %1;\">%2</a>")
                       .arg(clAccentOrange.name(), label->text().toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    // Tab reaches the link and Enter opens it, as a click does.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    // The link that Tab reached is outlined; the outline's room is kept while it has none.
    label->setStyleSheet(QStringLiteral("QLabel { %1 border: 1px solid transparent; } "
                                        "QLabel:focus { border-color: %2; }")
                             .arg(label->styleSheet(), clFocusMark.name()));
    connect(label, &QLabel::linkActivated, this, handler);
    fLinks.append({label, handler});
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

void TUserLoginForm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyPress(event->key()))
        TFramedForm::keyPressEvent(event);
}

bool TUserLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter or Space on a link that has the focus opens its page; Enter anywhere else confirms.
        for (const auto &[label, handler] : fLinks) {
            if (watched == label && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
                (this->*handler)();
                return true;
            }
        }
        if (FormKeyPress(key))
            return true;
    }
    return TFramedForm::eventFilter(watched, event);
}

// Once per opening: coming back to the window from another one keeps what the user typed meanwhile.
void TUserLoginForm::FormShow()
{
    ui->EdUsername->setText(fConfig.Username());
    ui->EdPassword->setText(fPasswords.Password());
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
    fPasswords.SetPassword(password);
    if (!fWorker)
        return mrOk; // the first sign-in of the start-up checks them
    return CredentialsAccepted() ? mrOk : mrNone;
}

bool TUserLoginForm::CredentialsAccepted()
{
    fWorker->RefreshAuthentication(fConfig.Username(), fPasswords.Password(), fConfig.ServiceURL());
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
