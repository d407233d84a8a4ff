#pragma once
// A spin box for a bounded setting: a typed number beyond the maximum becomes the maximum at once (a plain
// spin box refuses the key, so typing 45 where 30 is the most would leave 4), and one below the minimum
// becomes the minimum when the box loses the focus. What the box shows is thus always what is stored.

#include <QSpinBox>

class TBoundedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit TBoundedSpinBox(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
};
