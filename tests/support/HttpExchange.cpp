/*
 * Performs one blocking libcurl transfer and collects its result into a THttpReply. The write
 * callback appends each received chunk to the reply body. The header list and the curl handle are
 * freed before returning, whether or not the transfer succeeded.
 */
#include "HttpExchange.h"

#include <QFile>

namespace {

size_t AppendToByteArray(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, static_cast<qsizetype>(size * count));
    // Returning the full byte count tells libcurl the chunk was consumed; any other count would
    // abort the transfer.
    return size * count;
}

} // namespace

THttpReply HttpExchange(const QString &url, const std::optional<QByteArray> &body,
                        const QList<QByteArray> &headers, const QString &caFile, long timeoutMs)
{
    THttpReply reply;
    CURL *curl = curl_easy_init();
    if (!curl) {
        reply.Curl = CURLE_FAILED_INIT;
        return reply;
    }
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray caBytes = QFile::encodeName(caFile);
    curl_slist *headerList = nullptr;
    for (const QByteArray &header : headers)
        headerList = curl_slist_append(headerList, header.constData());
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    if (!caFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBytes.constData());
        // CAPATH is cleared so only the certificates in the given file are trusted.
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    if (body) {
        // POSTFIELDS is not copied by libcurl, so body must stay alive until curl_easy_perform
        // returns. Setting it also turns the request into a POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->constData());
        // An explicit size sends the whole body, even one containing zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToByteArray);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.Body);
    reply.Curl = curl_easy_perform(curl);
    // Status stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);
    return reply;
}
