/*
 * Shows a frameless tool-tip window with a bold title, prompt lines and an optional standard icon,
 * plus a tail pointing at a screen point. Show records the target, then Layout measures the text
 * and places the window below or above the point, inside the screen. paintEvent draws the body and
 * tail from that target and the width Layout measured in (fLayoutWidth). A single-shot timer hides
 * the tip after CloseDelay, and a mouse press hides it at once.
 */
#include "UBalloonTip.h"

#include "UTrace.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int Padding = 8;
constexpr int IconSize = 16;
constexpr int IconGap = 6;
constexpr int TailHeight = 10;
constexpr int TailInset = 20; // the tail's tip, from the body's left edge
// Reading time per character of title and prompt in acAutoCalc mode, capped by LongestAutoDelay.
constexpr int MsPerCharacter = 80;
constexpr int LongestAutoDelay = 30000;

// Used for both measuring and painting, so the measured size matches what is drawn.
QFont TitleFont(const QFont &base)
{
    QFont font(base);
    font.setBold(true);
    return font;
}
} // namespace

TBalloonTip::TBalloonTip(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), fCloseTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("InformationBalloon"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the tip leaves keyboard focus where the user had it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    fCloseTimer->setSingleShot(true);
    connect(fCloseTimer, &QTimer::timeout, this, &QWidget::hide);
}

// Milliseconds until the tip hides itself; 0 means it stays until clicked. Example for acAutoCalc:
// a 10-character title and 40 prompt characters give 50 × 80 = 4000 ms, raised to TimeOut if
// TimeOut is longer.
int TBalloonTip::CloseDelay() const
{
    switch (AutoCloseMode) {
    case acTimeOut:
        return TimeOut;
    case acAutoCalc: {
        // Joined without separators, so only the characters themselves count.
        const qsizetype characters = Title.size() + Prompt.join(QString()).size();
        const int reading =
            static_cast<int>(std::min<qsizetype>(characters * MsPerCharacter, LongestAutoDelay));
        return std::max(TimeOut, reading);
    }
    case acNone:
    case acAction:
        break;
    }
    return 0;
}

int TBalloonTip::TextWidth() const
{
    const int iconSpace = BalloonIcon == bNoIcon ? 0 : IconSize + IconGap;
    // At least 1, so a small MaxTipWidth never gives a zero or negative wrap width.
    return std::max(1, MaxTipWidth - 2 * Padding - iconSpace);
}

void TBalloonTip::Show(QWidget *control)
{
    // The tail points at the bottom centre of the control; with no control it points at the screen
    // origin.
    const QPoint anchor =
        control ? control->mapToGlobal(QPoint(control->width() / 2, control->height())) : QPoint(0, 0);
    Show(anchor.x(), anchor.y());
}

void TBalloonTip::Show(int X, int Y)
{
    fTarget = QPoint(X, Y);
    Layout();
    qCInfo(lcTrace).noquote() << "balloon tip:" << Title << "|" << Prompt.join(QStringLiteral(" / "));
    show();
    raise();
    update();
    if (const int delay = CloseDelay(); delay > 0)
        fCloseTimer->start(delay);
    else
        fCloseTimer->stop();
}

void TBalloonTip::Layout()
{
    const int textWidth = TextWidth();
    fLayoutWidth = textWidth;
    // The very tall bound means only the width makes the text wrap.
    const QRect bound(0, 0, textWidth, 100000);
    const QFontMetrics titleMetrics(TitleFont(font()));
    const QFontMetrics textMetrics(font());
    const QRect title = titleMetrics.boundingRect(bound, Qt::TextWordWrap, Title);
    const QRect text = textMetrics.boundingRect(bound, Qt::TextWordWrap, Prompt.join(QLatin1Char('\n')));
    fTextSize = QSize(std::max(title.width(), text.width()), title.height() + Padding / 2 + text.height());

    // Text that has to wrap takes the whole width; shorter text makes the tip only as wide as its longest
    // line.
    int natural = titleMetrics.horizontalAdvance(Title);
    for (const QString &line : Prompt)
        natural = std::max(natural, textMetrics.horizontalAdvance(line));
    const int iconSpace = BalloonIcon == bNoIcon ? 0 : IconSize + IconGap;
    const int width = std::min(MaxTipWidth, natural + iconSpace + 2 * Padding);
    const int bodyHeight = std::max(fTextSize.height(), IconSize) + 2 * Padding;
    const QScreen *screen = QGuiApplication::screenAt(fTarget);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A fallback area is used when no screen is found at all.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);

    // Below the point when it fits, else above it; kept inside the screen sideways.
    fTailUp = fTarget.y() + TailHeight + bodyHeight <= area.bottom() + 1;
    const int left =
        std::clamp(fTarget.x() - TailInset, area.left(), std::max(area.left(), area.right() + 1 - width));
    const int top = fTailUp ? fTarget.y() : fTarget.y() - TailHeight - bodyHeight;
    setGeometry(left, top, width, bodyHeight + TailHeight);
}

QRect TBalloonTip::BodyRect() const
{
    return fTailUp ? QRect(0, TailHeight, width(), height() - TailHeight)
                   : QRect(0, 0, width(), height() - TailHeight);
}

void TBalloonTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel inset puts the 1-pixel outline on pixel centres, so it is drawn sharp and not
    // clipped.
    const QRectF body = QRectF(BodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The tail's x in window coordinates, kept 8 pixels inside the sides so it never leaves the
    // rounded body.
    const double tipX = std::clamp(fTarget.x() - x(), 8, width() - 8) + 0.5;
    QPainterPath shape;
    shape.addRoundedRect(body, 6, 6);
    QPainterPath tail;
    if (fTailUp)
        tail.addPolygon(QPolygonF(
            {QPointF(tipX, 0.5), QPointF(tipX + 12, body.top() + 1), QPointF(tipX, body.top() + 1)}));
    else
        tail.addPolygon(QPolygonF({QPointF(tipX, height() - 0.5), QPointF(tipX + 12, body.bottom() - 1),
                                   QPointF(tipX, body.bottom() - 1)}));
    // The union gives one outline with no seam line between body and tail.
    shape = shape.united(tail);
    p.setPen(QColor(118, 118, 118));
    p.setBrush(BackGroundColor);
    p.drawPath(shape);

    int textLeft = BodyRect().left() + Padding;
    const int top = BodyRect().top() + Padding;
    // Indexed by BalloonIcon, so the order must follow that enumeration's values.
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_CustomBase, QStyle::SP_MessageBoxInformation,
                                                   QStyle::SP_MessageBoxWarning,
                                                   QStyle::SP_MessageBoxCritical};
    if (BalloonIcon != bNoIcon) {
        style()->standardIcon(icons[BalloonIcon]).paint(&p, QRect(textLeft, top, IconSize, IconSize));
        textLeft += IconSize + IconGap;
    }
    // Wrapped in the width the size was measured in: the tip's own width holds the text's advance rounded,
    // which can be a fraction short of it and would wrap a line more than there is room for.
    const int textWidth = fLayoutWidth;
    p.setPen(Qt::black);
    p.setFont(TitleFont(font()));
    const QRect titleRect = p.boundingRect(QRect(textLeft, top, textWidth, 100000), Qt::TextWordWrap, Title);
    p.drawText(titleRect, Qt::TextWordWrap, Title);
    p.setFont(font());
    // The prompt starts half a padding below the title, the same gap Layout measured.
    p.drawText(QRect(textLeft, titleRect.bottom() + 1 + Padding / 2, textWidth, 100000), Qt::TextWordWrap,
               Prompt.join(QLatin1Char('\n')));
}

void TBalloonTip::mousePressEvent(QMouseEvent *event)
{
    // The press stops here, and the timer is stopped so it cannot fire on the already hidden tip.
    event->accept();
    fCloseTimer->stop();
    hide();
}
