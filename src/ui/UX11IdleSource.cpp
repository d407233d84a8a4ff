#include "UX11IdleSource.h"

#include <QTimer>

// X11 names a type Time, as the program names its time of day.
#define Time X11Time
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#undef Time

namespace {

constexpr TDateTime kMillisecond = 1.0 / 86400000.0;

} // namespace

TX11IdleSource::TX11IdleSource(const QByteArray &DisplayName, const TX11IdleTimes &Times, QObject *parent)
    : TAwaySource(parent), fDisplayName(DisplayName), fTimes(Times), fTimer(new QTimer(this))
{
    fTimer->setSingleShot(true);
    connect(fTimer, &QTimer::timeout, this, &TX11IdleSource::Check);
}

TX11IdleSource::~TX11IdleSource()
{
    Close();
}

bool TX11IdleSource::Open()
{
    if (fDisplay)
        return true;
    fDisplay = XOpenDisplay(fDisplayName.isEmpty() ? nullptr : fDisplayName.constData());
    int event = 0;
    int error = 0;
    if (fDisplay && !XScreenSaverQueryExtension(fDisplay, &event, &error)) {
        XCloseDisplay(fDisplay);
        fDisplay = nullptr;
    }
    if (!fDisplay)
        return false;
    fAway = false;
    fTimer->start(fTimes.PresentCheckMs);
    return true;
}

void TX11IdleSource::Close()
{
    fTimer->stop();
    if (fDisplay)
        XCloseDisplay(fDisplay);
    fDisplay = nullptr;
    fAway = false;
}

void TX11IdleSource::Check()
{
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    const bool read = info && XScreenSaverQueryInfo(fDisplay, DefaultRootWindow(fDisplay), info);
    const unsigned long idleMs = read ? info->idle : 0;
    XFree(info);
    const TDateTime lastInput = Now() - double(idleMs) * kMillisecond;
    if (read && !fAway && idleMs >= static_cast<unsigned long>(fTimes.AwayAfterMs)) {
        fAway = true;
        emit Away(lastInput);
    } else if (read && fAway && idleMs < static_cast<unsigned long>(fTimes.AwayAfterMs)) {
        fAway = false;
        emit Back(lastInput);
    }
    fTimer->start(fAway ? fTimes.AwayCheckMs : fTimes.PresentCheckMs);
}
