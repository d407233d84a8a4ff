// The owner-drawn menu rows, check-list rows and combo items, checked pixel by pixel.

#include "UOwnerDraw.h"
#include "UTaskBar.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QColor PictureBlue(0, 0, 255);

// A canvas of one menu row, 130 x 26, filled with magenta so that untouched pixels show.
QImage Canvas(int width = 130, int height = 26)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

QColor At(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Draws one row onto a fresh 130 x 26 canvas, the size that `measures()` expects
// `CommonPopupMenuMeasureItem` to report for a short caption, so the pixel positions below are
// inside the row.
QImage DrawMenuItem(const TMenuItemData &item, bool selected)
{
    QImage image = Canvas();
    QPainter painter(&image);
    CommonPopupMenuDrawItem(item, &painter, image.rect(), selected);
    return image;
}

} // namespace

class OwnerDrawTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void popupImageNames();
    void menuItemColours_data();
    void menuItemColours();
    void menuItemPicture();
    void menuSeparator();
    void measures();
    void checkListHighlight();
    void checkListRow();
    void checkListRowCutsLongText();
    void comboItem();
    void styledMenu();
    void checkListDelegate();
    void comboDelegate();

private:
    // Holds the test's own menu picture for the whole run; `QTemporaryDir` removes the directory
    // and the picture when the test object is destroyed.
    QTemporaryDir fPictures;
};

void OwnerDrawTest::initTestCase()
{
    // Menu pictures are the application's; the test offers one of its own through the search path.
    QVERIFY(fPictures.isValid());
    // Format_RGB32 has no alpha, so `pixelColor` gives opaque colours that compare exactly with
    // `PictureBlue`.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(PictureBlue);
    // `PopupImageName(3, true)` gives "IM3", so this file is the picture for tag 3, which
    // `menuItemPicture()` and `styledMenu()` use.
    QVERIFY(picture.save(fPictures.filePath("IM3.png")));
    // A `QDir` search path makes file names with the "popup:" prefix resolve inside this temporary
    // directory.
    QDir::addSearchPath("popup", fPictures.path());
}

void OwnerDrawTest::popupImageNames()
{
    const struct {
        int tag;
        bool selected;
        const char *name;
    } cases[] = {
        {1, false, "IM1"}, {1, true, "IM1_s"}, {2, true, "IM2_s"}, {3, true, "IM3"},
        {4, true, "IM4"},  {5, true, "IM5_s"}, {9, false, "IM9"},  {10, true, "IM10_s"},
        {0, true, "IM0"},  {11, false, "IM0"}, {-1, false, "IM0"},
    };
    // Tags 1 to 10 give "IM<tag>", with "_s" added for a selected row only for some tags (1, 2, 5
    // and 10 here, not 3 or 4); tags outside that range (0, 11, -1) fall back to "IM0".
    for (const auto &c : cases)
        QCOMPARE(PopupImageName(c.tag, c.selected), QString(c.name));
}

void OwnerDrawTest::menuItemColours_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("body");      // a pixel of the row away from text and picture
    QTest::addColumn<QColor>("leftStrip"); // a pixel left of the caption
    QTest::addColumn<QColor>("topLine");

    const QColor white(Qt::white), black(Qt::black), silver(192, 192, 192);
    // Each row gives the expected colours for one enabled/selected pair; for a disabled row the
    // left strip and the top line turn black, and selecting it also turns the body silver.
    QTest::newRow("enabled") << true << false << clHighlightGrey << clHighlightGrey << clHighlightGrey;
    QTest::newRow("enabled, selected") << true << true << white << white << clFocusMark; // outlined
    QTest::newRow("disabled") << false << false << clHighlightGrey << black << black;
    QTest::newRow("disabled, selected") << false << true << silver << black << black;
}

void OwnerDrawTest::menuItemColours()
{
    QFETCH(bool, enabled);
    QFETCH(bool, selected);
    QFETCH(QColor, body);
    QFETCH(QColor, leftStrip);
    QFETCH(QColor, topLine);

    // An empty caption and tag 0 leave no text or picture to fall on the sampled pixels.
    TMenuItemData item{QString(), QString(), 0, enabled};
    const QImage image = DrawMenuItem(item, selected);
    // y = 13 is the middle of the 26-pixel row, and x = 100 lies past the strip and any picture.
    QCOMPARE(At(image, 100, 13), body);
    QCOMPARE(At(image, 10, 13), leftStrip);
    QCOMPARE(At(image, 10, 0), topLine);
    QCOMPARE(At(image, 22, 13), body); // the strip ends at x = 22
}

void OwnerDrawTest::menuItemPicture()
{
    const struct {
        const char *name;
        TMenuItemData item;
        bool pictured;
    } cases[] = {
        {"tag 3", {"Log list", "", 3, true}, true},
        {"tag 0", {"Log list", "", 0, true}, false},
        {"disabled", {"Log list", "", 3, false}, false},
    };
    for (const auto &c : cases) {
        const QImage image = DrawMenuItem(c.item, false);
        // The picture sits at (3, 5), 16 x 16.
        QVERIFY2((At(image, 3, 5) == PictureBlue) == c.pictured, c.name);
        QVERIFY2((At(image, 18, 20) == PictureBlue) == c.pictured, c.name);
        QVERIFY2(At(image, 2, 5) != PictureBlue, c.name);
    }
}

void OwnerDrawTest::menuSeparator()
{
    // Eight pixels high, the separator height that `CommonPopupMenuMeasureItem_Line` reports in
    // `measures()`.
    QImage image = Canvas(130, 8);
    QPainter painter(&image);
    CommonPopupMenuDrawItem_Line(&painter, image.rect(), false);
    // Painting ends before the pixels are read.
    painter.end();
    // One expected colour per pixel row: a separator line at y = 3 over a white line at y = 4,
    // grey elsewhere; each row is checked at both ends (x = 0 and x = 129), so the lines span the
    // full width.
    const QColor rows[] = {clHighlightGrey,   clHighlightGrey, clHighlightGrey, clSeparatorGrey,
                           QColor(Qt::white), clHighlightGrey, clHighlightGrey, clHighlightGrey};
    for (int y = 0; y < 8; ++y) {
        QCOMPARE(At(image, 0, y), rows[y]);
        QCOMPARE(At(image, 129, y), rows[y]);
    }
}

void OwnerDrawTest::measures()
{
    // Both start at 1, so the checks show that the measure overwrites them.
    int width = 1, height = 1;
    CommonPopupMenuMeasureItem(TMenuItemData{QStringLiteral("Today")}, width, height);
    QCOMPARE(width, 130);
    QCOMPARE(height, 26);
    // A caption wider than the row is never clipped.
    const QString longCaption = QStringLiteral("Check connection to the service now, please");
    CommonPopupMenuMeasureItem(TMenuItemData{longCaption}, width, height);
    QFont font = QApplication::font();
    font.setPointSize(10);
    // The lower bound is the caption's advance in the application font at 10 points plus 25
    // pixels; it is far above 130, so the width grows with the caption.
    QVERIFY(width >= 25 + QFontMetrics(font).horizontalAdvance(longCaption));
    // The separator measure sets only the height, so the 77 set here must survive it.
    width = 77;
    CommonPopupMenuMeasureItem_Line(height);
    QCOMPARE(height, 8);
    QCOMPARE(width, 77);
}

void OwnerDrawTest::checkListHighlight()
{
    const struct {
        TOwnerDrawState state;
        bool focus;
        bool highlighted;
    } cases[] = {
        {odSelected | odFocused, false, true},
        {odSelected, false, true},
        {odSelected | odFocused | odNoAccel, false, true},
        {odSelected | odFocused | odNoAccel | odNoFocusRect, false, true},
        {odFocused, false, true},
        {odFocused | odNoAccel | odNoFocusRect, false, true},
        {odFocused | odNoFocusRect, false, true},
        {odChecked, true, true},
        {odChecked, false, false},
        {0, true, false},
        {odSelected | odNoAccel, false, false}, // not one of the exact sets
        {odSelected | odFocused | odNoFocusRect, false, false},
        {odFocused | odNoAccel, false, false},
        {odSelected | odChecked, true, false},
        {odSelected | odDisabled, false, false},
    };
    // Only the exact flag sets listed as true highlight a row, so adding a flag to one of them
    // (`odSelected | odNoAccel`, or `odDisabled`) turns the highlight off; `odChecked` highlights
    // only when `focus` is true.
    for (const auto &c : cases) {
        QVERIFY2(IsCheckListRowHighlighted(c.state, c.focus) == c.highlighted,
                 qPrintable(QStringLiteral("state %1 focus %2").arg(c.state).arg(c.focus)));
    }
}

void OwnerDrawTest::checkListRow()
{
    const struct {
        TOwnerDrawState state;
        QColor background;
        QColor edge; // the selected row is outlined
    } cases[] = {{odSelected, clHighlightGrey, clFocusMark}, {0, QColor(Qt::white), QColor(Qt::white)}};
    for (const auto &c : cases) {
        QImage image = Canvas(200, 18);
        QPainter painter(&image);
        // The text rectangle starts at x = 20 on a 200-wide canvas, so x = 19 must stay magenta
        // and (20, 0) and (199, 17) are its corners.
        CommonCheckListBoxDrawItem(&painter, QRect(20, 0, 180, 18), "Task", c.state, false);
        painter.end();
        QCOMPARE(At(image, 19, 9), QColor(Qt::magenta)); // left of the text rectangle: untouched
        QCOMPARE(At(image, 20, 0), c.edge);
        QCOMPARE(At(image, 199, 17), c.edge);
        QCOMPARE(At(image, 190, 9), c.background);
        bool blackText = false;
        // Some pixel of the caption must be black within x 24..59 and y 2..17, just inside the
        // rectangle's left part.
        for (int x = 24; x < 60 && !blackText; ++x) {
            for (int y = 2; y < 18 && !blackText; ++y)
                blackText = At(image, x, y) == QColor(Qt::black);
        }
        QVERIFY(blackText);
    }
}

// A line longer than its row is cut before the row's end (with an ellipsis), never drawn past it.
void OwnerDrawTest::checkListRowCutsLongText()
{
    QImage image = Canvas(300, 18);
    QPainter painter(&image);
    const QString text = "The shared project Quarterly report was changed by Anna, who added three tasks";
    CommonCheckListBoxDrawItem(&painter, QRect(0, 0, 120, 18), text, 0, false);
    painter.end();
    // Every pixel right of x = 120 must stay magenta, so nothing of the row, text or ellipsis is
    // drawn past its rectangle.
    for (int x = 120; x < 300; ++x)
        for (int y = 0; y < 18; ++y)
            QCOMPARE(At(image, x, y), QColor(Qt::magenta));
    bool nearTheEnd = false; // the ellipsis ends close to the row's end
    for (int x = 100; x < 118 && !nearTheEnd; ++x)
        for (int y = 2; y < 18 && !nearTheEnd; ++y)
            nearTheEnd = At(image, x, y) != QColor(Qt::white);
    QVERIFY(nearTheEnd);
}

void OwnerDrawTest::comboItem()
{
    QComboBox combo;
    const struct {
        TOwnerDrawState state;
        QColor background;
    } cases[] = {{odFocused | odSelected, clHighlightGrey}, {odSelected, QColor(Qt::white)}};
    for (const auto &c : cases) {
        QImage image = Canvas(120, 16);
        QPainter painter(&image);
        CommonComboboxDrawItem(&painter, image.rect(), "English", c.state, true, &combo);
        painter.end();
        QCOMPARE(At(image, 117, 8), c.background);
        // The bottom-right corner (119, 15) carries the outline only when `odFocused` is set;
        // `odSelected` alone stays white.
        QCOMPARE(At(image, 119, 15), c.state & odFocused ? clFocusMark : c.background); // outlined
        // The closed box follows the highlighted row.
        QCOMPARE(combo.palette().color(QPalette::Base), c.background);
    }
}

void OwnerDrawTest::styledMenu()
{
    // Declared before the menu, so the style outlives it; `QWidget::setStyle` does not take
    // ownership.
    TOwnerDrawMenuStyle style;
    QMenu menu;
    menu.setStyle(&style);
    QAction *today = menu.addAction("Today");
    // Tag 3 selects the picture saved in `initTestCase()`.
    today->setProperty("Tag", 3);
    QAction *line = menu.addSeparator();
    QAction *exit = menu.addAction("Exit");
    exit->setShortcut(QKeySequence("Ctrl+Q"));
    exit->setEnabled(false);
    // Lays the menu out, so `actionGeometry` returns the measured row heights.
    menu.adjustSize();

    QCOMPARE(menu.actionGeometry(today).height(), 26);
    QCOMPARE(menu.actionGeometry(line).height(), 8);
    QCOMPARE(menu.actionGeometry(exit).height(), 26);

    const QImage image = menu.grab().toImage();
    // The saved screenshot is only for a person to look at; the save result is not checked.
    image.save(ZN_SCREENSHOT_DIR "/menu.png");
    const QRect todayRect = menu.actionGeometry(today);
    const QRect lineRect = menu.actionGeometry(line);
    const QRect exitRect = menu.actionGeometry(exit);
    // The same (3, 5) offset as in `menuItemPicture()`.
    QCOMPARE(At(image, todayRect.x() + 3, todayRect.y() + 5),
             PictureBlue); // picture found by the action's Tag
    // Offset 3 is the separator's line row from `menuSeparator()`.
    QCOMPARE(At(image, lineRect.x() + 40, lineRect.y() + 3), clSeparatorGrey);
    // (2, 12) lies in the left strip, which a disabled row draws black (see `menuItemColours()`).
    QCOMPARE(At(image, exitRect.x() + 2, exitRect.y() + 12), QColor(Qt::black)); // disabled strip
}

void OwnerDrawTest::checkListDelegate()
{
    QListWidget list;
    // The delegate is parented to the list and is deleted with it.
    list.setItemDelegate(new TCheckListBoxDelegate(&list));
    for (const char *text : {"Write the report", "Call the customer"}) {
        auto *item = new QListWidgetItem(text, &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The first row is checked but not current; without focus a checked row is not highlighted, so
    // it stays white while the current second row is grey.
    list.item(0)->setCheckState(Qt::Checked);
    list.resize(240, 80);
    list.setCurrentRow(1);

    const QImage image = list.grab().toImage();
    image.save(ZN_SCREENSHOT_DIR "/check-list.png");
    const QRect first = list.visualItemRect(list.item(0));
    const QRect second = list.visualItemRect(list.item(1));
    // `visualItemRect` is in viewport coordinates and the grab is in list coordinates, so the
    // viewport's position inside the list's frame is added.
    const QPoint offset = list.viewport()->mapTo(&list, QPoint(0, 0));
    // Two pixels inside the right edge keeps the sample off the selected row's outline.
    QCOMPARE(At(image, offset.x() + first.right() - 2, offset.y() + first.center().y()), QColor(Qt::white));
    QCOMPARE(At(image, offset.x() + second.right() - 2, offset.y() + second.center().y()), clHighlightGrey);
}

void OwnerDrawTest::comboDelegate()
{
    QComboBox combo;
    combo.addItems({"Automatic", "Magyar", "English", "Romana"});
    // Parented to the combo, so it is deleted with it.
    auto *delegate = new TComboBoxDelegate(&combo);
    combo.setItemDelegate(delegate);
    const struct {
        QStyle::State state;
        QColor background;
    } cases[] = {
        {QStyle::State_Enabled | QStyle::State_Selected, clHighlightGrey}, // the row under the mouse
        {QStyle::State_Enabled, QColor(Qt::white)},
    };
    for (const auto &c : cases) {
        QImage image = Canvas(120, 16);
        QPainter painter(&image);
        // Here `State_Selected` alone gives the grey row, while in `comboItem()` `odSelected`
        // without `odFocused` stays white.
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = c.state;
        // Row 2 is "English".
        delegate->paint(&painter, option, combo.model()->index(2, 0));
        painter.end();
        QCOMPARE(At(image, 117, 8), c.background);
        QCOMPARE(At(image, 119, 15), c.background == clHighlightGrey ? clFocusMark : c.background);
        QCOMPARE(combo.palette().color(QPalette::Base), c.background);
    }
}

// `QTEST_MAIN` creates a full application object, which the menus, lists and combo boxes need.
QTEST_MAIN(OwnerDrawTest)
#include "OwnerDrawTest.moc"
