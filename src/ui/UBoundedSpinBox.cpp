#include "UBoundedSpinBox.h"

TBoundedSpinBox::TBoundedSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TBoundedSpinBox::validate(QString &input, int &pos) const
{
    bool number = false;
    const int typed = locale().toInt(input.trimmed(), &number);
    if (number && typed > maximum()) {
        input = textFromValue(maximum());
        pos = static_cast<int>(input.size());
        return QValidator::Acceptable;
    }
    return QSpinBox::validate(input, pos);
}
