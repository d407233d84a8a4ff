#pragma once
// HTTP POST of one SOAP envelope over libcurl: TLS 1.2 or newer with peer and host verified, bounded waits
// and a bounded answer.

#include "UVelkoSystrayService.h"

#include <QByteArray>
#include <QString>

struct TSoapPostOptions {
    QString URL;
    QString Proxy;           // "host:port"; empty for a direct connection, ignoring proxy variables
    QString ExtraCaFile;     // PEM certificates trusted besides the system's; empty for none
    int ConnectTimeout = 15; // seconds
    int NoDataTimeout = 30;  // seconds without a byte before the call is abandoned
    qint64 MaxAnswerSize = 16 * 1024 * 1024;
};

// Posts envelope with the quoted SOAPAction and returns whatever HTTP answer came back.
// Raises ESOAPHTTPException when none did (or it was larger than allowed).
TSoapHttpAnswer SoapPost(const TSoapPostOptions &options, const QByteArray &envelope,
                         const QString &soapAction);
