/*
 * Implements the settings through a table of key constants, each pairing a name in the file with
 * its default, and a set of Read and Write overloads picked by the key's type: Boolean, integer,
 * bounded integer, string or date. Almost every getter and setter is one call into these overloads
 * on Config. Adding a setting therefore takes a constant, its two methods and, if a new file
 * should hold it, a line in WriteDefaults. The two passwords skip the overloads and go through
 * Encoder, and the service addresses are built from the program's own host plus a path read from
 * the file. Bounded numbers are clamped only when read, never when written.
 */
#include "UConfig.h"

#include "UCodePage.h"
#include "UHosts.h"

#include <QFileInfo>

#include <algorithm>

namespace {
QString Section()
{
    return QStringLiteral("velkoNotifier");
}

// A key of the file with its default on read (also the value that WriteDefaults stores).
template <typename T> struct TKey {
    // The key's name inside the section, kept as an ASCII C string so the constants can be
    // constexpr.
    const char *Name;
    // Handed to the file's getter as the fallback, so a missing key reads as this value.
    T Default;
};

// Only SetHostName writes this key, and no getter reads it.
constexpr TKey<const char *> kHostName{"HostName", ""};
// Its Default is also the path BuildServiceURL falls back to when the key is missing.
constexpr TKey<const char *> kServiceURL{"ServiceURL", "app/SOAP_systray_client/"};
constexpr TKey<const char *> kNewTaskURL{"NewTaskURL",
                                         "app/php/systray.php?operation=showfolder&folderid=%d"};
constexpr TKey<const char *> kUsername{"Username", ""};
constexpr TKey<const char *> kPassword{"Password", ""};
constexpr TKey<bool> kLogCheckEnabled{"LogCheckEnabled", true};
// A number key whose value is clamped into Range when read.
struct TBoundedKey {
    // Stored as an ordinary integer key. Range is applied on top of it only when reading.
    TKey<int> Key;
    TConfig::TRange Range;
};

// Every bounded default lies inside its range: 15 in 1..30, 30 in 1..120, 10 in 5..120. So the
// values WriteDefaults stores read back unchanged.
constexpr TBoundedKey kLogCheckInterval{{"LogCheckInterval", 15}, TConfig::CheckIntervalRange};
constexpr TKey<bool> kSystraySingleClick{"SystraySingleClick", false};
constexpr TBoundedKey kAlertCheckInterval{{"AlertCheckInterval", 15}, TConfig::CheckIntervalRange};
constexpr TKey<bool> kAlertEnabled{"AlertEnabled", true};
constexpr TBoundedKey kAlertBefore{{"AlertBefore", 30}, TConfig::AlertBeforeRange};
constexpr TKey<const char *> kAlertSignal{"AlertSignal", ""};
constexpr TKey<bool> kAlertOnScreenCenter{"AlertOnScreenCenter", false};
constexpr TKey<bool> kFadeInOutEnabled{"FadeInOutEnabled", true};
constexpr TKey<bool> kShowLogWindowOnEvent{"ShowLogWindowOnEvent", false};
constexpr TKey<bool> kStartWithWindows{"StartWithWindows", true};
constexpr TKey<bool> kProxyEnabled{"ProxyEnabled", false};
constexpr TKey<const char *> kProxyServer{"ProxyServer", ""};
// A plain key, not a bounded one: whatever port is stored is returned as it stands.
constexpr TKey<int> kProxyPort{"ProxyPort", 0};
constexpr TKey<bool> kProxyAuth{"ProxyAuth", false};
constexpr TKey<const char *> kProxyUsername{"ProxyUsername", ""};
constexpr TKey<const char *> kProxyPassword{"ProxyPassword", ""};
constexpr TKey<const char *> kLogSignal{"LogSignal", ""};
constexpr TKey<bool> kAlertFormStayOnTop{"AlertFormStayOnTop", false};
constexpr TKey<bool> kAlertFormCompactView{"AlertFormCompactView", false};
constexpr TKey<int> kAlertFormLeft{"AlertFormLeft", -1};
constexpr TKey<int> kAlertFormTop{"AlertFormTop", -1};
constexpr TKey<bool> kFirstStart{"FirstStart", true};
constexpr TKey<const char *> kUpgradeServiceURL{"UpgradeServiceURL", "kcprg/cl_kcprg.php"};
// A bare name rather than a TKey. Its default comes from BuiltInUpgradeHost, so UpgradeHostName
// and SetUpgradeHostName call GetString and SetString directly.
constexpr const char *kUpgradeHostName = "UpgradeHostName"; // its default is the upgrade host
constexpr TKey<TDateTime> kLastErrorTime{"LastErrorTime", 0};
constexpr TKey<int> kLanguage{"Language", 0};
constexpr TKey<bool> kvelkoToZentrio_Done{"velkoToZentrio_Done", false};
constexpr TKey<bool> kTimeTrackingEnabled{"TimeTrackingEnabled", true};
constexpr TKey<TDateTime> kLastMorningPlanning{"LastMorningPlanning", 0};
constexpr TKey<TDateTime> kLastStatusLogDownload{"LastStatusLogDownload", 0};
constexpr TKey<bool> kAwayQuestionEnabled{"AwayQuestionEnabled", true};
constexpr TBoundedKey kAwayQuestionMinutes{{"AwayQuestionMinutes", 10}, TConfig::AwayQuestionMinutesRange};

// Builds a fresh QString from the Latin-1 name on each access.
template <typename T> QString Name(const TKey<T> &key)
{
    return QString::fromLatin1(key.Name);
}

// The overload that runs is chosen by the key constant's type, which fixes both the TFileConfig
// getter and the type of the default.
bool Read(const TFileConfig &file, const TKey<bool> &key)
{
    return file.GetBool(Section(), Name(key), key.Default);
}

int Read(const TFileConfig &file, const TKey<int> &key)
{
    return file.GetInteger(Section(), Name(key), key.Default);
}

int Read(const TFileConfig &file, const TBoundedKey &key)
{
    // Clamps whatever the file holds. A hand-edited LogCheckInterval of 45 reads as 30, 0 reads as
    // 1, and an AwayQuestionMinutes of 2 reads as 5.
    return std::clamp(Read(file, key.Key), key.Range.Min, key.Range.Max);
}

QString Read(const TFileConfig &file, const TKey<const char *> &key)
{
    // The constant's Latin-1 default becomes the QString fallback. For kAlertSignal that fallback
    // is the empty string.
    return file.GetString(Section(), Name(key), QString::fromLatin1(key.Default));
}

TDateTime Read(const TFileConfig &file, const TKey<TDateTime> &key)
{
    return file.GetDate(Section(), Name(key), key.Default);
}

void Write(TFileConfig &file, const TKey<bool> &key, bool value)
{
    file.SetBool(Section(), Name(key), value);
}

void Write(TFileConfig &file, const TKey<int> &key, int value)
{
    file.SetInteger(Section(), Name(key), value);
}

void Write(TFileConfig &file, const TBoundedKey &key, int value)
{
    // Writes the value unclamped. The range applies again only on the next Read.
    Write(file, key.Key, value);
}

void Write(TFileConfig &file, const TKey<const char *> &key, const QString &value)
{
    file.SetString(Section(), Name(key), value);
}

void Write(TFileConfig &file, const TKey<TDateTime> &key, TDateTime value)
{
    file.SetDate(Section(), Name(key), value);
}

template <typename T> void WriteDefault(TFileConfig &file, const TKey<T> &key)
{
    Write(file, key, key.Default);
}

// Stores the bare default without clamping; the defaults already lie within their ranges.
void WriteDefault(TFileConfig &file, const TBoundedKey &key)
{
    WriteDefault(file, key.Key);
}

} // namespace

TConfig::TConfig(const QString &fileName, int userId) : Config(fileName)
{
    Q_UNUSED(userId);
    // Goes by the path on disk after Config is built. Only a name with no file at all gets the
    // defaults; an existing file, even an empty one, is left as it is.
    if (!QFileInfo::exists(fileName))
        WriteDefaults();
}

// The order of these writes is the order of the keys in a new file.
void TConfig::WriteDefaults()
{
    // A new file gets no key for HostName, ServiceURL, NewTaskURL, AwayQuestionEnabled or
    // AwayQuestionMinutes. Their getters fall back to the defaults above when they read.
    WriteDefault(Config, kUsername);
    // Written through the encoder like any later password, not as a raw default, so ReadEncoded
    // treats it the same way.
    SetPassword(QString());
    WriteDefault(Config, kLogCheckEnabled);
    WriteDefault(Config, kLogCheckInterval);
    WriteDefault(Config, kSystraySingleClick);
    WriteDefault(Config, kAlertCheckInterval);
    WriteDefault(Config, kAlertEnabled);
    WriteDefault(Config, kAlertBefore);
    WriteDefault(Config, kAlertSignal);
    WriteDefault(Config, kAlertOnScreenCenter);
    WriteDefault(Config, kFadeInOutEnabled);
    WriteDefault(Config, kShowLogWindowOnEvent);
    WriteDefault(Config, kStartWithWindows);
    WriteDefault(Config, kProxyEnabled);
    WriteDefault(Config, kProxyServer);
    WriteDefault(Config, kProxyPort);
    WriteDefault(Config, kProxyAuth);
    WriteDefault(Config, kProxyUsername);
    // Same as the login password: the proxy password is stored through WriteEncoded.
    SetProxyPassword(QString());
    WriteDefault(Config, kLogSignal);
    WriteDefault(Config, kAlertFormStayOnTop);
    WriteDefault(Config, kAlertFormCompactView);
    WriteDefault(Config, kAlertFormLeft);
    WriteDefault(Config, kAlertFormTop);
    WriteDefault(Config, kFirstStart);
    WriteDefault(Config, kUpgradeServiceURL);
    // The build's host, not a redirection that holds only while the environment sets it.
    SetUpgradeHostName(BuiltInUpgradeHost());
    WriteDefault(Config, kLastErrorTime);
    WriteDefault(Config, kLanguage);
    WriteDefault(Config, kvelkoToZentrio_Done);
    WriteDefault(Config, kTimeTrackingEnabled);
    WriteDefault(Config, kLastMorningPlanning);
    WriteDefault(Config, kLastStatusLogDownload);
}

QString TConfig::BuildServiceURL(const QString &key, const QString &defaultPath) const
{
    return QStringLiteral("https://") + HostName() + QLatin1Char('/') +
           Config.GetString(Section(), key, defaultPath);
}

QString TConfig::ReadEncoded(const QString &key) const
{
    // Reverses WriteEncoded step by step: ToAnsi on the stored text, then Decrypt, then FromAnsi
    // back to a QString.
    return FromAnsi(Encoder.Decrypt(ToAnsi(Config.GetString(Section(), key, QString()))));
}

// A password too long to encode leaves the key empty, so the program asks for it again.
void TConfig::WriteEncoded(const QString &key, const QString &value)
{
    // ToAnsi turns the value into the form Encrypt takes, and FromAnsi turns the code back into
    // text the file can store.
    Config.SetString(Section(), key, FromAnsi(Encoder.Encrypt(ToAnsi(value))));
}

bool TConfig::PasswordInFile(bool proxy) const
{
    // Calls KeyExists rather than reading the value, so a stored empty password and a missing key
    // give different answers.
    return Config.KeyExists(Section(), Name(proxy ? kProxyPassword : kPassword));
}

void TConfig::RemovePasswordFromFile(bool proxy)
{
    // Removes only the one key named; the other password and every other setting stay in the file.
    Config.DeleteKey(Section(), Name(proxy ? kProxyPassword : kPassword));
}

// The service host is the program's own: the file's "HostName" key is written by the migration, never read.
QString TConfig::HostName() const
{
    // Whatever SetHostName stored has no effect here.
    return ServiceHost();
}

void TConfig::SetHostName(const QString &value)
{
    Write(Config, kHostName, value);
}

QString TConfig::ServiceURL() const
{
    // The file's path is joined to the program's host; see BuildServiceURL for the result with
    // nothing stored.
    return BuildServiceURL(Name(kServiceURL), QString::fromLatin1(kServiceURL.Default));
}

void TConfig::SetServiceURL(const QString &value)
{
    Write(Config, kServiceURL, value);
}

QString TConfig::NewTaskURL() const
{
    return BuildServiceURL(Name(kNewTaskURL), QString::fromLatin1(kNewTaskURL.Default));
}

void TConfig::SetNewTaskURL(const QString &value)
{
    Write(Config, kNewTaskURL, value);
}

// A redirection of the environment wins over the file's host for as long as it is set.
QString TConfig::UpgradeServiceURL() const
{
    const QString redirected = UpgradeHostOverride();
    const QString host = redirected.isEmpty() ? UpgradeHostName() : redirected;
    return QStringLiteral("http://") + host + QLatin1Char('/') + Read(Config, kUpgradeServiceURL);
}

void TConfig::SetUpgradeServiceURL(const QString &value)
{
    Write(Config, kUpgradeServiceURL, value);
}

QString TConfig::UpgradeHostName() const
{
    // A file without this key reads the build's host.
    return Config.GetString(Section(), QString::fromLatin1(kUpgradeHostName), BuiltInUpgradeHost());
}

void TConfig::SetUpgradeHostName(const QString &value)
{
    Config.SetString(Section(), QString::fromLatin1(kUpgradeHostName), value);
}

QString TConfig::Username() const
{
    return Read(Config, kUsername);
}

void TConfig::SetUsername(const QString &value)
{
    Write(Config, kUsername, value);
}

QString TConfig::Password() const
{
    return ReadEncoded(Name(kPassword));
}

void TConfig::SetPassword(const QString &value)
{
    // Even an empty value is encoded and stored, so the key stays present and PasswordInFile keeps
    // returning true.
    WriteEncoded(Name(kPassword), value);
}

bool TConfig::LogCheckEnabled() const
{
    return Read(Config, kLogCheckEnabled);
}

void TConfig::SetLogCheckEnabled(bool value)
{
    Write(Config, kLogCheckEnabled, value);
}

int TConfig::LogCheckInterval() const
{
    // Clamped to 1..30 on every read.
    return Read(Config, kLogCheckInterval);
}

void TConfig::SetLogCheckInterval(int value)
{
    Write(Config, kLogCheckInterval, value);
}

bool TConfig::SystraySingleClick() const
{
    return Read(Config, kSystraySingleClick);
}

void TConfig::SetSystraySingleClick(bool value)
{
    Write(Config, kSystraySingleClick, value);
}

int TConfig::AlertCheckInterval() const
{
    // Shares CheckIntervalRange with LogCheckInterval.
    return Read(Config, kAlertCheckInterval);
}

void TConfig::SetAlertCheckInterval(int value)
{
    Write(Config, kAlertCheckInterval, value);
}

bool TConfig::AlertEnabled() const
{
    return Read(Config, kAlertEnabled);
}

void TConfig::SetAlertEnabled(bool value)
{
    Write(Config, kAlertEnabled, value);
}

int TConfig::AlertBefore() const
{
    // Clamped to 1..120, so a stored 200 reads as 120.
    return Read(Config, kAlertBefore);
}

void TConfig::SetAlertBefore(int value)
{
    Write(Config, kAlertBefore, value);
}

QString TConfig::AlertSignal() const
{
    return Read(Config, kAlertSignal);
}

void TConfig::SetAlertSignal(const QString &value)
{
    Write(Config, kAlertSignal, value);
}

bool TConfig::AlertOnScreenCenter() const
{
    return Read(Config, kAlertOnScreenCenter);
}

void TConfig::SetAlertOnScreenCenter(bool value)
{
    Write(Config, kAlertOnScreenCenter, value);
}

bool TConfig::FadeInOutEnabled() const
{
    return Read(Config, kFadeInOutEnabled);
}

void TConfig::SetFadeInOutEnabled(bool value)
{
    Write(Config, kFadeInOutEnabled, value);
}

bool TConfig::ShowLogWindowOnEvent() const
{
    return Read(Config, kShowLogWindowOnEvent);
}

void TConfig::SetShowLogWindowOnEvent(bool value)
{
    Write(Config, kShowLogWindowOnEvent, value);
}

bool TConfig::StartWithWindows() const
{
    return Read(Config, kStartWithWindows);
}

void TConfig::SetStartWithWindows(bool value)
{
    Write(Config, kStartWithWindows, value);
}

bool TConfig::ProxyEnabled() const
{
    return Read(Config, kProxyEnabled);
}

void TConfig::SetProxyEnabled(bool value)
{
    Write(Config, kProxyEnabled, value);
}

QString TConfig::ProxyServer() const
{
    return Read(Config, kProxyServer);
}

void TConfig::SetProxyServer(const QString &value)
{
    Write(Config, kProxyServer, value);
}

int TConfig::ProxyPort() const
{
    // Unbounded: a missing key reads as 0, and any stored integer comes back unchanged.
    return Read(Config, kProxyPort);
}

void TConfig::SetProxyPort(int value)
{
    Write(Config, kProxyPort, value);
}

bool TConfig::ProxyAuth() const
{
    return Read(Config, kProxyAuth);
}

void TConfig::SetProxyAuth(bool value)
{
    Write(Config, kProxyAuth, value);
}

QString TConfig::ProxyUsername() const
{
    return Read(Config, kProxyUsername);
}

void TConfig::SetProxyUsername(const QString &value)
{
    Write(Config, kProxyUsername, value);
}

QString TConfig::ProxyPassword() const
{
    // The same encoded reading as Password, under the ProxyPassword key.
    return ReadEncoded(Name(kProxyPassword));
}

void TConfig::SetProxyPassword(const QString &value)
{
    WriteEncoded(Name(kProxyPassword), value);
}

QString TConfig::LogSignal() const
{
    return Read(Config, kLogSignal);
}

void TConfig::SetLogSignal(const QString &value)
{
    Write(Config, kLogSignal, value);
}

bool TConfig::AlertFormStayOnTop() const
{
    return Read(Config, kAlertFormStayOnTop);
}

void TConfig::SetAlertFormStayOnTop(bool value)
{
    Write(Config, kAlertFormStayOnTop, value);
}

bool TConfig::AlertFormCompactView() const
{
    return Read(Config, kAlertFormCompactView);
}

void TConfig::SetAlertFormCompactView(bool value)
{
    Write(Config, kAlertFormCompactView, value);
}

int TConfig::AlertFormLeft() const
{
    // Not clamped; the default -1 comes back until a position is stored.
    return Read(Config, kAlertFormLeft);
}

void TConfig::SetAlertFormLeft(int value)
{
    Write(Config, kAlertFormLeft, value);
}

int TConfig::AlertFormTop() const
{
    return Read(Config, kAlertFormTop);
}

void TConfig::SetAlertFormTop(int value)
{
    Write(Config, kAlertFormTop, value);
}

bool TConfig::FirstStart() const
{
    return Read(Config, kFirstStart);
}

void TConfig::SetFirstStart(bool value)
{
    Write(Config, kFirstStart, value);
}

TDateTime TConfig::LastErrorTime() const
{
    // A missing key reads as the TDateTime default 0 through GetDate.
    return Read(Config, kLastErrorTime);
}

void TConfig::SetLastErrorTime(TDateTime value)
{
    Write(Config, kLastErrorTime, value);
}

int TConfig::Language() const
{
    return Read(Config, kLanguage);
}

void TConfig::SetLanguage(int value)
{
    Write(Config, kLanguage, value);
}

bool TConfig::velkoToZentrio_Done() const
{
    return Read(Config, kvelkoToZentrio_Done);
}

void TConfig::SetvelkoToZentrio_Done(bool value)
{
    Write(Config, kvelkoToZentrio_Done, value);
}

bool TConfig::TimeTrackingEnabled() const
{
    return Read(Config, kTimeTrackingEnabled);
}

void TConfig::SetTimeTrackingEnabled(bool value)
{
    Write(Config, kTimeTrackingEnabled, value);
}

TDateTime TConfig::LastMorningPlanning() const
{
    return Read(Config, kLastMorningPlanning);
}

void TConfig::SetLastMorningPlanning(TDateTime value)
{
    Write(Config, kLastMorningPlanning, value);
}

TDateTime TConfig::LastStatusLogDownload() const
{
    return Read(Config, kLastStatusLogDownload);
}

void TConfig::SetLastStatusLogDownload(TDateTime value)
{
    Write(Config, kLastStatusLogDownload, value);
}

bool TConfig::AwayQuestionEnabled() const
{
    return Read(Config, kAwayQuestionEnabled);
}

void TConfig::SetAwayQuestionEnabled(bool value)
{
    Write(Config, kAwayQuestionEnabled, value);
}

int TConfig::AwayQuestionMinutes() const
{
    // Clamped to 5..120 on every read, so a stored 2 reads as 5.
    return Read(Config, kAwayQuestionMinutes);
}

void TConfig::SetAwayQuestionMinutes(int value)
{
    // Stored as given; the next read applies the 5..120 range.
    Write(Config, kAwayQuestionMinutes, value);
}
