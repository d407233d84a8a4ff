/*
 * Sends every exception that escapes event delivery into one error report instead of ending the
 * program. notify wraps the base dispatch: a TSilentAbort returns false without a word, while a
 * std::exception or anything else goes to ApplicationException. ApplicationException builds the
 * text with ErrorReportText, writes it to the trace and shows it in a modal box. After the box
 * closes, the event counts as unhandled and the event loop goes on.
 */
#include "UApplication.h"

#include "UDateTime.h"
#include "USystrayCommunicator.h"
#include "UTrace.h"
#include "UWindowsVersion.h"

#include <QMessageBox>
#include <QPushButton>

#include <exception>

QString ErrorReportText(const QString &message, const QString &executablePath)
{
    // Now, converted to a QDateTime so it can be formatted with the user's short date and long
    // time formats.
    const QDateTime now = ToQDateTime(Now());
    const TFormatSettings &fs = FormatSettings();
    const QStringList lines = {
        QStringLiteral("[ERROR] ") + message,
        QString(),
        QLatin1Char('[') + GetWindowsVersionInfo() + QLatin1Char(']'),
        QLatin1Char('[') + executablePath + QLatin1Char(']'),
        QLatin1Char('[') + now.date().toString(fs.ShortDateFormat) + QStringLiteral(" - ") +
            now.time().toString(fs.LongTimeFormat) + QLatin1Char(']'),
    };
    return lines.join(QLatin1Char('\n'));
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const TSilentAbort &) {
        return false;
    } catch (const std::exception &error) {
        ApplicationException(ExceptionMessage(error));
    } catch (...) {
        ApplicationException(QCoreApplication::translate("TMainForm", "Unknown error"));
    }
    // Reached only after an error was reported; the event counts as not handled.
    return false;
}

void TApplication::ApplicationException(const QString &message)
{
    const QString text = ErrorReportText(message, QCoreApplication::applicationFilePath());
    // The report reaches the trace before the modal box blocks this call.
    qCInfo(lcTrace).noquote() << "error report:" << text;
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text);
    box.setObjectName(QStringLiteral("ErrorReport"));
    box.addButton(QCoreApplication::translate("TMainForm", "Close"), QMessageBox::RejectRole);
    box.exec();
}
