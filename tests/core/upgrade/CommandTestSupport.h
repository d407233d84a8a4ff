#pragma once
// Answer containers for the command tests, and a server that answers every request with one of them.

#include "HttpsTestServer.h"
#include "UTypes.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <vector>

struct TEntry {
    QString Name;
    QByteArray Content;
    quint32 Flags = 3;
    bool StoreAsIs = false; // keep Content as it is even when flagged compressed
};

// A closed container holding the entries in order.
QByteArray MakeContainer(const std::vector<TEntry> &entries);

// The entries of a container as (name, content, flags), read back through the container class.
std::vector<TEntry> ReadContainer(const QByteArray &container);

// The file part of a request body sent with boundary 123321; empty when the body is not framed that way.
QByteArray FilePartOf(const QByteArray &body);

// Answers every request with the set status and body and keeps the last request.
class TAnswerServer {
public:
    TAnswerServer();
    void Answer(int status, const QByteArray &body);
    TRawRequest Last();
    int Requests() const { return fServer.Requests(); }
    QString Url() const { return fServer.Url(QStringLiteral("/upgrade")); }

private:
    std::mutex fLock;
    int fStatus = 200;
    QByteArray fBody;
    TRawRequest fLast;
    TRawServer fServer; // last: its thread uses the members above
};
