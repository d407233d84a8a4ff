// The translations the program ships: loaded from where the program looks for them, by the language choice,
// for the windows (tr) and for the core's texts (translate with their context).

#include "UMessageForm.h"
#include "UTranslations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// The folder the built program loads its translations from.
QString ProgramTranslations()
{
    return ProgramDataDir(QFileInfo(ZN_NOTIFIER_PROGRAM).absolutePath()) + QStringLiteral("/translations");
}

void RemoveTranslations()
{
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { RemoveTranslations(); }

    // Each choice, a window's texts and texts of the core (the SOAP client, a log sentence, a file reason).
    void languageChoiceTranslatesWindowsAndCore_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("okButton");
        QTest::addColumn<QString>("aborted");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Hungarian") << "HUN" << "zentrio_hu.qm" << "Hiba" << "OK" << "A hívás megszakadt."
                                   << "Feladat készre jelölve: %0:s." << "ez egy mappa";
        QTest::newRow("Hungarian, as the locale name") << "hu-HU" << "zentrio_hu.qm" << "Hiba" << "OK"
                                                       << "A hívás megszakadt."
                                                       << "Feladat készre jelölve: %0:s." << "ez egy mappa";
        QTest::newRow("Romanian") << "ROM" << "zentrio_ro.qm" << "Eroare" << "OK" << "Apelul a fost întrerupt."
                                  << "Sarcina %0:s a fost marcată ca finalizată." << "este un dosar";
        QTest::newRow("English") << "ENG" << "" << "Error" << "OK" << "The call was aborted."
                                 << "Task %0:s set done." << "it is a folder";
    }
    void languageChoiceTranslatesWindowsAndCore()
    {
        QFETCH(QString, code);
        QFETCH(QString, file);
        const QStringList loaded = LoadTranslations(*qApp, code, ProgramTranslations());
        const QStringList own = loaded.filter(QStringLiteral("zentrio_"));
        if (file.isEmpty()) {
            QVERIFY2(own.isEmpty(), qPrintable(own.join(", ")));
        } else {
            QCOMPARE(own.size(), 1);
            QCOMPARE(QFileInfo(own.first()).fileName(), file);
        }

        TMessageForm form;
        form.SetMessage(mtError, QStringLiteral("x"), QString(), obNone);
        QTEST(form.FormTitle(), "title");
        QTEST(form.findChild<QPushButton *>("BuClose")->text(), "okButton");
        QTEST(QCoreApplication::translate("SOAP", "The call was aborted."), "aborted");
        QTEST(QCoreApplication::translate("TVelkoLog", "Task %0:s set done."), "sentence");
        QTEST(QCoreApplication::translate("TFileConfig", "it is a folder"), "folder");
    }

    // The Romanian texts carry the comma-below letters, not the cedilla look-alikes.
    void romanianUsesCommaBelowLetters()
    {
        LoadTranslations(*qApp, QStringLiteral("ROM"), ProgramTranslations());
        const QString text = QCoreApplication::translate("TMainForm", "Connection state changed!");
        QCOMPARE(text, QStringLiteral("Starea conexiunii s-a schimbat!"));
        const QString exitText = QCoreApplication::translate("TMainForm", "Exit");
        QCOMPARE(exitText, QStringLiteral("Ieșire"));
        QVERIFY(exitText.contains(QChar(0x0219))); // ș
        QVERIFY(!exitText.contains(QChar(0x015F))); // ş
    }

    // Installed, the shipped files are in <prefix>/share/zentrio-notifier; in a build tree, beside the program.
    void programDataDirFollowsTheLayout()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        QCOMPARE(ProgramDataDir(bin), QDir::cleanPath(bin));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/share/zentrio-notifier")));
        QCOMPARE(ProgramDataDir(bin), root.filePath(QStringLiteral("usr/share/zentrio-notifier")));
        QCOMPARE(ProgramDataDir(bin + QStringLiteral("/")), root.filePath(QStringLiteral("usr/share/zentrio-notifier")));
    }
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
