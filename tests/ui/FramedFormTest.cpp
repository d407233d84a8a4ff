// The shared window frame: look, header drag, close mark, placement and the fade on show and close.

#include "UConfig.h"
#include "UFramedForm.h"
#include "UMouseMove.h"
#include "UTaskBar.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

void SendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class FramedFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void frameLook();
    void headerAndTitleDrag();
    void fadingWindowShowAndClose_data();
    void fadingWindowShowAndClose();
    void movedWindowStaysWhereTheUserPutIt();
    void shadowOnlyWhereBlended_data();
    void shadowOnlyWhereBlended();
    void escapeClosesFadingWindowThroughItsCloseAction();
    void closeMarkOfDialog();

private:
    std::unique_ptr<TFramedForm> MakeFadingWindow();
    QTemporaryDir fFolder;
    std::unique_ptr<TConfig> fConfig;
};

void FramedFormTest::initTestCase()
{
    QVERIFY(fFolder.isValid());
    fConfig = std::make_unique<TConfig>(fFolder.filePath("velkoNotifier.ini"), 1);
    QDir().mkpath(ZN_SCREENSHOT_DIR);
}

std::unique_ptr<TFramedForm> FramedFormTest::MakeFadingWindow()
{
    auto form = std::make_unique<TFramedForm>("Log list", TFramedForm::FadingWindowOptions);
    form->SetClientSize(QSize(300, 200));
    form->SetConfig(fConfig.get());
    return form;
}

void FramedFormTest::frameLook()
{
    TFramedForm form("Today's list", TFramedForm::DialogOptions);
    form.SetClientSize(QSize(422, 145));
    QCOMPARE(form.windowTitle(), QString("Zentrio Notifier - Today's list"));
    QCOMPARE(form.FormTitle(), QString("Today's list"));
    QCOMPARE(form.ClientSize(), QSize(422, 145));
    QCOMPARE(form.ImClose->geometry(), QRect(400, 8, 11, 11));

    const QImage image = form.grab().toImage();
    image.save(ZN_SCREENSHOT_DIR "/frame.png");
    QCOMPARE(image.size(), QSize(422 + TFramedForm::ShadowSize, 145 + TFramedForm::ShadowSize));
    QCOMPARE(image.pixelColor(100, 80), clWindowGrey);        // body
    QCOMPARE(image.pixelColor(20, 24), clAccentBarOrange);    // the bar under the title
    QCOMPARE(image.pixelColor(0, 80), QColor(160, 160, 160)); // border
    QVERIFY(image.pixelColor(424, 80).alpha() > 0);           // shadow on the right
    QCOMPARE(image.pixelColor(424, 1).alpha(), 0);            // ... which starts lower
    bool orangeMark = false;
    for (int x = 400; x < 411; ++x)
        orangeMark = orangeMark || image.pixelColor(x, 13) == clAccentOrange;
    QVERIFY(orangeMark);
}

void FramedFormTest::headerAndTitleDrag()
{
    TFramedForm form("Settings", TFramedForm::DialogOptions);
    form.SetClientSize(QSize(300, 200));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (QWidget *handle : {form.PaHeader, static_cast<QWidget *>(form.LaFormTitle)}) {
        const QPoint start = form.pos();
        SendMouse(handle, QEvent::MouseButtonPress, QPoint(2, 3), Qt::LeftButton, Qt::LeftButton);
        SendMouse(handle, QEvent::MouseMove, QPoint(12, 23), Qt::NoButton, Qt::LeftButton);
        SendMouse(handle, QEvent::MouseButtonRelease, QPoint(12, 23), Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(form.pos(), start + QPoint(10, 20));
        QVERIFY(!form.MouseMove->ButtonDown());
    }
    // A press on the body does not drag.
    const QPoint start = form.pos();
    SendMouse(form.Body(), QEvent::MouseButtonPress, QPoint(50, 100), Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.Body(), QEvent::MouseMove, QPoint(80, 120), Qt::NoButton, Qt::LeftButton);
    QVERIFY(!form.MouseMove->ButtonDown());
    QCOMPARE(form.pos(), start);
}

void FramedFormTest::fadingWindowShowAndClose_data()
{
    QTest::addColumn<bool>("fade");
    QTest::addColumn<double>("opacityAfterClose");
    QTest::newRow("fading") << true << 0.0;
    QTest::newRow("not fading") << false << 1.0;
}

// On a platform that sets a window's opacity (X11, where FramedFormTest_x11 runs this) the window fades in
// and out. Offscreen, as on Wayland, no opacity is asked at all: the window is there at once, and no warning
// is printed.
void FramedFormTest::fadingWindowShowAndClose()
{
    QFETCH(bool, fade);
    QFETCH(double, opacityAfterClose);
    const bool opacity = QGuiApplication::platformName() == QLatin1String("xcb");
    QVERIFY2(opacity || QGuiApplication::platformName() == QLatin1String("offscreen"),
             qPrintable(QGuiApplication::platformName()));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("opacity")));
    fConfig->SetFadeInOutEnabled(fade);
    const auto form = MakeFadingWindow();
    QSignalSpy visibility(form.get(), &TFramedForm::VisibilityChanged);

    form->show();
    QCOMPARE(form->windowOpacity(), opacity ? 0.0 : 1.0); // transparent until InTimer fires
    QCOMPARE(form->testAttribute(Qt::WA_WState_WindowOpacitySet), opacity);
    QVERIFY(form->InTimer->isActive());
    QTRY_VERIFY(!form->InTimer->isActive());
    QCOMPARE(form->windowOpacity(), 1.0);
    QCOMPARE(visibility.count(), 1);
    form->grab().save(ZN_SCREENSHOT_DIR "/fading-window.png");

    QTest::mouseClick(form->ImClose, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(form->isVisible()); // the close mark only starts OutTimer
    QVERIFY(form->OutTimer->isActive());
    QTRY_VERIFY(!form->isVisible());
    QCOMPARE(form->windowOpacity(), opacity ? opacityAfterClose : 1.0);
    QCOMPARE(visibility.count(), 2);

    // Hidden, not destroyed: it shows again.
    form->show();
    QTRY_COMPARE(form->windowOpacity(), 1.0);
    QCOMPARE(form->testAttribute(Qt::WA_WState_WindowOpacitySet), opacity);
}

// A window the user dragged opens where the user put it for the rest of the run, no more next to the tray.
void FramedFormTest::movedWindowStaysWhereTheUserPutIt()
{
    fConfig->SetFadeInOutEnabled(false);
    const auto form = MakeFadingWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QPoint byTheTray = form->pos();
    SendMouse(form->PaHeader, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
    SendMouse(form->PaHeader, QEvent::MouseMove, QPoint(-150, -90), Qt::NoButton, Qt::LeftButton);
    SendMouse(form->PaHeader, QEvent::MouseButtonRelease, QPoint(-150, -90), Qt::LeftButton, Qt::NoButton);
    const QPoint moved = byTheTray - QPoint(200, 100);
    QTRY_COMPARE(form->pos(), moved);
    form->hide();
    form->show();
    QCOMPARE(form->pos(), moved);

    // Another window of the same kind that nobody moved still opens by the tray.
    const auto other = MakeFadingWindow();
    other->show();
    QCOMPARE(other->pos(), byTheTray);
}

void FramedFormTest::shadowOnlyWhereBlended_data()
{
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("margin");
    QTest::newRow("shadow drawn") << true << TFramedForm::ShadowSize;
    QTest::newRow("no compositing") << false << 0;
}

void FramedFormTest::shadowOnlyWhereBlended()
{
    QFETCH(bool, drawn);
    QFETCH(int, margin);
    fConfig->SetFadeInOutEnabled(false);
    const auto form = MakeFadingWindow();
    QVERIFY(form->ShadowDrawn()); // the offscreen platform keeps the alpha it is given
    form->SetShadowDrawn(drawn);
    QCOMPARE(form->size(), QSize(300 + margin, 200 + margin));
    QCOMPARE(form->ClientSize(), QSize(300, 200));
    QCOMPARE(form->testAttribute(Qt::WA_TranslucentBackground), drawn);
    form->show();
    QTRY_COMPARE(form->windowOpacity(), 1.0);

    // The frame, not its shadow, touches the panel: the offscreen screen has none, so the bottom-right
    // corner, with the shadow past the screen's edge.
    TTaskBarRect taskBar;
    GetTaskBarCoords(taskBar);
    const QRect frame(form->pos(), form->ClientSize());
    QCOMPARE(frame.bottom() + 1, taskBar.Top);
    QCOMPARE(frame.right() + 1, taskBar.Right);

    // Without compositing nothing may be left translucent: it would show black.
    const QImage image = form->grab().toImage();
    QCOMPARE(image.size(), form->size());
    QCOMPARE(image.hasAlphaChannel(), drawn);
    const QColor corner = image.pixelColor(image.width() - 1, image.height() - 1);
    QVERIFY2(drawn ? corner.alpha() < 255 : corner == QColor(160, 160, 160),
             qPrintable(corner.name(QColor::HexArgb)));
}

void FramedFormTest::escapeClosesFadingWindowThroughItsCloseAction()
{
    fConfig->SetFadeInOutEnabled(false);
    const auto form = MakeFadingWindow();
    form->show();
    QTRY_COMPARE(form->windowOpacity(), 1.0);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QVERIFY(form->OutTimer->isActive());
    QTRY_VERIFY(!form->isVisible());
}

void FramedFormTest::closeMarkOfDialog()
{
    TFramedForm form("Message", TFramedForm::DialogOptions);
    form.SetClientSize(QSize(422, 145));
    QTimer::singleShot(
        0, &form, [&form] { QTest::mouseClick(form.ImClose, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); });
    form.exec();
    QVERIFY(!form.isVisible());
    // Dialogs open in the middle of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(form.pos(), QPoint((screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2));
}

QTEST_MAIN(FramedFormTest)
#include "FramedFormTest.moc"
