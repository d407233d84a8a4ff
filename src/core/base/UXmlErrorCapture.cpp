/*
 * Points libxml2's structured and generic error handlers at this object for as long as it lives,
 * and the destructor puts back the pair that was installed when it was built. Both handlers keep
 * only the first message and drop the rest.
 */
#include "UXmlErrorCapture.h"

#include <libxml/globals.h>

#include <cstdarg>
#include <cstdio>

TXmlErrorCapture::TXmlErrorCapture()
    : fOldStructured(xmlStructuredError), fOldStructuredContext(xmlStructuredErrorContext),
      fOldGeneric(xmlGenericError), fOldGenericContext(xmlGenericErrorContext)
{
    xmlSetStructuredErrorFunc(this, &OnError);
    xmlSetGenericErrorFunc(this, &OnGenericError);
}

TXmlErrorCapture::~TXmlErrorCapture()
{
    xmlSetStructuredErrorFunc(fOldStructuredContext, fOldStructured);
    xmlSetGenericErrorFunc(fOldGenericContext, fOldGeneric);
}

void TXmlErrorCapture::OnError(void *context, xmlErrorPtr error)
{
    auto *self = static_cast<TXmlErrorCapture *>(context);
    // Warnings and lower levels are skipped, so they never take the place of a later real error.
    if (!self->fFirst.isEmpty() || !error || error->level < XML_ERR_ERROR)
        return;
    const QString message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    self->fFirst = error->line > 0 ? QStringLiteral("line %1: %2").arg(error->line).arg(message) : message;
}

void TXmlErrorCapture::OnGenericError(void *context, const char *format, ...)
{
    auto *self = static_cast<TXmlErrorCapture *>(context);
    if (!self->fFirst.isEmpty())
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    // vsnprintf stops at 255 bytes plus the terminating null, so a longer message is cut short.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    self->fFirst = QString::fromUtf8(text).trimmed();
}
