/*
 * Puts a progress bar in a framed window: StartProgress sets the title and range, SetProgress
 * moves the bar, and StopProgress closes the window.
 */
#include "UProgressForm.h"

#include "ui_UProgressForm.h"

TProgressForm::TProgressForm(QWidget *parent)
    : TFramedForm(tr("Progress"), 0, parent), ui(std::make_unique<Ui::TProgressForm>())
{
    ui->setupUi(Body());
    // The window takes the size that the designer layout gave the body.
    SetClientSize(Body()->size());
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::StartProgress(const QString &TitleText, int MaxValue)
{
    SetFormTitle(TitleText);
    ui->ProgressBar->setAccessibleName(TitleText); // what a screen reader says the bar measures
    ui->ProgressBar->setRange(0, MaxValue);
}

void TProgressForm::SetProgress(int Position)
{
    ui->ProgressBar->setValue(Position);
}

void TProgressForm::StopProgress()
{
    close();
}

int TProgressForm::Position() const
{
    return ui->ProgressBar->value();
}

int TProgressForm::MaxValue() const
{
    return ui->ProgressBar->maximum();
}
