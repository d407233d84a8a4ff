/*
 * Brings termination signals into the event loop through a self-pipe. The handler writes one byte,
 * and a socket notifier on the read end wakes the loop, which empties the pipe and calls the
 * callback.
 */
#include "USignalExit.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The self-pipe: a signal handler may only write; the event loop reads.
int gPipe[2] = {-1, -1};

extern "C" void WriteToPipe(int)
{
    // errno is restored because the interrupted code may be about to read it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

TSignalExit::TSignalExit(std::function<void()> OnSignal, QObject *parent)
    : QObject(parent), fOnSignal(std::move(OnSignal))
{
    // Non-blocking: a full pipe makes the handler's write fail rather than hang, and the read loop
    // stops once the pipe is empty.
    if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // one at a time; without a pipe the signals keep their default effect
    fNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(fNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
        }
        fOnSignal();
    });
    SetHandler(WriteToPipe);
}

TSignalExit::~TSignalExit()
{
    if (!fNotifier)
        return;
    // Default handling comes back before the pipe closes, so a later signal cannot write to a
    // closed descriptor.
    SetHandler(SIG_DFL);
    delete fNotifier;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}
