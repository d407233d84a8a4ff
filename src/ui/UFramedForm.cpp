#include "UFramedForm.h"

#include "UConfig.h"
#include "UMouseMove.h"
#include "UTaskBar.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

// After Qt's headers: Xlib's macros (None, Bool, Status ...) would clash with names in them.
#include <X11/Xlib.h>
// Names of X events that Qt's events also use.
#undef FocusIn
#undef FocusOut
#undef KeyPress

namespace {

constexpr int FadeTimerMs = 10;
constexpr int ShadowLayerAlpha = 14;
constexpr int MoreInformationDelayMs = 300;

QLabel *Picture(QWidget *parent, const QString &file, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap(file));
    label->setGeometry(geometry);
    return label;
}

QTimer *OneShotTimer(QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(FadeTimerMs);
    return timer;
}

// An X server shows a translucent window's alpha only while a compositing manager runs, and such a manager
// owns the selection _NET_WM_CM_S<screen>.
bool X11CompositorRuns()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.constData(), False)) != None;
}

// Other window systems compose every window themselves; offscreen windows keep their alpha in the image.
bool WindowSystemBlends()
{
    return QGuiApplication::platformName() != QLatin1String("xcb") || X11CompositorRuns();
}

} // namespace

// The pictures are compiled into this static library; nothing else would make the linker keep them.
static void LoadFramePictures()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    Q_UNUSED(loaded);
}

// The mark is drawn in the orange of text, which reads on the header's grey.
TCloseMark::TCloseMark(QWidget *parent)
    : TPictureButton(TintedPicture(QPixmap(QStringLiteral(":/frame/close.png")), clAccentOrange), tr("Close"),
                     parent)
{
    setObjectName(QStringLiteral("ImClose"));
}

TFramedForm::TFramedForm(const QString &WindowName, unsigned Options, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), fOptions(Options),
      fOpacity((Options & foFade) && WindowOpacitySupported())
{
    LoadFramePictures();
    setWindowTitle(tr("Zentrio Notifier - %1").arg(WindowName));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));

    fBody = new QWidget(this);
    PaHeader = new QWidget(this);
    PaHeader->setObjectName(QStringLiteral("PaHeader"));

    LaFormTitle = new QLabel(WindowName, PaHeader);
    LaFormTitle->setObjectName(QStringLiteral("LaFormTitle"));
    LaFormTitle->setFont(PixelFont(QStringLiteral("Arial"), 13, true));
    QPalette titlePalette = LaFormTitle->palette();
    titlePalette.setColor(QPalette::WindowText, clTitleGrey);
    LaFormTitle->setPalette(titlePalette);
    LaFormTitle->move(12, 6);
    LaFormTitle->adjustSize();

    Image1 = Picture(PaHeader, QStringLiteral(":/frame/accentbar.png"), QRect(12, 23, 25, 3));
    Image1->setObjectName(QStringLiteral("Image1"));

    ImClose = nullptr;
    if (fOptions & foCloseImage) {
        ImClose = new TCloseMark(PaHeader);
        ImClose->setGeometry(0, 8, 11, 11);
        connect(ImClose, &QAbstractButton::clicked, this, &TFramedForm::ImCloseClick);
    }
    if (fOptions & foDrag) {
        MouseMove = new TMouseMove(this);
        MouseMove->Attach(PaHeader);
        MouseMove->Attach(LaFormTitle);
        connect(MouseMove, &TMouseMove::Moved, this, [this] { fUserPlaced = true; });
    }

    InTimer = OneShotTimer(this);
    OutTimer = OneShotTimer(this);
    connect(InTimer, &QTimer::timeout, this, &TFramedForm::InTimerTimer);
    connect(OutTimer, &QTimer::timeout, this, &TFramedForm::OutTimerTimer);
    if (fOpacity)
        setWindowOpacity(0.0); // fully transparent until InTimer decides
    SetShadowDrawn(WindowSystemBlends());
}

TFramedForm::~TFramedForm() = default;

QSize TFramedForm::ClientSize() const
{
    return fBody->size();
}

void TFramedForm::SetClientSize(const QSize &size)
{
    const int shadow = fShadowDrawn ? ShadowSize : 0;
    setFixedSize(size + QSize(shadow, shadow));
    fBody->setGeometry(QRect(QPoint(0, 0), size));
    PaHeader->setGeometry(0, 0, size.width(), HeaderHeight);
    if (ImClose)
        ImClose->move(size.width() - 22, 8);
}

void TFramedForm::SetShadowDrawn(bool drawn)
{
    fShadowDrawn = drawn;
    // The shadow is drawn by the window itself, outside the client area. Translucency also turns the
    // system background off, which an opaque window has again.
    setAttribute(Qt::WA_TranslucentBackground, drawn);
    setAttribute(Qt::WA_NoSystemBackground, drawn);
    SetClientSize(ClientSize());
}

void TFramedForm::SetFormTitle(const QString &title)
{
    LaFormTitle->setText(title);
    LaFormTitle->adjustSize();
}

QString TFramedForm::FormTitle() const
{
    return LaFormTitle->text();
}

QFont TFramedForm::PixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void TFramedForm::CloseAction()
{
    if (fOptions & foFade)
        OutTimer->start();
    else
        close();
}

void TFramedForm::ImCloseClick()
{
    CloseAction();
}

void TFramedForm::PlaceWindow()
{
    if (fOptions & foFade)
        SetSystrayWindowCoord(this, ClientSize());
    else
        SetScreenCenter(this);
}

bool TFramedForm::FadeInOutEnabled() const
{
    return fOpacity && fConfig && fConfig->FadeInOutEnabled();
}

void TFramedForm::InTimerTimer()
{
    InTimer->stop();
    if (FadeInOutEnabled())
        FadeIn(this);
    else if (fOpacity)
        setWindowOpacity(1.0);
}

void TFramedForm::OutTimerTimer()
{
    OutTimer->stop();
    if (FadeInOutEnabled())
        FadeOut(this);
    close();
}

void TFramedForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the desktop restored the window: it is placed already
    PutCloseMarkLast();
    if (fOptions & foFade)
        LeaveNoDefaultButton();
    if (!fUserPlaced)
        PlaceWindow();
    if (fOptions & foFade)
        InTimer->start();
    emit VisibilityChanged();
    FormShow();
}

bool TFramedForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

// The mark is made before the window's own controls, so it would come first in the Tab order and take the
// focus when the window opens. A widget that joins a window goes to the end of its focus chain, so the mark
// leaves its header and joins it again (QWidget::setTabOrder does not move a widget from the front here).
void TFramedForm::PutCloseMarkLast()
{
    if (!ImClose)
        return;
    QWidget *last = nullptr;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && w->window() == this)
            last = w;
    }
    if (last == ImClose || !last)
        return;
    QWidget *header = ImClose->parentWidget();
    const QRect place = ImClose->geometry();
    const bool hidden = ImClose->isHidden();
    ImClose->setParent(nullptr);
    ImClose->setParent(header);
    ImClose->setGeometry(place);
    ImClose->setHidden(hidden);
}

void TFramedForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        emit VisibilityChanged();
}

void TFramedForm::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const QRect client(QPoint(0, 0), ClientSize());
    if (fShadowDrawn) {
        // Layers of the shadow overlap, so it darkens towards the window.
        for (int offset = ShadowSize; offset >= 1; --offset)
            painter.fillRect(client.translated(offset, offset), QColor(0, 0, 0, ShadowLayerAlpha));
    }
    painter.fillRect(client, clWindowGrey);
    if (fOptions & foBorder) {
        painter.setPen(clBorderGrey);
        painter.drawRect(client.adjusted(0, 0, -1, -1));
    }
}

namespace {

class TReturnOpens : public QObject {
public:
    TReturnOpens(QObject *List, std::function<void()> Open) : QObject(List), fOpen(std::move(Open)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        fOpen();
        return true;
    }

private:
    std::function<void()> fOpen;
};

} // namespace

void OpenOnReturn(QAbstractItemView *List, std::function<void()> Open)
{
    List->installEventFilter(new TReturnOpens(List, std::move(Open)));
}

// A window that opens from the tray offers several commands side by side, none of them the obvious answer to
// Return: a dialog's default button would press one of them (stop time tracking, check for updates) from a
// list or a field. Return presses the button the user moved to, and nothing else.
void TFramedForm::LeaveNoDefaultButton()
{
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
}

void TFramedForm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((fOptions & foFade) && enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // A list or a field has done its own part with the key already; a check box is ticked with Space.
        auto *button = qobject_cast<QAbstractButton *>(focusWidget());
        if (button && button->isEnabled() && !qobject_cast<QCheckBox *>(button))
            button->click();
        return;
    }
    // Escape leaves a fading window the way its close mark does, so its own closing work runs too.
    if ((fOptions & foFade) && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ImCloseClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFramedForm::SetMoreInformation(QLabel *label, const QString &MoreInformation)
{
    label->setToolTip(MoreInformation);
    label->setAccessibleDescription(MoreInformation);
    label->setVisible(!MoreInformation.isEmpty());
    label->setFocusPolicy(Qt::TabFocus);
    label->removeEventFilter(this);
    label->installEventFilter(this);
    label->setProperty("ZnMoreInformation", true);
}

bool TFramedForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->property("ZnMoreInformation").toBool()) {
        // After the key that brought the focus is let go: any key released while a tooltip shows hides it.
        QPointer<QLabel> label = static_cast<QLabel *>(watched);
        QTimer::singleShot(MoreInformationDelayMs, label, [label] {
            if (label && label->hasFocus())
                QToolTip::showText(label->mapToGlobal(QPoint(0, label->height())), label->toolTip(), label);
        });
    } else if (event->type() == QEvent::FocusOut && watched->property("ZnMoreInformation").toBool()) {
        QToolTip::hideText();
    }
    return QDialog::eventFilter(watched, event);
}
