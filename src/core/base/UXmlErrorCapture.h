#pragma once
// Keeps libxml2 from printing: while an object lives, every error libxml2 reports on this thread is taken
// here, and the first one is kept for the error the reader raises. libxml2 keeps its handlers per thread, so
// a reader on one thread never touches another thread's. Errors libxml2 raises without a parser at hand (a
// byte sequence that is not of the declared encoding) reach these handlers too, so they are never printed.

#include <QString>

#include <libxml/xmlerror.h>

class TXmlErrorCapture {
public:
    TXmlErrorCapture();
    ~TXmlErrorCapture();
    TXmlErrorCapture(const TXmlErrorCapture &) = delete;
    TXmlErrorCapture &operator=(const TXmlErrorCapture &) = delete;

    // "line n: what", or empty when libxml2 said nothing.
    const QString &First() const { return fFirst; }

private:
    static void OnError(void *context, xmlErrorPtr error);
    static void OnGenericError(void *context, const char *format, ...);

    xmlStructuredErrorFunc fOldStructured;
    void *fOldStructuredContext;
    xmlGenericErrorFunc fOldGeneric;
    void *fOldGenericContext;
    QString fFirst;
};
