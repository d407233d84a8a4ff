#pragma once
// The application object: every exception that leaves an event handler ends here. A silent abort is
// swallowed; any other error is shown to the user in the five-line report and the program goes on.

#include "USilentAbort.h"

#include <QApplication>
#include <QString>

// The report lines joined by line breaks: "[ERROR] " + message, an empty line, the system, the
// executable's path and "[<short date> - <long time>]" of now in the user's formats.
QString ErrorReportText(const QString &message, const QString &executablePath);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The report box (one "Close" button), modal; returns when the user closed it.
    static void ApplicationException(const QString &message);
};
