#pragma once
// The window that shows the progress of a download; shown without being modal, no buttons.

#include "UFramedForm.h"

#include <memory>

namespace Ui {
class TProgressForm;
}

class TProgressForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget *parent = nullptr);
    ~TProgressForm() override;

    // The title becomes TitleText, the bar's range 0 .. MaxValue.
    void StartProgress(const QString &TitleText, int MaxValue);
    // Moves the bar; it repaints with the next turn of the event loop, which runs while the download does.
    void SetProgress(int Position);
    void StopProgress();

    int Position() const;
    int MaxValue() const;

private:
    std::unique_ptr<Ui::TProgressForm> ui;
};
