/*
 * Reads the X11 idle time through the screen-saver extension, on a display connection the source
 * opens itself. Open connects and starts the periodic reads, each read passes the idle
 * milliseconds on, and Close stops the reads before it disconnects.
 */
#include "UX11IdleSource.h"

// X11 names a type Time, as the program names its time of day.
#define Time X11Time
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#undef Time

TX11IdleSource::TX11IdleSource(const QByteArray &DisplayName, const TIdleTimes &Times, QObject *parent)
    : TIdleTimeSource(Times, parent), fDisplayName(DisplayName)
{
}

TX11IdleSource::~TX11IdleSource()
{
    Close();
}

bool TX11IdleSource::Open()
{
    // A second Open keeps the existing connection and does not start reading again.
    if (fDisplay)
        return true;
    // A null name makes Xlib use the DISPLAY environment variable.
    fDisplay = XOpenDisplay(fDisplayName.isEmpty() ? nullptr : fDisplayName.constData());
    int event = 0;
    int error = 0;
    // A server without the extension counts as no display, so Open fails with nothing left open.
    if (fDisplay && !XScreenSaverQueryExtension(fDisplay, &event, &error)) {
        XCloseDisplay(fDisplay);
        fDisplay = nullptr;
    }
    if (!fDisplay)
        return false;
    StartReading();
    return true;
}

void TX11IdleSource::Close()
{
    StopReading();
    if (fDisplay)
        XCloseDisplay(fDisplay);
    fDisplay = nullptr;
}

void TX11IdleSource::ReadIdle()
{
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    const bool read = info && XScreenSaverQueryInfo(fDisplay, DefaultRootWindow(fDisplay), info);
    // -1 is passed on when the info could not be allocated or queried.
    const qint64 idleMs = read ? qint64(info->idle) : -1;
    XFree(info);
    IdleRead(idleMs);
}
