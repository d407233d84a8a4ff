#pragma once
// The settings window: every user-facing setting on two tabs. There is no OK or Cancel: each change of a
// control is in the settings file at once, and a few act at once too (the alert watcher's timer, the
// autostart entry, the language override). Closing tells of a proxy change that needs a restart and hands the
// stored credentials and proxy to the service worker.

#include "UBusyCommand.h"
#include "UDesktopProxy.h"
#include "UFramedForm.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TSettingsForm;
}

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabBar;
class QToolButton;
class TConfig;

struct TWindowHost;

class TSettingsForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TSettingsForm(TWindowHost &Host, QWidget *parent = nullptr);
    ~TSettingsForm() override;

    // Picks a sound file: the dialog's title and the file chosen so far; the chosen path, empty when the user
    // cancelled.
    using TOpenSoundDialog =
        std::function<QString(QWidget *Parent, const QString &Title, const QString &Current)>;
    // An empty function stands for the file dialog of the platform (tests put their own in its place).
    static void SetOpenSoundDialog(TOpenSoundDialog Dialog);

    // The user changed a proxy control since the window last closed through its close button.
    bool ProxySettingsChanged = false;

    QTabBar *DtsSettings;

public slots:
    // Every way of closing ends here.
    void done(int r) override;

protected:
    void ImCloseClick() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWindowHost &fHost;
    TConfig &Config() const;
    // Loads the controls from the settings; nothing is written meanwhile.
    void FormActivate() override;
    void FormClose();
    void BuCloseClick();
    void DtsSettingsChange(int index);

    void ChbAlertCheckClick(bool checked);
    void ChbLogCheckClick(bool checked);
    void ChbProxyClick(bool checked);
    void ChbProxyAuthClick(bool checked);
    void ChbStartWithWindowsClick(bool checked);
    void EdProxyServerChange(const QString &text);
    void SpeProxyPortChange(int value);
    void CobLanguageChange(int index);
    void BuCopyProxySettingsClick();
    void ApplyDesktopProxy(const std::optional<TDesktopProxy> &proxy);
    void BuUpgradeClick();
    // The delete and test buttons of a signal group follow its box and its file.
    void UpdateSignalButtons();

    // A check box, edit or spin box whose change writes one setting (edits write their trimmed text).
    void WriteOnChange(QCheckBox *box, void (TConfig::*set)(bool));
    void WriteOnChange(QLineEdit *edit, void (TConfig::*set)(const QString &));
    void WriteOnChange(QSpinBox *spin, void (TConfig::*set)(int));
    // The select, test and delete buttons of one signal.
    void WireSignal(QLineEdit *edit, QToolButton *select, QToolButton *test, QToolButton *remove,
                    const QString &dialogTitle, QString (TConfig::*get)() const,
                    void (TConfig::*set)(const QString &));
    void ShowSignal(QLineEdit *edit, const QString &path);
    // The proxy controls were changed by the user (not while the window fills them).
    void MarkProxyChanged();

    std::unique_ptr<Ui::TSettingsForm> ui;
    bool fAutoFillIn = false;
    TBusyCommand fBusy;        // "Check updates", while the upgrade service is asked
    TBusyCommand fProxyLookup; // the copy of the desktop's proxy, while the desktop is asked
};
