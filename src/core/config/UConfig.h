#pragma once
// Every program setting as a typed property over the settings file: a getter sees the file as it is now, a
// setter writes it at once. All keys live in the section "velkoNotifier". The settings live in the file, so
// getters are const even though reading a missing Boolean, integer or string key adds it to the file.

#include "UFileConfig.h"
#include "USymEnc.h"
#include "UTypes.h"

#include <QString>

class TConfig {
public:
    // Writes the defaults when no file exists at fileName. userId is accepted and not used: the settings
    // are shared by every user of the file.
    TConfig(const QString &fileName, int userId);
    TConfig(const TConfig &) = delete;
    TConfig &operator=(const TConfig &) = delete;

    void WriteDefaults();

    // The values a bounded setting may take. A number beyond them in the file reads as the nearer bound,
    // so what the settings window shows is what the program does.
    struct TRange {
        int Min;
        int Max;
    };
    static constexpr TRange CheckIntervalRange{1, 30}; // minutes, both watchers
    static constexpr TRange AlertBeforeRange{1, 120};  // minutes
    static constexpr TRange AwayQuestionMinutesRange{5, 120};

    // The addresses of the service: the host is the program's own, the paths come from the file.
    QString HostName() const;
    void SetHostName(const QString &value);
    QString ServiceURL() const;
    void SetServiceURL(const QString &value);
    QString NewTaskURL() const; // still holds the folder id placeholder
    void SetNewTaskURL(const QString &value);
    QString UpgradeServiceURL() const;
    void SetUpgradeServiceURL(const QString &value);
    QString UpgradeHostName() const;
    void SetUpgradeHostName(const QString &value);

    QString Username() const;
    void SetUsername(const QString &value);
    // The file's own value of the password, stored encoded; a stored value that is not a code reads back as
    // it stands. The program reads and writes both passwords through TPasswordStore, which keeps them in
    // the desktop keyring where one answers and in the file only where none does.
    QString Password() const;
    void SetPassword(const QString &value);
    // Whether the file holds the password's key (ProxyPassword with proxy), and its removal once the keyring
    // holds the password.
    bool PasswordInFile(bool proxy) const;
    void RemovePasswordFromFile(bool proxy);

    bool LogCheckEnabled() const;
    void SetLogCheckEnabled(bool value);
    int LogCheckInterval() const;
    void SetLogCheckInterval(int value);
    bool SystraySingleClick() const;
    void SetSystraySingleClick(bool value);
    int AlertCheckInterval() const;
    void SetAlertCheckInterval(int value);
    bool AlertEnabled() const;
    void SetAlertEnabled(bool value);
    int AlertBefore() const;
    void SetAlertBefore(int value);
    QString AlertSignal() const;
    void SetAlertSignal(const QString &value);
    bool AlertOnScreenCenter() const;
    void SetAlertOnScreenCenter(bool value);
    bool FadeInOutEnabled() const;
    void SetFadeInOutEnabled(bool value);
    bool ShowLogWindowOnEvent() const;
    void SetShowLogWindowOnEvent(bool value);
    bool StartWithWindows() const;
    void SetStartWithWindows(bool value);

    bool ProxyEnabled() const;
    void SetProxyEnabled(bool value);
    QString ProxyServer() const;
    void SetProxyServer(const QString &value);
    int ProxyPort() const;
    void SetProxyPort(int value);
    bool ProxyAuth() const;
    void SetProxyAuth(bool value);
    QString ProxyUsername() const;
    void SetProxyUsername(const QString &value);
    QString ProxyPassword() const; // encoded like Password
    void SetProxyPassword(const QString &value);

    QString LogSignal() const;
    void SetLogSignal(const QString &value);
    bool AlertFormStayOnTop() const;
    void SetAlertFormStayOnTop(bool value);
    bool AlertFormCompactView() const;
    void SetAlertFormCompactView(bool value);
    int AlertFormLeft() const; // -1: never placed
    void SetAlertFormLeft(int value);
    int AlertFormTop() const;
    void SetAlertFormTop(int value);
    bool FirstStart() const;
    void SetFirstStart(bool value);
    TDateTime LastErrorTime() const;
    void SetLastErrorTime(TDateTime value);
    int Language() const; // 0: automatic
    void SetLanguage(int value);
    bool velkoToZentrio_Done() const;
    void SetvelkoToZentrio_Done(bool value);
    bool TimeTrackingEnabled() const;
    void SetTimeTrackingEnabled(bool value);
    TDateTime LastMorningPlanning() const;
    void SetLastMorningPlanning(TDateTime value);
    TDateTime LastStatusLogDownload() const;
    void SetLastStatusLogDownload(TDateTime value);
    // Whether the clock asks what the time was when the user comes back after AwayQuestionMinutes away.
    bool AwayQuestionEnabled() const;
    void SetAwayQuestionEnabled(bool value);
    int AwayQuestionMinutes() const;
    void SetAwayQuestionMinutes(int value);

    TFileConfig Config;

private:
    QString BuildServiceURL(const QString &key, const QString &defaultPath) const;
    QString ReadEncoded(const QString &key) const;
    void WriteEncoded(const QString &key, const QString &value);

    // Decoding records the last word; reading a password is still a query.
    mutable TSymEncoder Encoder;
};
