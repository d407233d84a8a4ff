/*
 * Serves the fake upgrade endpoint. A pre-routing hook moves the multipart Content-Type into a
 * private header so the raw body reaches the POST handler. The handler cuts the uploaded file out
 * of that body, opens it as a command container and parses its command.txt into a request. The
 * control object may override the answer per command; otherwise the scenario's "upgrade" object
 * picks a plain HTTP answer or a command answer. That answer goes back as a new container whose
 * first entry is command.txt, followed by a changelog or the packed archive.
 */
#include "UpgradeService.h"

#include "Control.h"
#include "ServiceState.h"

#include "Bz2Kta.h"
#include "KTPFile.h"
#include "UCodePage.h"
#include "UDateTime.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <httplib.h>

#include <optional>

namespace {

const char *const UpgradePath = "/kcprg/cl_kcprg.php";
const char *const UploadTypeHeader = "X-Fake-Upload-Content-Type";
// Default flags for answer entries; the changelog, and the archive when "compressArchive" is
// false, use kKTSFlagSpecial alone.
constexpr quint32 SpecialCompressed = kKTSFlagCompressed | kKTSFlagSpecial;

struct TUpgradeRequest {
    QString Version;
    QString User;
    QString Command;
    QList<QPair<QString, QString>> Params;
    QByteArray CommandText;
};

struct TEntry {
    QString Name;
    QByteArray Bytes;
    quint32 Flags = SpecialCompressed;
};

struct TUpgradeAnswer {
    int Code = 0;
    QString Message = QStringLiteral("OK");
    QList<QPair<QString, QString>> Params;
    QList<TEntry> Entries;
};

// The one file of a multipart/form-data body. The client ends the body right after the closing
// delimiter, without the line end that many parsers insist on, so the body is taken apart here.
std::optional<QByteArray> UploadedFile(const QByteArray &body, const QByteArray &contentType)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return std::nullopt;
    // The 9 skips "boundary=". For "multipart/form-data; boundary=\"ab\"; x=y" the rest up to the
    // first ';' is "\"ab\"", and the quotes are stripped below, leaving ab.
    QByteArray boundary = contentType.mid(at + 9).split(';').first().trimmed();
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray opening = "--" + boundary + "\r\n";
    // Only the first part's headers are skipped. The file runs from just after the first blank
    // line up to the CR LF before the last delimiter. For "--b\r\nH: v\r\n\r\nDATA\r\n--b--",
    // headersEnd is 9 and closing is 17, so 17-9-4 = 4 bytes give DATA.
    const qsizetype headersEnd = body.indexOf("\r\n\r\n");
    const qsizetype closing = body.lastIndexOf("\r\n--" + boundary);
    if (boundary.isEmpty() || !body.startsWith(opening) || headersEnd < 0 || closing < headersEnd + 4)
        return std::nullopt;
    return body.mid(headersEnd + 4, closing - headersEnd - 4);
}

int EntryIndex(TKTPFile &container, const QString &name)
{
    // Names match case-insensitively; the first match wins, and -1 means absent.
    for (int i = 0; i < container.Count(); ++i)
        if (container.FileNames(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Header lines in the program's code page, parameter lines in UTF-8.
std::optional<TUpgradeRequest> ReadRequest(const QByteArray &containerBytes)
{
    // QBuffer needs a non-const array, so the const input is copied first.
    QByteArray bytes = containerBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TKTPFile container(buffer);
    // A container that fails to load and one without command.txt both end in the same single
    // failure below.
    const int index = container.Load() ? EntryIndex(container, QStringLiteral("command.txt")) : -1;
    QByteArray text;
    QBuffer textBuffer(&text);
    textBuffer.open(QIODevice::WriteOnly);
    if (index < 0 || !container.SaveStream(index, textBuffer))
        return std::nullopt;
    TUpgradeRequest request;
    request.CommandText = text;
    // Lines are split on LF only, so a trailing CR stays in the value. A line without a space, or
    // one starting with a space, is skipped. The key runs up to the first space and the value
    // keeps any later spaces.
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0)
            continue;
        const QByteArray key = line.left(blank), value = line.mid(blank + 1);
        if (key == "VERSION")
            request.Version = FromAnsi(value);
        else if (key == "USER")
            request.User = FromAnsi(value);
        else if (key == "COMMAND")
            request.Command = FromAnsi(value);
        else if (key != "PASSWD")
            request.Params.append({QString::fromUtf8(key), QString::fromUtf8(value)});
    }
    return request;
}

QString Param(const TUpgradeRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.Params)
        if (key == name)
            return value;
    // A missing parameter and an empty one look the same to callers.
    return QString();
}

QByteArray AnswerText(const TUpgradeAnswer &answer, const QString &command)
{
    // CR LF line ends: the client ignores the CR, and must.
    QByteArray text = "CODE " + QByteArray::number(answer.Code) + "\r\nMESSAGE " + answer.Message.toUtf8() +
                      "\r\nVERSION 1.0\r\nCOMMAND " + ToAnsi(command) + "\r\nTIME " +
                      QByteArray::number(QDateTime::currentSecsSinceEpoch()) + "\r\n";
    // Parameters follow the fixed CODE, MESSAGE, VERSION, COMMAND, TIME header, in the order they
    // are stored.
    for (const auto &[name, value] : answer.Params)
        text += name.toUtf8() + ' ' + value.toUtf8() + "\r\n";
    return text;
}

QByteArray AnswerContainer(const TUpgradeAnswer &answer, const QString &command)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TKTPFile container(buffer);
    container.CreateKTS();
    QList<TEntry> entries = answer.Entries;
    // command.txt is prepended, so it is always the first entry, whatever the scenario adds.
    entries.prepend({QStringLiteral("command.txt"), AnswerText(answer, command), SpecialCompressed});
    for (TEntry &entry : entries) {
        // QBuffer needs a non-const array, which is why the loop works on a copy of the entries.
        QBuffer source(&entry.Bytes);
        source.open(QIODevice::ReadOnly);
        container.AddStream(source, entry.Name, Now(), entry.Flags);
    }
    container.CloseKTS();
    return bytes;
}

// Writes one scenario file into folder; false for a name that would leave it or an unreadable source.
bool PlaceFile(const QJsonObject &file, const QString &scenarioFolder, const QString &folder)
{
    QString relative;
    if (!SafeRelativePath(file.value("name").toString(), relative))
        return false;
    const QString target = QDir(folder).filePath(relative);
    // A failure to create folders shows up as a failed copy or open below.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // "path" wins over "contentBase64", which wins over "content". With none of them, an empty
    // file is written and the call succeeds.
    if (file.contains("path"))
        return QFile::copy(QDir(scenarioFolder).filePath(file.value("path").toString()), target);
    const QByteArray content = file.contains("contentBase64")
                                   ? QByteArray::fromBase64(file.value("contentBase64").toString().toLatin1())
                                   : file.value("content").toString().toUtf8();
    QFile out(target);
    return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
}

// The archive packed from the scenario's files; empty when it cannot be made.
QByteArray BuildArchive(const QJsonObject &upgrade, const QString &scenarioFolder)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("files"));
    QStringList list;
    for (const QJsonValue &value : upgrade.value("files").toArray()) {
        if (!PlaceFile(value.toObject(), scenarioFolder, root))
            return {};
        // Each file is listed by its absolute path under root, in scenario order.
        list.append(QDir(root).filePath(value.toObject().value("name").toString()));
    }
    const QString archive = dir.filePath(QStringLiteral("upgrade.ktf"));
    TBz2Kta packer;
    if (!dir.isValid() ||
        !packer.Compress(upgrade.value("appId").toString("4"), upgrade.value("newVersion").toString("2.4.0"),
                         archive, root, list))
        return {};
    QFile file(archive);
    // The temporary folder and everything placed in it go away when dir leaves scope, after the
    // archive has been read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TUpgradeAnswer NewVersionAnswer(const QJsonObject &upgrade, const QString &command,
                                const QString &scenarioFolder)
{
    TUpgradeAnswer answer;
    const bool download = command == QLatin1String("DOWNLOADNEWVERSION");
    // The archive is built for both commands because FILESIZE reports its size. So a file that
    // cannot be placed fails GETNEWVERSION with code 99 as well.
    const QByteArray archive = BuildArchive(upgrade, scenarioFolder);
    if (archive.isEmpty())
        return {99, QStringLiteral("The upgrade archive could not be made"), {}, {}};
    // A download always reports HASNEWVERSION 1. Only GETNEWVERSION takes "hasNewVersion" from the
    // scenario, with 1 as the default.
    answer.Params = {{"HASNEWVERSION", download ? QStringLiteral("1")
                                                : QString::number(upgrade.value("hasNewVersion").toInt(1))},
                     {"FILEDATE", upgrade.value("fileDate").toString("2026-12-01 10:00:00")},
                     {"FILESIZE", QString::number(archive.size())},
                     {"NEWVERSION", upgrade.value("newVersion").toString("2.4.0")}};
    if (download)
        answer.Entries.append(
            {QStringLiteral("upgrade.ktf"), archive,
             upgrade.value("compressArchive").toBool(true) ? SpecialCompressed : kKTSFlagSpecial});
    else
        answer.Entries.append({QStringLiteral("changelog.txt"), ToAnsi(upgrade.value("changeLog").toString()),
                               kKTSFlagSpecial});
    return answer;
}

TUpgradeAnswer CommandAnswer(const QJsonObject &upgrade, const TUpgradeRequest &request,
                             const QString &scenarioFolder)
{
    // Checks run in this order: command, protocol version, program. An unknown command sent with a
    // bad version is therefore answered with code 10.
    if (request.Command != QLatin1String("GETNEWVERSION") &&
        request.Command != QLatin1String("DOWNLOADNEWVERSION"))
        return {10, QStringLiteral("Unknown command %1").arg(request.Command), {}, {}};
    if (request.Version != QLatin1String("1.0"))
        return {2, QStringLiteral("Unsupported protocol version %1").arg(request.Version), {}, {}};
    // The comparison is textual: with the default programId 4, a request sending "04" gets code 5.
    if (Param(request, "PROGRAMID") != QString::number(upgrade.value("programId").toInt(4)))
        return {5, QStringLiteral("Unknown program"), {}, {}};
    const QString mode = upgrade.value("mode").toString("none");
    if (mode == QLatin1String("code"))
        return {upgrade.value("code").toInt(7), upgrade.value("message").toString("Error"), {}, {}};
    if (mode == QLatin1String("new"))
        return NewVersionAnswer(upgrade, request.Command, scenarioFolder);
    // Any mode other than "code" or "new" means no newer version. The HTTP modes never reach here
    // because Serve handles them first.
    return {0, QStringLiteral("OK"), {{"HASNEWVERSION", "0"}}, {}};
}

// Plain HTTP answers the scenario may ask for instead of a container; false when none applies.
bool HttpAnswer(const QString &mode, httplib::Response &response)
{
    if (mode == QLatin1String("http407")) {
        response.status = 407;
        response.set_header("Proxy-Authenticate", "Basic realm=\"fake proxy\"");
    } else if (mode == QLatin1String("http500")) {
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
    } else if (mode == QLatin1String("garbage")) {
        response.status = 200;
        response.set_content("this is not a command container", "application/octet-stream");
    } else {
        return false;
    }
    return true;
}

void SendContainer(httplib::Response &response, const TUpgradeAnswer &answer, const QString &command)
{
    response.status = 200;
    response.set_content(AnswerContainer(answer, command).toStdString(), "application/octet-stream");
}

void Serve(TServiceState &state, TControl &control, const QString &scenarioFolder,
           const httplib::Request &http, httplib::Response &response)
{
    // The multipart type comes from the header the pre-routing hook saved, because Content-Type
    // itself has been replaced by then.
    const std::optional<QByteArray> file =
        UploadedFile(QByteArray::fromStdString(http.body),
                     QByteArray::fromStdString(http.get_header_value(UploadTypeHeader)));
    const std::optional<TUpgradeRequest> request = file ? ReadRequest(*file) : std::nullopt;
    // When no request can be read, the log gets the first 200 bytes of the raw body instead of the
    // command text.
    control.LogRequest(request ? request->Command : QString(), QString(),
                       request ? request->CommandText : QByteArray::fromStdString(http.body).left(200));
    if (!request) {
        response.status = 400;
        response.set_content("expected a command container as the multipart file", "text/plain");
        return;
    }
    // The control behaviour is checked before the scenario mode, so it overrides every scenario
    // setting.
    const TBehaviour behaviour = control.BehaviourFor(request->Command);
    switch (behaviour.Kind) {
    case TBehaviour::bkCode:
        return SendContainer(response, {behaviour.Code, behaviour.Text, {}, {}}, request->Command);
    case TBehaviour::bkFault:
        HttpAnswer(QStringLiteral("http500"), response);
        return;
    case TBehaviour::bkGarbage:
        HttpAnswer(QStringLiteral("garbage"), response);
        return;
    case TBehaviour::bkDrop:
    case TBehaviour::bkDropAfterServing: // the upgrade answers change nothing to carry out first
        return DropConnection(http);
    case TBehaviour::bkStall:
        // After the stall the request is answered as usual from the scenario.
        control.Stall(behaviour.Seconds);
        break;
    case TBehaviour::bkNormal:
        break;
    }
    // The scenario is read only after any stall, so a change made meanwhile is seen here.
    const QJsonObject upgrade = state.Upgrade();
    if (!HttpAnswer(upgrade.value("mode").toString(), response))
        SendContainer(response, CommandAnswer(upgrade, *request, scenarioFolder), request->Command);
}

} // namespace

void RegisterUpgradeService(httplib::Server &server, TServiceState &state, TControl &control,
                            const QString &scenarioFolder)
{
    // The server would parse (and refuse) the multipart body itself; hide its type so the raw body arrives.
    server.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        if (request.path == UpgradePath && request.has_header("Content-Type")) {
            // httplib keeps headers in a multimap, so erase removes every Content-Type entry
            // before the single replacement is added.
            auto &headers = const_cast<httplib::Request &>(request).headers; // the server's own object
            const std::string type = request.get_header_value("Content-Type");
            headers.erase("Content-Type");
            headers.emplace("Content-Type", "application/octet-stream");
            // The original type is kept for Serve, which reads it back to find the boundary.
            headers.emplace(UploadTypeHeader, type);
        }
        // Unhandled lets routing go on to the POST handler below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // state and control are captured by reference and must outlive the server; scenarioFolder is
    // copied.
    server.Post(UpgradePath, [&state, &control, scenarioFolder](const httplib::Request &request,
                                                                httplib::Response &response) {
        Serve(state, control, scenarioFolder, request, response);
    });
}
