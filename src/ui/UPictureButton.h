#pragma once
// A small picture that is a button: the keyboard reaches it (Tab, then Space), a screen reader meets it as a
// button with its name, and the focus shows as an outline in the focus mark colour. Checkable, it shows a
// second picture while checked and is a toggle with its state.

#include <QAbstractButton>
#include <QPixmap>

class TPictureButton : public QAbstractButton {
    Q_OBJECT
public:
    // Name is the accessible name and the tooltip; Checked is the picture while checked (none: not
    // checkable).
    TPictureButton(const QPixmap &Picture, const QString &Name, QWidget *parent,
                   const QPixmap &Checked = QPixmap());

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap fPicture;
    QPixmap fChecked;
};

// Picture painted in Colour wherever it is not transparent.
QPixmap TintedPicture(const QPixmap &Picture, const QColor &Colour);
