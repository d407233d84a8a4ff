// The desktop's proxy for the settings window's copy: Qt's answer through the proxy module, loaded at the
// first lookup, then the proxy variables of the environment, which are all there is when the module cannot be
// used.

#include "ModuleChecks.h"
#include "TestSupport.h"
#include "UDesktopProxy.h"
#include "UModule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace {

QString BuiltModule()
{
    return QFileInfo(ZN_NOTIFIER_PROGRAM).dir().filePath("zentrio-proxy.so");
}

QString Text(const std::optional<TDesktopProxy> &proxy)
{
    if (!proxy)
        return QStringLiteral("none");
    return proxy->Port ? QStringLiteral("%1:%2").arg(proxy->Host).arg(*proxy->Port) : proxy->Host;
}

// The proxy variables a lookup sees; the others are cleared for it.
class ProxyEnvironment {
public:
    ProxyEnvironment(const char *name, const QByteArray &value)
    {
        for (const char *other : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy",
                                  "FTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            fCleared.emplace_back(std::make_unique<ScopedEnvironment>(other, std::nullopt));
        if (name)
            fSet = std::make_unique<ScopedEnvironment>(name, value);
    }

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> fCleared;
    std::unique_ptr<ScopedEnvironment> fSet;
};

// A proxy only Qt's answer names: Qt reads ftp_proxy for an FTP address, the program reads only the HTTP and
// HTTPS variables.
const char *const kDesktopOnlyVariable = "ftp_proxy";
const QByteArray kDesktopOnlyProxy = "http://gateway.example:2121";
const char *const kDesktopOnlyUrl = "ftp://files.example/";

// This program started again to look up the proxy for an FTP and a secure address, with the proxy module
// looked for in a folder of the test's choice first. The environment holds the proxy only Qt names (above)
// and, for the secure address, a host:port that Qt does not take and the program does. Its trace goes to its
// error output; the two answers, then the proxy modules it holds, one a line, to its output. The installation
// check runs it too, from the installed program's folder.
const char *const kLookupWithModuleFolder = "--lookup-with-module-folder";

int LookupWithModuleFolder(const QString &folder)
{
    QLoggingCategory::setFilterRules(QStringLiteral("zentrio.trace=true"));
    SetModuleFolder(folder);
    ProxyEnvironment desktop(kDesktopOnlyVariable, kDesktopOnlyProxy);
    ScopedEnvironment secure("https_proxy", QByteArray("variable.example:3129"));
    QTextStream out(stdout);
    out << Text(DesktopProxy(QUrl(kDesktopOnlyUrl))) << '\n'
        << Text(DesktopProxy(QUrl("https://service.example/"))) << '\n'
        << MappedFiles("zentrio-proxy.so").join('\n') << '\n';
    return 0;
}

} // namespace

class DesktopProxyTest : public QObject {
    Q_OBJECT
private slots:
    // First: it looks at the first lookup of this run.
    void firstLookupLoadsModule();
    void answers_data();
    void answers();
    void moduleInFolder_data();
    void moduleInFolder();
};

void DesktopProxyTest::firstLookupLoadsModule()
{
    QCOMPARE(MappedFiles("zentrio-proxy.so"), QStringList());
    QCOMPARE(MappedFiles("libQt6Network"), QStringList());
    ProxyEnvironment desktop(kDesktopOnlyVariable, kDesktopOnlyProxy);
    QCOMPARE(Text(DesktopProxy(QUrl(kDesktopOnlyUrl))), QString("gateway.example:2121"));
    QCOMPARE(MappedFiles("zentrio-proxy.so"), QStringList(BuiltModule()));
    QVERIFY(!MappedFiles("libQt6Network").isEmpty());
}

void DesktopProxyTest::answers_data()
{
    QTest::addColumn<QByteArray>("variable"); // empty: no proxy variable at all
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("answer");
    QTest::newRow("direct") << QByteArray() << QByteArray() << "https://service.example/"
                            << "none";
    QTest::newRow("for HTTPS") << QByteArray("HTTPS_PROXY") << QByteArray("http://secure.example:8443/")
                               << "https://service.example/"
                               << "secure.example:8443";
    QTest::newRow("HTTPS's only, for plain HTTP")
        << QByteArray("HTTPS_PROXY") << QByteArray("secure.example:8443") << "http://service.example/"
        << "none";
    // Qt takes none of these; the variable still names the host, and the port when it gives one.
    QTest::newRow("variable without a scheme")
        << QByteArray("http_proxy") << QByteArray("bare.example:81") << "http://service.example/"
        << "bare.example:81";
    QTest::newRow("variable without a port")
        << QByteArray("https_proxy") << QByteArray("bare.example") << "https://service.example/"
        << "bare.example";
    QTest::newRow("only a SOCKS proxy")
        << QByteArray("http_proxy") << QByteArray("socks5://socks.example:1080") << "http://service.example/"
        << "none";
}

void DesktopProxyTest::answers()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, url);
    QFETCH(QString, answer);
    ProxyEnvironment environment(variable.isEmpty() ? nullptr : variable.constData(), value);
    QCOMPARE(Text(DesktopProxy(QUrl(url))), answer);
}

void DesktopProxyTest::moduleInFolder_data()
{
    // What stands as the module in the folder: nothing (""), a text file ("text") or the built module.
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("why"); // the trace line's reason for reading the variables only, "" for none
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("loaded");
    // The FTP address's proxy is Qt's alone; the secure one's is the variable's, read after Qt named none.
    QTest::newRow("built module") << BuiltModule() << QString()
                                  << "gateway.example:2121\nvariable.example:3129" << BuiltModule();
    QTest::newRow("none") << QString()
                          << "desktop proxy: from the environment only, no proxy module zentrio-proxy.so in"
                          << "none\nvariable.example:3129" << QString();
    QTest::newRow("not a library")
        << "text"
        << "desktop proxy: from the environment only, the proxy module cannot be loaded:"
        << "none\nvariable.example:3129" << QString();
}

void DesktopProxyTest::moduleInFolder()
{
    QFETCH(QString, module);
    QFETCH(QString, why);
    QFETCH(QString, answers);
    QFETCH(QString, loaded);
    QTemporaryDir folder;
    QVERIFY2(PutModule(folder.filePath("zentrio-proxy.so"), module), qPrintable(module));

    const TRunAgain lookup = RunAgain({kLookupWithModuleFolder, folder.path()});
    QVERIFY2(lookup.ExitCode == 0, qPrintable(lookup.Errors));
    QCOMPARE(lookup.Output.trimmed(), (answers + '\n' + loaded).trimmed());
    // Told once, with the reason, however many lookups come.
    QCOMPARE(lookup.Errors.count("desktop proxy: from the environment only"), why.isEmpty() ? 0 : 1);
    QVERIFY2(lookup.Errors.contains(why), qPrintable(lookup.Errors));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == kLookupWithModuleFolder)
        return LookupWithModuleFolder(QString::fromLocal8Bit(argv[2]));
    DesktopProxyTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "DesktopProxyTest.moc"
