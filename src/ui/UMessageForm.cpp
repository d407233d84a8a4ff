/*
 * Runs the program's modal message window. SetMessage shows the one picture that fits the kind of
 * message, sets the title, and shows, captions and widens the second button. ShowMessage then runs
 * it modally. Close, Escape and the close mark all end with mrOk; only the second button ends with
 * mrRetry, which ShowMessage turns into false.
 */
#include "UMessageForm.h"

#include "ui_UMessageForm.h"

#include <QShowEvent>

#include <algorithm>

namespace {
constexpr int OtherButtonWidth = 95;  // as designed
// The button's left end is 327 minus its width: a needed width of 120 puts it at x 207, while
// anything up to 95 keeps it at 232.
constexpr int OtherButtonRight = 327; // its right end, exclusive
} // namespace

TMessageForm::TMessageForm(QWidget *parent)
    : TFramedForm(tr("Message"), DialogOptions, parent), ui(std::make_unique<Ui::TMessageForm>())
{
    ui->setupUi(Body());
    SetClientSize(Body()->size());
    // Every picture stays hidden until SetMessage picks one.
    for (QWidget *picture : {ui->ImWarning, ui->ImError, ui->ImInformation, ui->ImOk})
        picture->hide();
    ui->BuOther->hide();
    ui->BuClose->setDefault(true);
    connect(ui->BuClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    // mrRetry is not mrOk, so this button makes ShowMessage answer false.
    connect(ui->BuOther, &QPushButton::clicked, this, [this] { done(mrRetry); });
}

TMessageForm::~TMessageForm() = default;

void TMessageForm::SetMessage(TMsgDlgType MessageType, const QString &MessageText,
                              const QString &MoreInformation, TOtherButtonType OtherButtonType)
{
    ui->LaMessage->setText(MessageText);

    QWidget *picture = nullptr;
    switch (MessageType) {
    case mtWarning:
        picture = ui->ImWarning;
        SetFormTitle(tr("Warning"));
        break;
    case mtError:
        picture = ui->ImError;
        SetFormTitle(tr("Error"));
        break;
    case mtInformation:
        picture = ui->ImInformation;
        SetFormTitle(tr("Information"));
        break;
    case mtCustom:
        picture = ui->ImOk;
        SetFormTitle(tr("Information"));
        break;
    case mtConfirmation:
        break; // no picture, the title stays
    }
    // Only the chosen picture is shown; a confirmation leaves picture null, so all four are
    // hidden.
    for (QWidget *image : {ui->ImWarning, ui->ImError, ui->ImInformation, ui->ImOk})
        image->setVisible(image == picture);

    // Any type other than obCancel or obRelogin keeps the caption the button already has.
    ui->BuOther->setVisible(OtherButtonType != obNone);
    if (OtherButtonType == obCancel)
        ui->BuOther->setText(tr("Cancel"));
    else if (OtherButtonType == obRelogin)
        ui->BuOther->setText(tr("Relogin"));
    // A longer caption (a translation) widens the button to the left; its right end stays.
    const int needed = ui->BuOther->fontMetrics().horizontalAdvance(ui->BuOther->text()) + 16;
    const int width = std::max(OtherButtonWidth, needed);
    ui->BuOther->setGeometry(OtherButtonRight - width, ui->BuOther->y(), width, ui->BuOther->height());

    SetMoreInformation(ui->LaMoreInformation, MoreInformation);
}

bool TMessageForm::ShowMessage(TMsgDlgType MessageType, const QString &MessageText,
                               const QString &MoreInformation, TOtherButtonType OtherButtonType)
{
    SetMessage(MessageType, MessageText, MoreInformation, OtherButtonType);
    return exec() == mrOk;
}

void TMessageForm::reject()
{
    done(mrOk);
}

void TMessageForm::ImCloseClick()
{
    done(mrOk);
}

void TMessageForm::showEvent(QShowEvent *event)
{
    TFramedForm::showEvent(event);
    // A message may come from a timer while the program sits in the tray: bring it to the front.
    raise();
    activateWindow();
    // Focus goes to Close, the default button, so Enter answers OK.
    ui->BuClose->setFocus();
}
