#pragma once
// A command the user started is waiting for the service: its control is disabled under the wait cursor until
// the answer came, so that a second click does nothing. Ending with the object puts the cursor back too.

#include <QPointer>
#include <QWidget>

class TBusyCommand {
public:
    TBusyCommand() = default;
    ~TBusyCommand() { End(); }
    TBusyCommand(const TBusyCommand &) = delete;
    TBusyCommand &operator=(const TBusyCommand &) = delete;

    bool Busy() const { return fBusy; }
    void Begin(QWidget *Control);
    void End();

private:
    bool fBusy = false;
    QPointer<QWidget> fControl;
};
