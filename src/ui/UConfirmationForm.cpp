#include "UConfirmationForm.h"

#include "ui_UConfirmationForm.h"

#include <QShowEvent>

TConfirmationForm::TConfirmationForm(QWidget *parent)
    : TFramedForm(tr("Confirmation"), DialogOptions, parent), ui(std::make_unique<Ui::TConfirmationForm>())
{
    ui->setupUi(Body());
    SetClientSize(Body()->size());
    for (QWidget *picture : {ui->ImYellow, ui->ImRed, ui->ImBlue, ui->ImGreen})
        picture->hide();
    ui->BuYes->setDefault(true);
    connect(ui->BuYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ui->BuNo, &QPushButton::clicked, this, [this] { done(mrNo); });
}

TConfirmationForm::~TConfirmationForm() = default;

void TConfirmationForm::SetQuestion(TMsgDlgType MessageType, const QString &MessageText,
                                    const QString &MoreInformation)
{
    ui->LaMessage->setText(MessageText);

    QWidget *picture = nullptr;
    switch (MessageType) {
    case mtWarning:
        picture = ui->ImYellow;
        break;
    case mtError:
        picture = ui->ImRed;
        break;
    case mtInformation:
        picture = ui->ImBlue;
        break;
    case mtConfirmation:
        picture = ui->ImGreen;
        break;
    case mtCustom:
        break;
    }
    for (QWidget *image : {ui->ImYellow, ui->ImRed, ui->ImBlue, ui->ImGreen})
        image->setVisible(image == picture);

    SetMoreInformation(ui->LaMoreInformation, MoreInformation);
}

TModalResult TConfirmationForm::Confirmation(TMsgDlgType MessageType, const QString &MessageText,
                                             const QString &MoreInformation)
{
    SetQuestion(MessageType, MessageText, MoreInformation);
    return exec() == mrYes ? mrYes : mrNo;
}

void TConfirmationForm::reject()
{
    done(mrNo);
}

void TConfirmationForm::ImCloseClick()
{
    done(mrNo);
}

void TConfirmationForm::showEvent(QShowEvent *event)
{
    TFramedForm::showEvent(event);
    raise();
    activateWindow();
    ui->BuYes->setFocus();
}
