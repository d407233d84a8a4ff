#pragma once
// A balloon tip: a small frameless window with a title, an icon and lines of text, pointing with its tail
// at a control or a screen point, closed by a click or after its time-out.

#include <QColor>
#include <QStringList>
#include <QWidget>

class QTimer;

enum TAutoCloseMode { acNone, acAction, acTimeOut, acAutoCalc };
enum TBalloonIcon { bNoIcon, bInfo, bWarning, bError };

class TBalloonTip : public QWidget {
    Q_OBJECT
public:
    explicit TBalloonTip(QWidget *owner = nullptr);

    QString Title;
    QStringList Prompt;
    TBalloonIcon BalloonIcon = bInfo;
    int MaxTipWidth = 600;
    QColor BackGroundColor = QColor(255, 255, 225);
    // acNone and acAction: open until clicked; acTimeOut: TimeOut ms; acAutoCalc: by the length of the
    // text, never shorter than TimeOut.
    TAutoCloseMode AutoCloseMode = acTimeOut;
    int TimeOut = 5000;

    // The tail points at the middle of control's bottom edge.
    void Show(QWidget *control);
    // The tail points at the screen point (X, Y).
    void Show(int X, int Y);

    // How long the tip stays open, 0 for no time-out.
    int CloseDelay() const;
    // The width the text is laid out in: never wider than MaxTipWidth.
    int TextWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Layout();
    QRect BodyRect() const;

    QTimer *fCloseTimer;
    QPoint fTarget;
    bool fTailUp = true;
    QSize fTextSize;
    int fLayoutWidth = 0; // the text's width at the last layout (MaxTipWidth may change after it)
};
