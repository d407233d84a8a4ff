/*
 * Opens the program's four main windows and shows its information balloon. Each window is made
 * once, with the window host, the first time it is asked for, and is kept in fMainWindows. Each
 * window's VisibilityChanged leads to SetMainFormVisible, which works out whether any of them is
 * visible and emits Activated only when that changes from none to some. Nothing is made before
 * SetWindowHost, so ShowWindow then only traces and emits WindowRequested.
 */
#include "UMainForm.h"
#include "ui_UMainForm.h"

#include "UAlertForm.h"
#include "ULogListForm.h"
#include "USettingsForm.h"
#include "UTodaysForm.h"
#include "UTrace.h"

namespace {

constexpr int MainFormWidth = 306;
constexpr int DefaultBalloonWidth = 600;
// Balloon.Width is used only above this: 150 gives 600, 200 gives 200.
constexpr int NarrowestBalloonWidth = 199; // widths up to this one fall back to the default

// The lines of a text, broken at CR LF, CR or LF; a final line break starts no further line.
QStringList TextLines(QString text)
{
    // CR LF becomes LF first, so it makes one break and not two. For "a\r\nb\r\n": "a\nb\n",
    // chopped to "a\nb", gives two lines; empty text gives no lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// itOK keeps whatever icon the balloon already had from its last use.
TBalloonIcon BalloonIconOf(TInformationType type, TBalloonIcon current)
{
    switch (type) {
    case itInformation:
        return bInfo;
    case itWarning:
        return bWarning;
    case itError:
        return bError;
    case itNone:
        return bNoIcon;
    case itOK:
        break;
    }
    return current;
}

struct TWindowNames {
    const char *Name;  // as WindowRequested says it
    const char *Trace; // as the trace says it
};

TWindowNames NamesOf(TMainWindow window)
{
    switch (window) {
    case TMainWindow::Today:
        return {"Today", "today's list"};
    case TMainWindow::Alerts:
        return {"Alerts", "alerts"};
    case TMainWindow::LogList:
        return {"LogList", "log list"};
    case TMainWindow::Settings:
        return {"Settings", "settings"};
    }
    // Only a value outside the four named windows gets here, with empty names.
    return {"", ""};
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TMainForm>()), fInformationBalloon(new TBalloonTip(this))
{
    ui->setupUi(this);
    resize(MainFormWidth, 0);
    fInformationBalloon->AutoCloseMode = acAutoCalc;
    fInformationBalloon->TimeOut = 5000;
    fInformationBalloon->BackGroundColor = QColor(245, 245, 245);
    fInformationBalloon->MaxTipWidth = DefaultBalloonWidth;
}

TMainForm::~TMainForm() = default;

void TMainForm::SetWindowHost(TWindowHost &Host)
{
    fHost = &Host;
}

// Form is the member itself, so it is set only once. With no host it stays null, and ShowWindow
// then shows nothing.
template <class TForm> TForm *TMainForm::MakeWindow(TForm *&Form)
{
    if (!Form && fHost) {
        Form = new TForm(*fHost, this);
        fMainWindows.append(Form);
        connect(Form, &TFramedForm::VisibilityChanged, this, &TMainForm::SetMainFormVisible);
    }
    return Form;
}

void TMainForm::ShowWindow(TMainWindow Window)
{
    const TWindowNames names = NamesOf(Window);
    qCInfo(lcTrace).noquote() << names.Trace << "window requested";
    // Emitted before the window is made, and also when it cannot be made.
    emit WindowRequested(QString::fromLatin1(names.Name));
    QWidget *window = nullptr;
    switch (Window) {
    case TMainWindow::Today:
        window = MakeWindow(fTodaysForm);
        break;
    case TMainWindow::Alerts:
        window = MakeWindow(fAlertForm);
        break;
    case TMainWindow::LogList:
        window = MakeWindow(fLogListForm);
        break;
    case TMainWindow::Settings:
        window = MakeWindow(fSettingsForm);
        break;
    }
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

void TMainForm::SetMainFormVisible()
{
    bool visible = false;
    // A deleted window reads as null through its QPointer and counts as hidden.
    for (const QPointer<QWidget> &window : fMainWindows)
        visible = visible || (window && window->isVisible());
    // The hidden main form has nothing to show on this platform: every window has its own taskbar button.
    // What remains of showing it is its activation.
    const bool becameVisible = visible && !fMainFormVisible;
    fMainFormVisible = visible;
    if (becameVisible)
        emit Activated();
}

void TMainForm::ShowInformationBalloon(const TInformationBalloon &Balloon)
{
    TBalloonTip &tip = *fInformationBalloon;
    tip.Title = Balloon.Title;
    tip.Prompt = TextLines(Balloon.Text);
    tip.BalloonIcon = BalloonIconOf(Balloon.Icon, tip.BalloonIcon);
    tip.MaxTipWidth = Balloon.Width > NarrowestBalloonWidth ? Balloon.Width : DefaultBalloonWidth;
    if (Balloon.Control)
        tip.Show(Balloon.Control);
    else
        tip.Show(Balloon.Point.x(), Balloon.Point.y());
    // Puts the default width back once Show has been called, so a later balloon that gives no
    // width of its own does not inherit this one.
    tip.MaxTipWidth = DefaultBalloonWidth;
}
