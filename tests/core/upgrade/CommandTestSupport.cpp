/*
 * Builds answer containers, reads them back, strips the multipart framing from posted bodies, and
 * runs a local server whose answer can be swapped between requests. The server's handler runs on
 * its own thread. Status, body and last request are therefore touched only under fLock.
 */
#include "CommandTestSupport.h"

#include "KTPFile.h"

#include <QBuffer>

// Every entry gets the time 45000.5. With StoreAsIs, the base TKTSFile::AddStream stores the
// content unchanged even when it is flagged compressed. CloseKTS must run before the bytes are
// taken.
QByteArray MakeContainer(const std::vector<TEntry> &entries)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TKTPFile container(stream);
    container.CreateKTS();
    for (const TEntry &entry : entries) {
        QBuffer source;
        source.setData(entry.Content);
        source.open(QIODevice::ReadOnly);
        if (entry.StoreAsIs)
            container.TKTSFile::AddStream(source, entry.Name, 45000.5, entry.Flags);
        else
            container.AddStream(source, entry.Name, 45000.5, entry.Flags);
    }
    container.CloseKTS();
    return stream.data();
}

std::vector<TEntry> ReadContainer(const QByteArray &bytes)
{
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    TKTPFile container(stream);
    std::vector<TEntry> entries;
    // A container that fails to load yields no entries, which looks the same here as an empty one.
    if (!container.Load())
        return entries;
    for (int i = 0; i < container.Count(); ++i) {
        QBuffer content;
        content.open(QIODevice::WriteOnly);
        container.SaveStream(i, content);
        entries.push_back({container.FileNames(i), content.data(), container.FileInfos(i)->FileFlag()});
    }
    return entries;
}

QByteArray FilePartOf(const QByteArray &body)
{
    const QByteArray head = "--123321\r\n"
                            "Content-Disposition: form-data; name=\"commandfile\"; filename=\"test.ktp\"\r\n"
                            "Content-type: application/octet-stream\r\n"
                            "\r\n";
    const QByteArray tail = "\r\n--123321--";
    // Any difference in the framing, even in the file name, returns empty.
    if (!body.startsWith(head) || !body.endsWith(tail))
        return {};
    return body.mid(head.size(), body.size() - head.size() - tail.size());
}

TAnswerServer::TAnswerServer()
    : fServer([this](const TRawRequest &request) {
          std::lock_guard guard(fLock);
          fLast = request;
          return TRawResponse{fStatus, fBody.toStdString(), {}};
      })
{
}

void TAnswerServer::Answer(int status, const QByteArray &body)
{
    std::lock_guard guard(fLock);
    fStatus = status;
    fBody = body;
}

TRawRequest TAnswerServer::Last()
{
    std::lock_guard guard(fLock);
    return fLast;
}
