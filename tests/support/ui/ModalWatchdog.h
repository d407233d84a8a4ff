#pragma once
// A modal window that no one answers would hold a window test until the test runner's limit and say nothing
// of what it waited for. The watchdog fails the running test after a few seconds, naming the window and its
// message, and closes the window so that the test goes on.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

class ModalWatchdog : public QObject {
public:
    explicit ModalWatchdog(int patienceMs = 5000) : fPatienceMs(patienceMs)
    {
        connect(&fTimer, &QTimer::timeout, this, &ModalWatchdog::Check);
        fTimer.start(100);
    }

private:
    void Check()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != fWatched) {
            fWatched = modal;
            fSince.start();
            return;
        }
        if (!modal || !fSince.hasExpired(fPatienceMs))
            return;
        QString text;
        if (auto *label = modal->findChild<QLabel *>("LaMessage"))
            text = label->text();
        else if (auto *box = qobject_cast<QMessageBox *>(modal))
            text = box->text();
        const QString what = QStringLiteral("the modal window %1 \"%2\" stayed unanswered for %3 ms")
                                 .arg(QString::fromLatin1(modal->metaObject()->className()), text)
                                 .arg(fPatienceMs);
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        fWatched = nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    int fPatienceMs;
    QTimer fTimer;
    QPointer<QWidget> fWatched;
    QElapsedTimer fSince;
};
