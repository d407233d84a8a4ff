#pragma once
// One plain HTTP(S) exchange through libcurl, for tests that talk to a server themselves rather than through
// the program's clients.

#include <QByteArray>
#include <QList>
#include <QString>

#include <curl/curl.h>

#include <optional>

struct THttpReply {
    CURLcode Curl = CURLE_OK; // how the transfer ended
    long Status = 0;          // the HTTP status; 0 when no answer came
    QByteArray Body;
};

// Posts body to url with the given headers ("Name: value"), or without a body GETs url. caFile: only the
// certificates in this PEM file are trusted; empty, the system's.
THttpReply HttpExchange(const QString &url, const std::optional<QByteArray> &body,
                        const QList<QByteArray> &headers = {}, const QString &caFile = QString(),
                        long timeoutMs = 30000);
