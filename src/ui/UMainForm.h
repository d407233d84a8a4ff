#pragma once
// The hidden main form: the parent of the program's windows. It opens the four main windows (each made at
// its first use and only hidden when closed), tells when one of them becomes visible, and shows the
// information balloon that points at a control.

#include "UBalloonTip.h"
#include "UTypes.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class TMainForm;
}

class TAlertForm;
class TLogListForm;
class TSettingsForm;
class TTodaysForm;
struct TWindowHost;

enum class TMainWindow { Today, Alerts, LogList, Settings };

// An information balloon: at Control, or at Point on the screen when Control is null.
struct TInformationBalloon {
    QString Title;
    QString Text; // broken into lines at CR LF, CR or LF
    TInformationType Icon = itInformation;
    QWidget *Control = nullptr;
    QPoint Point;
    int Width = 0; // widths up to 199 give the default width, 600
};

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // What the windows are handed; none is made before it is set (start-up did not get as far).
    void SetWindowHost(TWindowHost &Host);

    // Shows, raises and activates a main window, made at its first use.
    void ShowWindow(TMainWindow Window);
    TTodaysForm *TodaysForm() const { return fTodaysForm; }
    TAlertForm *AlertForm() const { return fAlertForm; }
    TLogListForm *LogListForm() const { return fLogListForm; }
    TSettingsForm *SettingsForm() const { return fSettingsForm; }
    // Visible exactly while one of the four main windows is visible.
    bool MainFormVisible() const { return fMainFormVisible; }

    void ShowInformationBalloon(const TInformationBalloon &Balloon);
    TBalloonTip *InformationBalloon() const { return fInformationBalloon; }

signals:
    // One of the main windows was asked for ("Today", "Alerts", "LogList", "Settings").
    void WindowRequested(const QString &WindowName);
    // A main window became visible while none was: the hidden main form's activation.
    void Activated();

private:
    template <class TForm> TForm *MakeWindow(TForm *&Form);
    void SetMainFormVisible();

    std::unique_ptr<Ui::TMainForm> ui;
    TWindowHost *fHost = nullptr;
    TBalloonTip *fInformationBalloon;
    TTodaysForm *fTodaysForm = nullptr;
    TAlertForm *fAlertForm = nullptr;
    TLogListForm *fLogListForm = nullptr;
    TSettingsForm *fSettingsForm = nullptr;
    QList<QPointer<QWidget>> fMainWindows; // those made so far
    bool fMainFormVisible = false;
};
