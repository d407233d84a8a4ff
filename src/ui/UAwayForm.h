#pragma once
// The question after a time away from the desk, by the notification area: what the time away was, and the
// three answers as buttons. Closing it answers nothing, which keeps the periods as they were.

#include "UAwayTracking.h"
#include "UFramedForm.h"

class QLabel;
class QPushButton;

class TAwayForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TAwayForm(QWidget *parent = nullptr);

    // Shows Question, next to the notification area, without taking the focus from what the user does.
    void Ask(const TAwayQuestion &Question, const TFormatSettings &Formats);

    QLabel *LaQuestion;
    QPushButton *BuKeep;
    QPushButton *BuPause;
    QPushButton *BuStop;

signals:
    void Answered(TAwayAnswer Answer);
};
