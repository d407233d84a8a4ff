/*
 * Builds the time-away window as a wrapped question label over three answer buttons in one
 * vertical layout. Each button emits Answered with its own answer and then closes the form. Ask
 * puts the question into the label and into the accessible texts, then shows the window.
 */
#include "UAwayForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize AwayClientSize(300, 170);

} // namespace

TAwayForm::TAwayForm(QWidget *parent)
    : TFramedForm(tr("Time away"), FadingWindowOptions, parent), LaQuestion(new QLabel(Body())),
      BuKeep(new QPushButton(tr("Keep it as it was"), Body())),
      BuPause(new QPushButton(tr("Book it as Pause"), Body())),
      BuStop(new QPushButton(tr("Stop when I left"), Body()))
{
    setObjectName(QStringLiteral("TAwayForm"));
    SetClientSize(AwayClientSize);
    LaQuestion->setObjectName(QStringLiteral("LaQuestion"));
    LaQuestion->setWordWrap(true);
    BuKeep->setObjectName(QStringLiteral("BuKeep"));
    BuPause->setObjectName(QStringLiteral("BuPause"));
    BuStop->setObjectName(QStringLiteral("BuStop"));
    auto *layout = new QVBoxLayout(Body());
    // The top margin keeps the label and buttons clear of the framed form's header.
    layout->setContentsMargins(12, HeaderHeight + 8, 12, 12);
    layout->addWidget(LaQuestion);
    const std::pair<QPushButton *, TAwayAnswer> answers[] = {{BuKeep, TAwayAnswer::Keep},
                                                             {BuPause, TAwayAnswer::BookAsPause},
                                                             {BuStop, TAwayAnswer::StopWhenLeft}};
    for (const auto &[button, answer] : answers) {
        // Screen readers get each button's caption as its name.
        button->setAccessibleName(button->text());
        layout->addWidget(button);
        // The init-capture copies the structured binding into the lambda. Answered is emitted
        // before close, so receivers hear the answer while the window is still shown.
        connect(button, &QPushButton::clicked, this, [this, answer = answer] {
            emit Answered(answer);
            close();
        });
    }
    // Return on the window keeps what is: the answer that changes nothing.
    BuKeep->setDefault(true);
}

void TAwayForm::Ask(const TAwayQuestion &Question, const TFormatSettings &Formats)
{
    LaQuestion->setText(Question.Text(Formats));
    LaQuestion->setAccessibleName(LaQuestion->text());
    // The window's own description repeats the question, so it is read out when the window
    // appears.
    setAccessibleDescription(LaQuestion->text());
    show();
}
