#pragma once
// Stands in for the network under the SOAP client: keeps what was posted and hands back prepared answers.
// Give it to GetVelkoSystrayService (and to a communicator) in place of a THTTPRIO; calls may come from any
// thread. Needs zn_service.
//   AnswerAll(answer)         the HTTP status and body of every call without an answer of its own
//                             (at first: 200 with an empty body)
//   Answer(operation, fields) a successful answer to one operation ("GetUserID", ...): Response code 0, then
//                             fields, the XML of the answer's other elements
//   LastSoapAction()          the SOAPAction of the last call
//   LastEnvelope()            the envelope of the last call
//   Posted(operation)         the envelopes posted for one operation, in order

#include "UVelkoSystrayService.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <utility>

class TScriptedTransport final : public THTTPRIO {
public:
    TSoapHttpAnswer Post(const QByteArray &envelope, const QString &soapAction) override
    {
        std::lock_guard<std::mutex> guard(fLock);
        const QString operation = soapAction.section(u'#', 1);
        fLastSoapAction = soapAction;
        fPosted.append({operation, envelope});
        return fAnswers.value(operation, fAnswer);
    }

    void AnswerAll(const TSoapHttpAnswer &answer)
    {
        std::lock_guard<std::mutex> guard(fLock);
        fAnswer = answer;
    }

    void Answer(const QString &operation, const QByteArray &fields)
    {
        const QByteArray name = operation.toUtf8();
        std::lock_guard<std::mutex> guard(fLock);
        fAnswers[operation] = {200, "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><x:" +
                                        name + "Response xmlns:x='" + VelkoSystrayNamespace().toUtf8() +
                                        "'><Response xmlns=''><Code>0</Code><Text></Text></Response>" +
                                        fields + "</x:" + name + "Response></Body></Envelope>"};
    }

    QString LastSoapAction() const
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fLastSoapAction;
    }

    QByteArray LastEnvelope() const
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fPosted.isEmpty() ? QByteArray() : fPosted.last().second;
    }

    QList<QByteArray> Posted(const QString &operation) const
    {
        std::lock_guard<std::mutex> guard(fLock);
        QList<QByteArray> envelopes;
        for (const auto &[name, envelope] : fPosted)
            if (name == operation)
                envelopes << envelope;
        return envelopes;
    }

private:
    mutable std::mutex fLock;
    TSoapHttpAnswer fAnswer{200, QByteArray()};
    QHash<QString, TSoapHttpAnswer> fAnswers;
    QString fLastSoapAction;
    QList<std::pair<QString, QByteArray>> fPosted;
};
