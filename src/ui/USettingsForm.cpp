/*
 * Runs the settings window. The constructor builds the tab bar, fonts, button pictures and value
 * ranges, then connects each control so that a user's change writes its setting straight into the
 * configuration or the password store. FormActivate fills every control from those while
 * fAutoFillIn is set, and every write handler checks that flag, so filling in never writes back.
 * Proxy changes set ProxySettingsChanged, which BuCloseClick reports once; done hands the stored
 * credentials and proxy to the service worker. The proxy copy button looks up the desktop's proxy
 * on a detached thread and applies the answer on the application's thread.
 */
#include "USettingsForm.h"

#include "UAutostart.h"
#include "UConfig.h"
#include "UConnectionLogic.h"
#include "UDesktopProxy.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "ULanguage.h"
#include "ULocaleOverride.h"
#include "UOwnerDraw.h"
#include "UPasswordStore.h"
#include "UServiceWorker.h"
#include "USignalSound.h"
#include "UTaskBar.h"
#include "UTrace.h"
#include "UWindowHost.h"

#include "ui_USettingsForm.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTabBar>
#include <QUrl>

#include <thread>

namespace {

// The client area in pixels, set once; the layout's own size is not used.
constexpr QSize SettingsClientSize(297, 632);
// Only the height counts here; the width of 0 is set together with it in the same size hint.
constexpr int LanguageItemHeight = 15;
const char *const AutostartName = "ZentrioNotifier";

// When set, this replaces QFileDialog in the signal pickers; when empty, the standard dialog is
// used.
TSettingsForm::TOpenSoundDialog gOpenSoundDialog;

// Leading and trailing blanks and control characters go, as a typed value never means them.
QString Trimmed(const QString &text)
{
    // Code points up to 0x20 cover the control characters and the space, and isSpace adds the
    // other Unicode blanks; "\t bob \n" becomes "bob".
    const auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.isSpace(); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    // The end > begin bound stops an all-blank text from being scanned twice, and such a text
    // yields an empty string.
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QFont MonospacedFont(int pixels)
{
    QFont font = TFramedForm::PixelFont(QStringLiteral("Courier New"), pixels);
    // The TypeWriter hint lets font matching pick another monospaced face where Courier New is
    // missing.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The pictures of the small buttons, 13 x 13, in the grey of the window's texts.
QIcon ButtonPicture(void (*draw)(QPainter &))
{
    QPixmap picture(13, 13);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every picture starts with this pen; a draw function may replace the pen or set a brush.
    painter.setPen(QPen(clTitleGrey, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(painter);
    return QIcon(picture);
}

void DrawFolder(QPainter &p)
{
    p.setBrush(QColor(250, 214, 120));
    p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(5, 3), QPointF(6.5, 4.5), QPointF(12, 4.5),
                             QPointF(12, 11), QPointF(1, 11)}));
}

void DrawPlay(QPainter &p)
{
    // The play triangle is filled only, with no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(11.5, 6.5), QPointF(3, 11.5)}));
}

void DrawCross(QPainter &p)
{
    p.setPen(QPen(clAccentOrange, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(10, 10));
    p.drawLine(QPointF(10, 3), QPointF(3, 10));
}

void DrawCopy(QPainter &p)
{
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 7, 8));
    p.drawRect(QRectF(4.5, 3.5, 7, 8));
}

} // namespace

TSettingsForm::TSettingsForm(TWindowHost &Host, QWidget *parent)
    : TFramedForm(tr("Settings"), FadingWindowOptions, parent), fHost(Host),
      ui(std::make_unique<Ui::TSettingsForm>())
{
    ui->setupUi(Body());
    SetClientSize(SettingsClientSize);
    SetConfig(fHost.Config);

    DtsSettings = new QTabBar(Body());
    DtsSettings->setObjectName(QStringLiteral("DtsSettings"));
    DtsSettings->setAccessibleName(tr("Settings pages"));
    // The position and size are fixed pixels within the body.
    DtsSettings->setGeometry(24, 46, 249, 21);
    DtsSettings->setFont(PixelFont(QStringLiteral("Tahoma"), 12));
    DtsSettings->setDrawBase(false);
    DtsSettings->setExpanding(false);
    DtsSettings->addTab(tr(" Base settings "));
    DtsSettings->addTab(tr(" Communication "));
    connect(DtsSettings, &QTabBar::currentChanged, this, &TSettingsForm::DtsSettingsChange);
    // The first addTab ran before the connection and so reached no handler; this call shows only
    // the base page at the start.
    DtsSettingsChange(0);

    // Group captions: orange labels over the groups' top-left corners, the switch of a group inside them.
    for (QLabel *caption :
         {ui->LaAlertListener, ui->LaLogCheck, ui->LaAuthentication, ui->LaProxy, ui->LaUpgrade}) {
        caption->setFont(PixelFont(QStringLiteral("Tahoma"), 11, true));
        SetTextColour(caption, clAccentOrange);
        // adjustSize makes each label fit its bold text.
        caption->adjustSize();
    }
    for (QLabel *caption : {ui->LaAlertListener, ui->LaLogCheck, ui->LaProxy}) {
        caption->setCursor(Qt::PointingHandCursor);
        // The filter makes a click on these three captions toggle their group's switch (see
        // eventFilter).
        caption->installEventFilter(this);
    }
    // The switches are raised so that they are drawn above the captions they sit in and still take
    // clicks.
    ui->ChbAlertCheck->raise();
    ui->ChbLogCheck->raise();
    ui->ChbProxy->raise();
    ui->ImIco->raise();

    for (QLineEdit *signal : {ui->EdAlertSignal, ui->EdLogSignal})
        signal->setFont(MonospacedFont(11));
    ui->LaCurrentVersion->setFont(MonospacedFont(12));
    ui->LaVersion->setFont(MonospacedFont(12));
    SetTextColour(ui->LaVersion, clQuietGrey);
    ui->LaVersion->setText(tr("ver") + QLatin1Char(' ') + ProgramVersionText());
    // A screen reader hears the version itself, not only what the label is.
    ui->LaVersion->setAccessibleName(tr("Program version") + QStringLiteral(": ") + ProgramVersionText());
    ui->LaCurrentVersion->setText(tr("Current version") + QStringLiteral(": ") + ProgramVersionText());
    ui->LaCurrentVersion->setAccessibleName(ui->LaCurrentVersion->text());

    QComboBox *language = ui->CobLanguage;
    // The combo box is the delegate's parent, so the delegate goes with it.
    language->setItemDelegate(new TComboBoxDelegate(language));
    // Only the items already in the box get the row height; any added later keep the default.
    for (int i = 0; i < language->count(); ++i)
        language->setItemData(i, QSize(0, LanguageItemHeight), Qt::SizeHintRole);

    ui->BuSelectAlertSignal->setIcon(ButtonPicture(DrawFolder));
    ui->BuSelectLogSignal->setIcon(ButtonPicture(DrawFolder));
    ui->BuTestAlertSignal->setIcon(ButtonPicture(DrawPlay));
    ui->BuTestLogSignal->setIcon(ButtonPicture(DrawPlay));
    ui->BuDeleteAlertSignal->setIcon(ButtonPicture(DrawCross));
    ui->BuDeleteLogSignal->setIcon(ButtonPicture(DrawCross));
    ui->BuCopyProxySettings->setIcon(ButtonPicture(DrawCopy));

    // What each control writes.
    connect(ui->ChbAlertCheck, &QCheckBox::toggled, this, &TSettingsForm::ChbAlertCheckClick);
    connect(ui->ChbLogCheck, &QCheckBox::toggled, this, &TSettingsForm::ChbLogCheckClick);
    connect(ui->ChbProxy, &QCheckBox::toggled, this, &TSettingsForm::ChbProxyClick);
    connect(ui->ChbProxyAuth, &QCheckBox::toggled, this, &TSettingsForm::ChbProxyAuthClick);
    connect(ui->ChbStartWithWindows, &QCheckBox::toggled, this, &TSettingsForm::ChbStartWithWindowsClick);
    WriteOnChange(ui->ChbShowLogWindowOnEvent, &TConfig::SetShowLogWindowOnEvent);
    WriteOnChange(ui->ChbAlertOnScreenCenter, &TConfig::SetAlertOnScreenCenter);
    WriteOnChange(ui->ChbSingleClick, &TConfig::SetSystraySingleClick);
    WriteOnChange(ui->ChbFadeInFadeOut, &TConfig::SetFadeInOutEnabled);
    WriteOnChange(ui->ChbTimeTracking, &TConfig::SetTimeTrackingEnabled);
    WriteOnChange(ui->ChbAwayQuestion, &TConfig::SetAwayQuestionEnabled);
    // This second handler on the same box runs after the write made above, because connections run
    // in the order they were made, so the host already sees the new setting.
    connect(ui->ChbAwayQuestion, &QCheckBox::toggled, this, [this](bool checked) {
        ui->SpeAwayMinutes->setEnabled(checked);
        // The warning shows only for a user's check, never while filling in, and only when
        // ApplyAwayQuestion returns false.
        if (!fAutoFillIn && !fHost.ApplyAwayQuestion() && checked)
            fHost.BalloonAtControl(
                tr("Time away"),
                tr("Neither the idle time nor the screen lock can be read on this desktop, so "
                   "the question after a time away stays off."),
                ui->ChbAwayQuestion, itWarning);
    });
    WriteOnChange(ui->EdUsername, &TConfig::SetUsername);
    WriteOnChange(ui->EdProxyUsername, &TConfig::SetProxyUsername);
    WriteOnChange(ui->EdProxyServer, &TConfig::SetProxyServer);
    // The passwords are kept under the names above: they follow a change of those.
    for (QLineEdit *names : {ui->EdUsername, ui->EdProxyUsername, ui->EdProxyServer})
        connect(names, &QLineEdit::textChanged, this, [this] {
            if (!fAutoFillIn)
                fHost.Passwords->KeysChanged();
        });
    // Passwords go to the password store, trimmed, and never to the configuration.
    connect(ui->EdPassword, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!fAutoFillIn)
            fHost.Passwords->SetPassword(Trimmed(text));
    });
    connect(ui->EdProxyPassword, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!fAutoFillIn)
            fHost.Passwords->SetProxyPassword(Trimmed(text));
    });
    connect(ui->EdProxyServer, &QLineEdit::textChanged, this, &TSettingsForm::EdProxyServerChange);
    // The bounds are the settings' own, so the box offers what the program takes.
    ui->SpeAlertCheckInterval->setRange(TConfig::CheckIntervalRange.Min, TConfig::CheckIntervalRange.Max);
    ui->SpeLogCheckInterval->setRange(TConfig::CheckIntervalRange.Min, TConfig::CheckIntervalRange.Max);
    ui->SpeAlertBefore->setRange(TConfig::AlertBeforeRange.Min, TConfig::AlertBeforeRange.Max);
    ui->SpeAwayMinutes->setRange(TConfig::AwayQuestionMinutesRange.Min,
                                 TConfig::AwayQuestionMinutesRange.Max);
    WriteOnChange(ui->SpeAlertCheckInterval, &TConfig::SetAlertCheckInterval);
    WriteOnChange(ui->SpeAlertBefore, &TConfig::SetAlertBefore);
    WriteOnChange(ui->SpeLogCheckInterval, &TConfig::SetLogCheckInterval);
    WriteOnChange(ui->SpeAwayMinutes, &TConfig::SetAwayQuestionMinutes);
    WriteOnChange(ui->SpeProxyPort, &TConfig::SetProxyPort);
    // The port also marks the proxy as changed, in addition to the write above.
    connect(ui->SpeProxyPort, &QSpinBox::valueChanged, this, &TSettingsForm::SpeProxyPortChange);
    connect(ui->CobLanguage, &QComboBox::currentIndexChanged, this, &TSettingsForm::CobLanguageChange);

    WireSignal(ui->EdAlertSignal, ui->BuSelectAlertSignal, ui->BuTestAlertSignal, ui->BuDeleteAlertSignal,
               tr("Select alert signal"), &TConfig::AlertSignal, &TConfig::SetAlertSignal);
    WireSignal(ui->EdLogSignal, ui->BuSelectLogSignal, ui->BuTestLogSignal, ui->BuDeleteLogSignal,
               tr("Select new log signal"), &TConfig::LogSignal, &TConfig::SetLogSignal);

    connect(ui->BuCopyProxySettings, &QToolButton::clicked, this, &TSettingsForm::BuCopyProxySettingsClick);
    connect(ui->BuUpgrade, &QPushButton::clicked, this, &TSettingsForm::BuUpgradeClick);
    connect(ui->BuClose, &QPushButton::clicked, this, &TSettingsForm::BuCloseClick);
}

TSettingsForm::~TSettingsForm() = default;

// The dialog is held in a namespace-wide variable, so it applies to every settings window.
void TSettingsForm::SetOpenSoundDialog(TOpenSoundDialog Dialog)
{
    gOpenSoundDialog = std::move(Dialog);
}

TConfig &TSettingsForm::Config() const
{
    return *fHost.Config;
}

void TSettingsForm::WriteOnChange(QCheckBox *box, void (TConfig::*set)(bool))
{
    connect(box, &QCheckBox::toggled, this, [this, set](bool checked) {
        if (!fAutoFillIn)
            (Config().*set)(checked);
    });
}

void TSettingsForm::WriteOnChange(QLineEdit *edit, void (TConfig::*set)(const QString &))
{
    connect(edit, &QLineEdit::textChanged, this, [this, set](const QString &text) {
        if (!fAutoFillIn)
            (Config().*set)(Trimmed(text));
    });
}

void TSettingsForm::WriteOnChange(QSpinBox *spin, void (TConfig::*set)(int))
{
    connect(spin, &QSpinBox::valueChanged, this, [this, set](int value) {
        if (!fAutoFillIn)
            (Config().*set)(value);
    });
}

// Connects one sound edit and its three buttons to one setting through get and set; the edit shows
// only what ShowSignal puts there.
void TSettingsForm::WireSignal(QLineEdit *edit, QToolButton *select, QToolButton *test, QToolButton *remove,
                               const QString &dialogTitle, QString (TConfig::*get)() const,
                               void (TConfig::*set)(const QString &))
{
    // Each change of the text decides again whether test and delete may be used.
    connect(edit, &QLineEdit::textChanged, this, &TSettingsForm::UpdateSignalButtons);
    connect(select, &QToolButton::clicked, this, [this, edit, dialogTitle, get, set] {
        const QString current = (Config().*get)();
        // The dialog starts at the stored path, and the filter offers only .wav files.
        const QString path = gOpenSoundDialog ? gOpenSoundDialog(this, dialogTitle, current)
                                              : QFileDialog::getOpenFileName(this, dialogTitle, current,
                                                                             tr("Sound files (*.wav)"));
        // A cancelled dialog gives an empty path, and the stored setting stays.
        if (path.isEmpty())
            return;
        (Config().*set)(path);
        ShowSignal(edit, path);
    });
    // The test plays the stored setting, not the text of the edit.
    connect(test, &QToolButton::clicked, this, [this, get] { PlaySignalSound((Config().*get)()); });
    connect(remove, &QToolButton::clicked, this, [this, edit, remove, set] {
        (Config().*set)(QString());
        ShowSignal(edit, QString());
        // When the edit was already empty, setText is skipped and no textChanged reaches
        // UpdateSignalButtons, so the button is disabled here as well.
        remove->setEnabled(false);
    });
}

// The edit shows the file's name, its hint the whole path.
void TSettingsForm::ShowSignal(QLineEdit *edit, const QString &path)
{
    // A path such as "C:/s/bell.wav" shows as "bell.wav"; an empty path clears both the text and
    // the hint.
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    // setText runs only on a difference, so an unchanged name sends no textChanged.
    if (edit->text() != name)
        edit->setText(name);
    edit->setToolTip(path);
}

void TSettingsForm::UpdateSignalButtons()
{
    // Test and delete work only when the group is switched on and its edit shows a name.
    const bool alert = ui->ChbAlertCheck->isChecked() && !Trimmed(ui->EdAlertSignal->text()).isEmpty();
    ui->BuDeleteAlertSignal->setEnabled(alert);
    ui->BuTestAlertSignal->setEnabled(alert);
    const bool log = ui->ChbLogCheck->isChecked() && !Trimmed(ui->EdLogSignal->text()).isEmpty();
    ui->BuDeleteLogSignal->setEnabled(log);
    ui->BuTestLogSignal->setEnabled(log);
}

void TSettingsForm::showEvent(QShowEvent *event)
{
    // Filled before it is seen, also where the desktop does not make it the active window.
    if (!event->spontaneous())
        FormActivate();
    TFramedForm::showEvent(event);
}

bool TSettingsForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release of the left button counts; presses and other buttons go on to the base
    // class.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A click on a group's caption is a click on the group's switch.
        QCheckBox *box = watched == ui->LaAlertListener ? ui->ChbAlertCheck
                         : watched == ui->LaLogCheck    ? ui->ChbLogCheck
                         : watched == ui->LaProxy       ? ui->ChbProxy
                                                        : nullptr;
        if (box) {
            // click() toggles the box and emits toggled as a user's click would, so the setting is
            // written.
            box->click();
            // Returning true keeps the label from handling the click itself.
            return true;
        }
    }
    return TFramedForm::eventFilter(watched, event);
}

void TSettingsForm::FormActivate()
{
    // The flag covers the whole fill, and the scope guard clears it on every way out.
    fAutoFillIn = true;
    const auto fillIn = qScopeGuard([this] { fAutoFillIn = false; });
    const TConfig &config = Config();
    // Writing only a different text keeps unchanged edits from sending textChanged.
    const auto setText = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    // The switch handlers enable or disable their controls even during the fill, but only when
    // setChecked actually changes the box.
    ui->ChbLogCheck->setChecked(config.LogCheckEnabled());
    ui->SpeLogCheckInterval->setValue(config.LogCheckInterval());
    setText(ui->EdUsername, config.Username());
    setText(ui->EdPassword, fHost.Passwords->Password());
    ui->ChbSingleClick->setChecked(config.SystraySingleClick());
    ui->SpeAlertCheckInterval->setValue(config.AlertCheckInterval());
    ui->ChbAlertCheck->setChecked(config.AlertEnabled());
    ui->SpeAlertBefore->setValue(config.AlertBefore());
    ShowSignal(ui->EdAlertSignal, config.AlertSignal());
    ui->ChbAlertOnScreenCenter->setChecked(config.AlertOnScreenCenter());
    ui->ChbFadeInFadeOut->setChecked(config.FadeInOutEnabled());
    ui->ChbShowLogWindowOnEvent->setChecked(config.ShowLogWindowOnEvent());
    ui->ChbStartWithWindows->setChecked(config.StartWithWindows());
    ui->ChbProxy->setChecked(config.ProxyEnabled());
    setText(ui->EdProxyServer, config.ProxyServer());
    ui->SpeProxyPort->setValue(config.ProxyPort());
    ui->ChbProxyAuth->setChecked(config.ProxyAuth());
    setText(ui->EdProxyUsername, config.ProxyUsername());
    setText(ui->EdProxyPassword, fHost.Passwords->ProxyPassword());
    ShowSignal(ui->EdLogSignal, config.LogSignal());
    // CobLanguageChange ignores this index because fAutoFillIn is set.
    ui->CobLanguage->setCurrentIndex(config.Language());
    ui->ChbTimeTracking->setChecked(config.TimeTrackingEnabled());
    ui->ChbAwayQuestion->setChecked(config.AwayQuestionEnabled());
    ui->SpeAwayMinutes->setValue(config.AwayQuestionMinutes());
    // Set directly, because toggled does not fire when the box already held this value.
    ui->SpeAwayMinutes->setEnabled(config.AwayQuestionEnabled());
    // This runs last, after both switches and both signal edits have their values.
    UpdateSignalButtons();
}

void TSettingsForm::DtsSettingsChange(int index)
{
    // The pages are swapped by visibility: tab 0 shows the base page, and tab 1 the communication
    // page.
    ui->PaBaseSettings->setVisible(index == 0);
    ui->PaCommunicationSettings->setVisible(index == 1);
}

void TSettingsForm::ChbAlertCheckClick(bool checked)
{
    for (QWidget *control :
         {static_cast<QWidget *>(ui->LaAlertBefore), static_cast<QWidget *>(ui->SpeAlertBefore),
          static_cast<QWidget *>(ui->LaAlertCheckInterval), static_cast<QWidget *>(ui->SpeAlertCheckInterval),
          static_cast<QWidget *>(ui->LaAlertSignal), static_cast<QWidget *>(ui->EdAlertSignal),
          static_cast<QWidget *>(ui->BuSelectAlertSignal)})
        control->setEnabled(checked);
    // The buttons follow the switch during the fill as well; only the writes below are skipped.
    UpdateSignalButtons();
    if (fAutoFillIn)
        return;
    Config().SetAlertEnabled(checked);
    // The host is told only of a user's change; during the fill it keeps its own state.
    fHost.SetAlertCheckEnabled(checked);
}

// The log watcher's timer follows the setting when the shell next applies it.
void TSettingsForm::ChbLogCheckClick(bool checked)
{
    for (QWidget *control :
         {static_cast<QWidget *>(ui->LaInterval), static_cast<QWidget *>(ui->SpeLogCheckInterval),
          static_cast<QWidget *>(ui->ChbShowLogWindowOnEvent), static_cast<QWidget *>(ui->LaLogSignal),
          static_cast<QWidget *>(ui->EdLogSignal), static_cast<QWidget *>(ui->BuSelectLogSignal)})
        control->setEnabled(checked);
    UpdateSignalButtons();
    if (!fAutoFillIn)
        Config().SetLogCheckEnabled(checked);
}

void TSettingsForm::MarkProxyChanged()
{
    // A value put in by the fill does not count as a change.
    if (!fAutoFillIn)
        ProxySettingsChanged = true;
}

void TSettingsForm::ChbProxyClick(bool checked)
{
    for (QWidget *control :
         {static_cast<QWidget *>(ui->LaProxyServer), static_cast<QWidget *>(ui->EdProxyServer),
          static_cast<QWidget *>(ui->LaProxyPort), static_cast<QWidget *>(ui->SpeProxyPort)})
        control->setEnabled(checked);
    // MarkProxyChanged checks fAutoFillIn itself.
    MarkProxyChanged();
    if (!fAutoFillIn)
        Config().SetProxyEnabled(checked);
}

void TSettingsForm::ChbProxyAuthClick(bool checked)
{
    for (QWidget *control :
         {static_cast<QWidget *>(ui->LaProxyUsername), static_cast<QWidget *>(ui->EdProxyUsername),
          static_cast<QWidget *>(ui->LaProxyPassword), static_cast<QWidget *>(ui->EdProxyPassword)})
        control->setEnabled(checked);
    if (!fAutoFillIn)
        Config().SetProxyAuth(checked);
}

void TSettingsForm::ChbStartWithWindowsClick(bool checked)
{
    // The autostart entry is written only for a user's change, never for the fill.
    if (fAutoFillIn)
        return;
    Config().SetStartWithWindows(checked);
    // On failure the setting stays stored; the only trace is the entry's path in the log.
    if (!WriteAutorunValue(QString::fromLatin1(AutostartName), QCoreApplication::applicationFilePath(),
                           checked))
        qCInfo(lcTrace).noquote() << "autostart entry could not be changed:"
                                  << AutostartEntryPath(QString::fromLatin1(AutostartName));
}

void TSettingsForm::EdProxyServerChange(const QString &)
{
    MarkProxyChanged();
}

void TSettingsForm::SpeProxyPortChange(int)
{
    MarkProxyChanged();
}

void TSettingsForm::CobLanguageChange(int index)
{
    // The index is -1 when the combo has no current item, and nothing is written then.
    if (fAutoFillIn || index < 0)
        return;
    Config().SetLanguage(index);
    // The new language takes effect only after a restart, which the balloon says.
    WriteLocaleOverride(QCoreApplication::applicationFilePath(), OverrideCodeForLanguageIndex(index));
    fHost.BalloonAtControl(tr("Information"), tr("Changing language settings requires program restart!"),
                           ui->CobLanguage, itInformation);
}

// The desktop may name its proxy through a configuration it fetches (a PAC file), so the lookup runs off the
// window thread. The button stays busy until the answer, which is dropped when the window has gone; a lookup
// that never ends is left behind with the program.
void TSettingsForm::BuCopyProxySettingsClick()
{
    // A second click during a lookup is ignored.
    if (fProxyLookup.Busy())
        return;
    fProxyLookup.Begin(ui->BuCopyProxySettings);
    const QUrl url(Config().ServiceURL());
    // The QPointer becomes null when the window is destroyed; it is checked only on the
    // application's thread.
    QPointer<TSettingsForm> window(this);
    // The thread holds only copies of the address and the pointer; it never touches the window.
    std::thread([url, window] {
        const std::optional<TDesktopProxy> proxy = DesktopProxy(url);
        // Without an application object left, the answer is dropped.
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, [window, proxy] {
                if (window)
                    window->ApplyDesktopProxy(proxy);
            });
    }).detach();
}

// The controls change as a user's edit would, so each writes its setting and marks the proxy changed.
void TSettingsForm::ApplyDesktopProxy(const std::optional<TDesktopProxy> &proxy)
{
    // The button is freed whether or not a proxy was found.
    fProxyLookup.End();
    if (proxy) {
        ui->EdProxyServer->setText(proxy->Host);
        // The port is optional; without one only the server changes.
        if (proxy->Port)
            ui->SpeProxyPort->setValue(*proxy->Port);
    }
    // Finding no proxy switches the proxy off; through ChbProxyClick, both outcomes write the
    // setting and mark the proxy changed.
    ui->ChbProxy->setChecked(proxy.has_value());
}

void TSettingsForm::BuUpgradeClick()
{
    // A click while the button is busy is ignored.
    if (fBusy.Busy())
        return;
    fBusy.Begin(ui->BuUpgrade);
    // The guard frees the button on every way out; the explicit End calls before each message free
    // it while the message is shown.
    const auto notBusy = qScopeGuard([this] { fBusy.End(); });
    if (!fHost.CheckForUpgrade(true)) {
        fBusy.End();
        // A failed check has shown its error already, and a declined download is ending the program.
        if (fHost.UpgradeFoundNoNewerVersion())
            ShowMessage(mtInformation, tr("No more recent version of the program on the Internet"));
        return;
    }
    // A download that fails shows its reason and leaves the program running.
    if (!fHost.DoUpgrade(false)) {
        fBusy.End();
        ShowMessage(mtError, tr("Zentrio Notifier update failed, the program will not start!"),
                    fHost.UpgradeFailureReason());
    }
}

void TSettingsForm::ImCloseClick()
{
    BuCloseClick();
}

void TSettingsForm::BuCloseClick()
{
    // The notice comes once per round of changes, because the flag is cleared here.
    if (ProxySettingsChanged) {
        ProxySettingsChanged = false;
        ShowMessage(mtInformation, tr("Changing proxy settings requires program restart!"));
    }
    CloseAction();
}

void TSettingsForm::done(int r)
{
    // FormClose runs only for a visible window, so done on a hidden one does not hand the settings
    // over a second time.
    if (isVisible())
        FormClose();
    TFramedForm::done(r);
}

// The service worker takes the stored credentials and proxy, changed or not; nothing is sent now.
void TSettingsForm::FormClose()
{
    const TConfig &config = Config();
    TServiceWorker *worker = fHost.ServiceWorker;
    // The values come from the configuration and the password store, not from the edits.
    worker->RefreshAuthentication(config.Username(), fHost.Passwords->Password(), config.ServiceURL());
    worker->SetProxy(ProxyText(config.ProxyEnabled(), config.ProxyServer(), config.ProxyPort()));
}
