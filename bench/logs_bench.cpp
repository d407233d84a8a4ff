// Helper of bench/run-logs-bench.
//   logs_bench make <file> <events>  writes a GetLogs answer with that many events, as the fake service
//                                    writes it (xsi:type on most fields, offsets on the dates)
//   logs_bench read <file>           decodes the file as the service's answer into a TVelkoLogList (the
//                                    real reader behind a client that hands back the file) and prints the
//                                    event count and the seconds the decoding took

#include "USystrayCommunicator.h"
#include "UVelkoLogList.h"
#include "UVelkoSystrayService.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stands in for the network: every call gets the same answer.
class TFixedRIO final : public THTTPRIO {
public:
    // Keeps status 200 and the file's bytes, so that each request made through this object gets
    // that one answer.
    explicit TFixedRIO(QByteArray body) : fAnswer{200, std::move(body)} {}
    // Both arguments are ignored, so the service's calls all receive the stored answer however
    // often they are made.
    TSoapHttpAnswer Post(const QByteArray &, const QString &) override { return fAnswer; }

private:
    // Set once in the constructor and never changed afterwards.
    TSoapHttpAnswer fAnswer;
};

// Builds one element with an xsi:type attribute in the xsd namespace, e.g. Typed("ID", "100007",
// "int") gives <ID xsi:type="xsd:int">100007</ID>; text goes in verbatim, so any XML escapes must
// already be in it.
QByteArray Typed(const char *name, const QByteArray &text, const char *type)
{
    return QByteArray("<") + name + " xsi:type=\"xsd:" + type + "\">" + text + "</" + name + '>';
}

// Same element without a type attribute, so the reader meets fields both typed and untyped; empty
// text gives an empty element such as <InfoTitle></InfoTitle>.
QByteArray Plain(const char *name, const QByteArray &text)
{
    return QByteArray("<") + name + '>' + text + "</" + name + '>';
}

// The texts vary with the event so that no two are the same; some carry escapes and non-ASCII letters.
QByteArray LogXml(int i)
{
    // Four names picked by i % 4; the first literal is split because a 'c' right after a hex
    // escape would be read as another hex digit of it.
    static const char *const people[] = {"Anna Kov\xC3\xA1"
                                         "cs",
                                         "Peter Smith", "M\xC3\xBCller, J\xC3\xB6rg", "Zo\xC3\xA9 Martin"};
    // Already XML-escaped (&amp;, &lt;, &gt;), since Typed does not escape.
    static const char *const changes[] = {
        "Status: open \xE2\x86\x92 done", "Due date moved to next week &amp; priority raised",
        "Comment: &lt;see attached&gt; \"final\" version", "Assigned to you"};
    const QByteArray n = QByteArray::number(i);
    // Each field is two digits with leading zeros: month 1 + i % 12, day 1 + i % 28 (so every
    // month is valid), hour i % 24, minute i % 60, second (i * 7) % 60; for i = 30 that gives
    // -07-03T06:30:30+01:00 after the year.
    const QByteArray created = QStringLiteral("2024-%1-%2T%3:%4:%5+01:00")
                                   .arg(1 + i % 12, 2, 10, QChar(u'0'))
                                   .arg(1 + i % 28, 2, 10, QChar(u'0'))
                                   .arg(i % 24, 2, 10, QChar(u'0'))
                                   .arg(i % 60, 2, 10, QChar(u'0'))
                                   .arg((i * 7) % 60, 2, 10, QChar(u'0'))
                                   .toUtf8();
    // ID 100000 + i keeps events distinct; InfoTitle has text and InfoProjectID is nonzero only
    // when i % 3 == 0, and IsRead alternates with i's parity.
    return "<LogList>" + Typed("ID", QByteArray::number(100000 + i), "int") +
           Typed("Modifier", people[i % 4], "string") +
           Typed("TaskTitle", "Prepare the quarterly report #" + n, "string") +
           Plain("InfoTitle", i % 3 ? QByteArray() : "Meeting notes " + n) +
           Typed("ProjectName", "Project " + QByteArray::number(i % 50), "string") +
           Typed("LogClass", QByteArray::number(i % 3), "int") +
           Typed("ChangeType", QByteArray::number(i % 7), "int") +
           Plain("ObjectID", QByteArray::number(5000 + i)) + Typed("ChangeInfo", changes[i % 4], "string") +
           Typed("Created", created, "dateTime") + Typed("IsRead", i % 2 ? "true" : "false", "boolean") +
           Typed("ProjectID", QByteArray::number(i % 50), "int") +
           Typed("TaskProjectID", QByteArray::number(i % 50), "int") +
           Typed("InfoProjectID", QByteArray::number(i % 3 ? 0 : i % 50), "int") + "</LogList>";
}

// Header and Response block first, then the events, then HasUnseen and the closing tags; events of
// 0 or less (atoi of bad text gives 0) yields an answer with no events.
int Make(const char *path, int events)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    // The ns1 prefix takes the service's own namespace, so the reader finds GetLogsResponse; the
    // Response block says Code 0, Text OK.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
               " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
               " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"" +
               VelkoSystrayNamespace().toUtf8() + "\"><SOAP-ENV:Body><ns1:GetLogsResponse><Response>" +
               Typed("Code", "0", "int") + Typed("Text", "OK", "string") + "</Response>");
    // Each event goes straight to the file, so the generator never holds the whole body.
    for (int i = 0; i < events; ++i)
        file.write(LogXml(i));
    file.write(Typed("HasUnseen", "true", "boolean") +
               "</ns1:GetLogsResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n");
    // Individual writes are not checked; the error state left after the last write decides the
    // exit code.
    return file.error() == QFile::NoError ? 0 : 1;
}

int Read(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    // The whole file is read before the timer starts, so disk time is not measured; the same rio
    // is handed to the service and to the communicator.
    auto rio = std::make_shared<TFixedRIO>(file.readAll());
    TSystrayCommunicator communicator(
        GetVelkoSystrayService(false, QStringLiteral("http://bench.invalid/"), rio), rio,
        QStringLiteral("user"), QStringLiteral("password"), QString());
    TVelkoLogList list;
    QElapsedTimer timer;
    timer.start();
    // The timed span covers running the fetch job against the communicator and applying its result
    // to the list.
    const TVelkoResponse response = list.Apply(list.FetchJob()(communicator));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // On a nonzero code nothing goes to stdout and the exit code is 1.
    if (response.Code() != 0) {
        std::fprintf(stderr, "the answer was refused: %s\n", qUtf8Printable(response.Text()));
        return 1;
    }
    // Prints e.g. "5000 0.1234": event count, then seconds with four decimals.
    std::printf("%d %.4f\n", list.Count(), seconds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Argument counts must match exactly; anything else prints usage and exits with 2.
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "read") == 0)
        return Read(argv[2]);
    std::fprintf(stderr, "usage: logs_bench make <file> <events> | logs_bench read <file>\n");
    return 2;
}
