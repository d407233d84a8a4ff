#pragma once
// Code and text of a list load, handed by the lists to the windows.

#include <QString>

struct TResponse;

class TVelkoResponse {
public:
    // Code 0 success, -1 no answer could be read (Text is the failure's message), else the service's code.
    explicit TVelkoResponse(const TResponse &SOAPResponse);
    TVelkoResponse(int PCode, const QString &PText);

    int Code() const { return FCode; }
    QString Text() const { return FText; }

private:
    int FCode;
    QString FText;
};

// "Error: <text>, Code: <code>" in the user's language, as the windows tell a failed load.
QString ServiceErrorText(const TVelkoResponse &Response);
