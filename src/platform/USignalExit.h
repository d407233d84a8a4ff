#pragma once
// The signals that end a desktop program from outside (SIGTERM from the end of the session or a service
// manager, SIGHUP from a closed terminal, SIGINT from Ctrl+C) brought into the event loop, so that they end
// the program the way Exit does instead of at once.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TSignalExit : public QObject {
public:
    // OnSignal runs on this object's thread after such a signal arrived (several at once count as one), while
    // this object lives. One object at a time.
    explicit TSignalExit(std::function<void()> OnSignal, QObject *parent = nullptr);
    ~TSignalExit() override;
    TSignalExit(const TSignalExit &) = delete;
    TSignalExit &operator=(const TSignalExit &) = delete;

private:
    std::function<void()> fOnSignal;
    QSocketNotifier *fNotifier = nullptr;
};
