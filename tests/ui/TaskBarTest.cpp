// Placement next to the panel, colour shading, the fade ramps and the header drag helper.

#include "UMouseMove.h"
#include "UTaskBar.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <limits>

// Checks the taskbar-placement, colour and fade helpers and the header drag helper, mostly through
// Qt Test data rows. Each `_data` function fills named columns that its twin fetches with QFETCH.
// TTaskBarRect is used as such a column, so it must be registered as a metatype here.
// PaintRecorder is an event filter on a real window that logs opacity at each paint during a fade.
// headerDrag feeds scripted down, move and up steps to TMouseMove, then checks the window
// position, the drag state and the notification count.
Q_DECLARE_METATYPE(TTaskBarRect)

namespace {

// Records the window opacity (as alpha) at every paint of the watched widget.
class PaintRecorder : public QObject {
public:
    // Opacity scaled to 0..255 and rounded, so an opacity of 0.2 is stored as 51.
    QVector<int> alphas;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            alphas.append(qRound(static_cast<QWidget *>(watched)->windowOpacity() * 255));
        // Returning false lets the paint go on; the recorder only watches.
        return false;
    }
};

} // namespace

class TaskBarTest : public QObject {
    Q_OBJECT
private slots:
    void taskBarFromScreen_data();
    void taskBarFromScreen();
    void placement_data();
    void placement();
    void screenCenter();
    void roundByte();
    void shading_data();
    void shading();
    void fadeAlphas();
    void fadeRampsOnWindow();
    void headerDrag();
};

void TaskBarTest::taskBarFromScreen_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("available");
    // Rows give the strip as Left, Top, Right, Bottom corners; for example, the bottom row is {0,
    // 1040, 1920, 1080}.
    QTest::addColumn<TTaskBarRect>("expected");

    const QRect screen(0, 0, 1920, 1080);
    QTest::newRow("bottom") << screen << QRect(0, 0, 1920, 1040) << TTaskBarRect{0, 1040, 1920, 1080};
    QTest::newRow("top") << screen << QRect(0, 40, 1920, 1040) << TTaskBarRect{0, 0, 1920, 40};
    QTest::newRow("left") << screen << QRect(62, 0, 1858, 1080) << TTaskBarRect{0, 0, 62, 1080};
    QTest::newRow("right") << screen << QRect(0, 0, 1858, 1080) << TTaskBarRect{1858, 0, 1920, 1080};
    // When the available area equals the whole screen, the expected strip is empty and lies on the
    // bottom edge: Top == Bottom == 1080.
    QTest::newRow("no panel") << screen << screen << TTaskBarRect{0, 1080, 1920, 1080};
    // The available area is cut by 32 at the top and by 64 at the left; the expected answer is the
    // 64-wide left strip, not the 32-tall top one.
    QTest::newRow("top bar and wider dock")
        << screen << QRect(64, 32, 1856, 1048) << TTaskBarRect{0, 0, 64, 1080};
    // Coordinates stay absolute: a screen starting at x 1920 and 1280 wide gives Right = 3200.
    QTest::newRow("screen right of another")
        << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 984) << TTaskBarRect{1920, 984, 3200, 1024};
}

void TaskBarTest::taskBarFromScreen()
{
    QFETCH(QRect, geometry);
    QFETCH(QRect, available);
    QFETCH(TTaskBarRect, expected);
    const TTaskBarRect got = TaskBarRectFromScreen(geometry, available);
    QCOMPARE(got.Left, expected.Left);
    QCOMPARE(got.Top, expected.Top);
    QCOMPARE(got.Right, expected.Right);
    QCOMPARE(got.Bottom, expected.Bottom);
}

void TaskBarTest::placement_data()
{
    QTest::addColumn<TTaskBarRect>("taskBar");
    // The edge numbers used by the rows are 0 left, 1 right, 2 top and 3 bottom.
    QTest::addColumn<int>("edge");
    QTest::addColumn<QPoint>("point");

    // A 500 x 309 window on a 1920 x 1080 screen.
    QTest::newRow("bottom") << TTaskBarRect{0, 1040, 1920, 1080} << 3 << QPoint(1420, 731);
    // x = 1920 - 500 = 1420 keeps the window at the right; y = 40 puts it just under the panel
    // (the bottom row gives 1040 - 309 = 731).
    QTest::newRow("top") << TTaskBarRect{0, 0, 1920, 40} << 2 << QPoint(1420, 40);
    QTest::newRow("left") << TTaskBarRect{0, 0, 62, 1080} << 0 << QPoint(62, 771);
    // x = 1858 - 500 = 1358 puts the window against the panel's left side; y = 1080 - 309 = 771.
    QTest::newRow("right") << TTaskBarRect{1858, 0, 1920, 1080} << 1 << QPoint(1358, 771);
    QTest::newRow("vertical, negative left") << TTaskBarRect{-62, 0, 0, 1080} << 0 << QPoint(0, 771);
    QTest::newRow("horizontal, negative top") << TTaskBarRect{0, -40, 1920, 0} << 2 << QPoint(1420, 0);
    // A 100 x 100 strip is read as bottom, and the window goes above and left of it with no clamp:
    // 100 - 500 = -400 and 100 - 309 = -209.
    QTest::newRow("square counts as horizontal, no clipping")
        << TTaskBarRect{0, 100, 100, 200} << 3 << QPoint(-400, -209);
    // A zero-height strip at 1080 still counts as bottom: y = 1080 - 309 = 771.
    QTest::newRow("no panel") << TTaskBarRect{0, 1080, 1920, 1080} << 3 << QPoint(1420, 771);
}

void TaskBarTest::placement()
{
    QFETCH(TTaskBarRect, taskBar);
    QFETCH(int, edge);
    QFETCH(QPoint, point);
    QCOMPARE(GetDirection(taskBar), edge);
    // Starting from -1 proves that SystrayWindowCoord writes the edge it chose.
    int direction = -1;
    QCOMPARE(SystrayWindowCoord(500, 309, taskBar, direction), point);
    QCOMPARE(direction, edge);
}

void TaskBarTest::screenCenter()
{
    // (1366 - 297) / 2 = 534.5 truncates to 534, and (768 - 588) / 2 = 90.
    QCOMPARE(ScreenCenterPoint(QSize(1366, 768), QSize(297, 588)), QPoint(534, 90));
    // Larger than the screen: the halves truncate toward zero.
    QCOMPARE(ScreenCenterPoint(QSize(800, 600), QSize(1001, 703)), QPoint(-100, -51));
}

void TaskBarTest::roundByte()
{
    // The rows expect clamping to 0..255, halves rounded to even (0.5→0, 1.5→2, 2.5→2, 254.5→254)
    // and 0 for NaN.
    const struct {
        double value;
        int expected;
    } cases[] = {
        {300, 255}, {255, 255}, {254.5, 254}, {-4, 0},      {0.5, 0},
        {1.5, 2},   {2.5, 2},   {3.5, 4},     {127.4, 127}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases)
        QVERIFY2(RoundByte(c.value) == c.expected, qPrintable(QString::number(c.value)));
}

void TaskBarTest::shading_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("light");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("dark grey 10") << QColor(128, 128, 128) << false << 10 << QColor(102, 102, 102);
    QTest::newRow("light grey 10") << QColor(128, 128, 128) << true << 10 << QColor(154, 154, 154);
    QTest::newRow("light separator 5") << QColor(226, 226, 226) << true << 5 << QColor(244, 244, 244);
    QTest::newRow("dark menu text 10") << QColor(102, 102, 102) << false << 10 << QColor(79, 79, 79);
    // Percent 0 must leave the colour unchanged in both directions; the black and white rows show
    // the extremes stay put.
    QTest::newRow("dark 0 unchanged") << QColor(91, 89, 88) << false << 0 << QColor(91, 89, 88);
    QTest::newRow("light 0 unchanged") << QColor(91, 89, 88) << true << 0 << QColor(91, 89, 88);
    QTest::newRow("dark black") << QColor(0, 0, 0) << false << 50 << QColor(0, 0, 0);
    QTest::newRow("light white") << QColor(255, 255, 255) << true << 50 << QColor(255, 255, 255);
    QTest::newRow("dark channels apart") << QColor(252, 96, 0) << false << 20 << QColor(176, 51, 0);
    QTest::newRow("light channels apart") << QColor(252, 96, 0) << true << 20 << QColor(255, 141, 26);
    // A colour built in HSV must shade exactly like the RGB grey 128 row.
    QTest::newRow("non-RGB colour resolved")
        << QColor::fromHsv(0, 0, 128) << false << 10 << QColor(102, 102, 102);
}

void TaskBarTest::shading()
{
    QFETCH(QColor, color);
    QFETCH(bool, light);
    QFETCH(int, percent);
    QFETCH(QColor, expected);
    const QColor got = light ? ColorToLight(color, percent) : ColorToDark(color, percent);
    // Comparing rgba() also checks that the alpha stays opaque.
    QCOMPARE(got.rgba(), expected.rgba());
}

void TaskBarTest::fadeAlphas()
{
    const QVector<int> in = FadeInAlphas();
    const QVector<int> out = FadeOutAlphas();
    QCOMPARE(in.size(), 52); // the start value and 51 steps
    QCOMPARE(out.size(), 52);
    for (int i = 0; i < in.size(); ++i) {
        QCOMPARE(in[i], 5 * i);
        QCOMPARE(out[i], 255 - 5 * i);
    }
}

// Run on a virtual X display by TaskBarTest_x11: the offscreen platform sets no opacity, and the program asks
// none there.
void TaskBarTest::fadeRampsOnWindow()
{
    // Skipped where the platform cannot set window opacity.
    if (!WindowOpacitySupported())
        QSKIP("this platform sets no window opacity");
    QWidget window;
    window.resize(100, 60);
    window.show();
    // Waiting for exposure keeps the first show's paints out of the recorder, which is installed
    // next.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintRecorder recorder;
    window.installEventFilter(&recorder);

    FadeIn(&window);
    QCOMPARE(window.windowOpacity(), 1.0);
    QVector<int> expected;
    // The expected list starts at 5, not 0: the ramp's starting value gets no paint, so 51 paints
    // are expected.
    for (int alpha = 5; alpha <= 255; alpha += 5)
        expected.append(alpha);
    QCOMPARE(recorder.alphas, expected); // repainted after every step

    // Cleared so that only paints from the fade-out are counted.
    recorder.alphas.clear();
    FadeOut(&window);
    QCOMPARE(window.windowOpacity(), 0.0);
    QVERIFY(recorder.alphas.isEmpty()); // no repaint asked for on the way out
}

void TaskBarTest::headerDrag()
{
    enum Kind { Down, Move, Up };
    struct Step {
        Kind kind;
        Qt::MouseButtons buttons;
        int x;
        int y;
    };
    const Qt::MouseButtons left = Qt::LeftButton, none = Qt::NoButton, right = Qt::RightButton;
    // Each move places the window at its start plus the offset from the grab point. Grab at
    // (10,5): a move to (15,9) gives (105,104), then a move to (20,5) gives (115,104).
    const struct {
        const char *name;
        QVector<Step> steps;
        QPoint end;
        bool dragging;
        int notifications;
    } cases[] = {
        {"moves measure from the grab point",
         {{Down, left, 10, 5}, {Move, left, 15, 9}, {Move, left, 20, 5}},
         {115, 104},
         true,
         3},
        {"move to the grab point moves nothing",
         {{Down, left, 10, 5}, {Move, left, 10, 5}},
         {100, 100},
         true,
         1},
        {"no mouse-down before", {{Move, left, 40, 40}}, {100, 100}, false, 0},
        {"right button does not start", {{Down, right, 10, 5}, {Move, left, 20, 20}}, {100, 100}, false, 0},
        {"released button ends the drag",
         {{Down, left, 10, 5}, {Move, none, 30, 30}, {Move, left, 20, 20}},
         {100, 100},
         false,
         1},
        {"mouse-up ends the drag",
         {{Down, left, 10, 5}, {Move, left, 12, 5}, {Up, none, 12, 5}, {Move, left, 50, 50}},
         {102, 100},
         false,
         3},
    };
    for (const auto &c : cases) {
        QWidget window;
        // A fresh, unshown window at (100,100) for each case, so every expected end is measured
        // from there.
        window.move(100, 100);
        TMouseMove drag(&window);
        int notifications = 0;
        // Counts every call back. In the mouse-up case, down, move and up give 3, and the move
        // after the up adds none.
        const TMouseMoveNotify notify = [&](Qt::MouseButtons, int, int) { ++notifications; };
        for (const Step &step : c.steps) {
            if (step.kind == Down)
                drag.OnMouseDown(step.buttons, step.x, step.y, notify);
            else if (step.kind == Move)
                drag.OnMouseMove(step.buttons, step.x, step.y, notify);
            else
                drag.OnMouseUp(step.buttons, step.x, step.y, notify);
        }
        // The case name is printed if a check fails, so the failing row can be found.
        QVERIFY2(window.pos() == c.end, c.name);
        QVERIFY2(drag.ButtonDown() == c.dragging, c.name);
        QVERIFY2(notifications == c.notifications, c.name);
    }
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TaskBarTest)
#include "TaskBarTest.moc"
