#include "UBusyCommand.h"

#include <QGuiApplication>

void TBusyCommand::Begin(QWidget *Control)
{
    if (fBusy)
        return;
    fBusy = true;
    fControl = Control;
    fControl->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TBusyCommand::End()
{
    if (!fBusy)
        return;
    fBusy = false;
    if (fControl)
        fControl->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}
