#include "UVelkoResponse.h"

#include "UVelkoSystrayService.h"

TVelkoResponse::TVelkoResponse(const TResponse &SOAPResponse)
    : TVelkoResponse(SOAPResponse.Code, SOAPResponse.Text)
{
}

TVelkoResponse::TVelkoResponse(int PCode, const QString &PText) : FCode(PCode), FText(PText) {}
