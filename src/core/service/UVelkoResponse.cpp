/*
 * Wraps a service response, or a local failure, as a code and a text, and formats it for the
 * windows.
 */
#include "UVelkoResponse.h"

#include "UVelkoSystrayService.h"

#include <QCoreApplication>

TVelkoResponse::TVelkoResponse(const TResponse &SOAPResponse)
    : TVelkoResponse(SOAPResponse.Code, SOAPResponse.Text)
{
}

TVelkoResponse::TVelkoResponse(int PCode, const QString &PText) : FCode(PCode), FText(PText) {}

QString ServiceErrorText(const TVelkoResponse &Response)
{
    // For example, text "Bad login" and code 3 give "Error: Bad login, Code: 3", with the words
    // "Error" and "Code" translated.
    return QCoreApplication::translate("TVelkoResponse", "Error") + QStringLiteral(": ") + Response.Text() +
           QStringLiteral(", ") + QCoreApplication::translate("TVelkoResponse", "Code") +
           QStringLiteral(": ") + QString::number(Response.Code());
}
