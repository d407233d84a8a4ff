/*
 * Draws the program's own look for popup menu items, separators, check list rows and combo box
 * rows. TOwnerDrawMenuStyle sends Qt's menu item drawing and sizing to the Common menu functions.
 * The two delegates turn a view item's style state into TOwnerDrawState flags through
 * ViewItemState and hand the row to the Common check list or combo function. Every drawing
 * function saves the painter and restores it before returning, so fonts, pens and brushes set for
 * one item never reach the next.
 */
#include "UOwnerDraw.h"

#include "UTaskBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// A menu item is at least 130 by 26 pixels, and a separator is 8 pixels high.
constexpr int MenuItemWidth = 130;
constexpr int MenuItemHeight = 26;
constexpr int MenuLineHeight = 8;
constexpr int MenuFontPoints = 10;

// Rectangles are given by their ends here, the right and bottom ones exclusive.
QRect FromEnds(int left, int top, int right, int bottom)
{
    // FromEnds(10, 20, 30, 25) gives a rectangle at (10, 20) that is 20 wide and 5 high.
    return QRect(left, top, right - left, bottom - top);
}

int RightOf(const QRect &r)
{
    // This is the exclusive right end, x + width, which is one more than QRect::right().
    return r.x() + r.width();
}
int BottomOf(const QRect &r)
{
    return r.y() + r.height();
}

// Writes text with its top-left corner at (x, y); an opaque cell is filled with brush first.
void TextOut(QPainter *Canvas, int x, int y, const QString &text, const QBrush &brush)
{
    const QFontMetrics metrics(Canvas->font());
    // The cell is exactly as wide as the text's advance and as high as the font, so an opaque fill
    // covers only the text.
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (brush.style() != Qt::NoBrush)
        Canvas->fillRect(cell, brush);
    Canvas->drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void DrawDisabledMenuItem(const TMenuItemData &Sender, QPainter *Canvas, const QRect &Rect)
{
    // The brush is the one the caller set: 192 grey for a selected item, clHighlightGrey
    // otherwise.
    Canvas->fillRect(Rect, Canvas->brush());
    // The strip ends at x = 22 itself, not 22 pixels right of the item's left end.
    Canvas->fillRect(FromEnds(Rect.x(), Rect.y(), 22, BottomOf(Rect)), ColorToDark(Qt::black, 3));
    Canvas->setPen(ColorToDark(clMenuTextGrey, 10));
    TextOut(Canvas, Rect.x() + 25, Rect.y() + 5, Sender.Caption, Qt::NoBrush);
}

} // namespace

QString PopupImageName(int Tag, bool Selected)
{
    // Tag 0 and any tag above 10 give "IM0". Tags 3 and 4 have no selected picture, so Tag 3
    // selected gives "IM3", while Tag 2 selected gives "IM2_s".
    if (Tag < 1 || Tag > 10)
        return QStringLiteral("IM0");
    const bool hasSelectedPicture = Tag != 3 && Tag != 4;
    return QStringLiteral("IM%1%2").arg(Tag).arg(Selected && hasSelectedPicture ? "_s" : "");
}

QPixmap GetPopupImage(int Tag, bool Selected)
{
    // The static is set up once, on the first call, and registers the "popup" prefix, so
    // "popup:IM2_s.png" is looked up under ":/popup".
    static const bool registered = (QDir::addSearchPath("popup", ":/popup"), true);
    Q_UNUSED(registered);
    return QPixmap(QStringLiteral("popup:%1.png").arg(PopupImageName(Tag, Selected)));
}

void CommonPopupMenuDrawItem(const TMenuItemData &Sender, QPainter *Canvas, const QRect &Rect, bool Selected)
{
    Canvas->save();
    QFont font = Canvas->font();
    font.setPointSize(MenuFontPoints);
    Canvas->setFont(font);
    // The colours are clHighlightGrey when not selected, white when selected and enabled, and 192
    // grey when selected but disabled.
    const QColor brush = !Selected        ? clHighlightGrey
                         : Sender.Enabled ? QColor(Qt::white)
                                          : QColor(192, 192, 192);
    Canvas->setBrush(brush);
    Canvas->setPen(clMenuTextGrey);

    // A disabled item shows its caption only, with no picture, shortcut or focus mark.
    if (!Sender.Enabled) {
        DrawDisabledMenuItem(Sender, Canvas, Rect);
        Canvas->restore();
        return;
    }
    Canvas->fillRect(Rect, brush);
    if (Selected)
        DrawFocusMark(Canvas, Rect);
    if (Sender.Tag > 0)
        Canvas->drawPixmap(Rect.x() + 3, Rect.y() + 5, GetPopupImage(Sender.Tag, Selected));
    TextOut(Canvas, Rect.x() + 25, Rect.y() + 4, Sender.Caption, brush);
    const int shortcutWidth = QFontMetrics(font).horizontalAdvance(Sender.ShortCutText);
    TextOut(Canvas, Rect.x() + RightOf(Rect) - shortcutWidth - 4, Rect.y() + 2, Sender.ShortCutText, brush);
    Canvas->restore();
}

void CommonPopupMenuMeasureItem(const TMenuItemData &Sender, int &Width, int &Height)
{
    // 130 pixels fit every caption in the font the look was made with; a wider font must not clip one.
    QFont font = QApplication::font();
    font.setPointSize(MenuFontPoints);
    // The caption starts at 25 and gets 8 pixels after it: a 150-pixel caption needs 183, which
    // beats 130.
    const int captionRight = 25 + QFontMetrics(font).horizontalAdvance(Sender.Caption) + 8;
    Width = std::max(MenuItemWidth, captionRight);
    Height = MenuItemHeight;
}

void CommonPopupMenuDrawItem_Line(QPainter *Canvas, const QRect &Rect, bool Selected)
{
    Q_UNUSED(Selected);
    Canvas->save();
    Canvas->fillRect(Rect, clHighlightGrey);
    // Two one-pixel lines, grey at 3 and white at 4 from the top, on the highlight fill of the
    // 8-pixel row.
    Canvas->fillRect(FromEnds(Rect.x(), Rect.y() + 3, RightOf(Rect), Rect.y() + 4), clSeparatorGrey);
    Canvas->fillRect(FromEnds(Rect.x(), Rect.y() + 4, RightOf(Rect), Rect.y() + 5), Qt::white);
    Canvas->restore();
}

void CommonPopupMenuMeasureItem_Line(int &Height)
{
    Height = MenuLineHeight;
}

void DrawFocusMark(QPainter *Canvas, const QRect &Rect)
{
    Canvas->save();
    Canvas->setPen(clFocusMark);
    Canvas->setBrush(Qt::NoBrush);
    // Shrunk by one so that the one-pixel pen frame stays inside Rect.
    Canvas->drawRect(Rect.adjusted(0, 0, -1, -1));
    Canvas->restore();
}

TOwnerDrawState ViewItemState(const QStyleOptionViewItem &option)
{
    TOwnerDrawState state = 0;
    if (option.state & QStyle::State_Selected)
        state |= odSelected;
    if (option.state & QStyle::State_HasFocus)
        state |= odFocused;
    if (!(option.state & QStyle::State_Enabled))
        state |= odDisabled;
    return state;
}

bool IsCheckListRowHighlighted(TOwnerDrawState State, bool ListHasFocus)
{
    // Only these exact flag sets highlight a row; any extra flag, such as odDisabled, leaves it
    // plain. odChecked alone highlights only while the list has focus.
    static constexpr TOwnerDrawState highlighted[] = {
        odSelected | odFocused,
        odSelected,
        odSelected | odFocused | odNoAccel,
        odSelected | odFocused | odNoAccel | odNoFocusRect,
        odFocused,
        odFocused | odNoAccel | odNoFocusRect,
        odFocused | odNoFocusRect,
    };
    for (TOwnerDrawState set : highlighted) {
        if (State == set)
            return true;
    }
    return State == odChecked && ListHasFocus;
}

void CommonCheckListBoxDrawItem(QPainter *Canvas, const QRect &Rect, const QString &Text,
                                TOwnerDrawState State, bool ListHasFocus)
{
    Canvas->save();
    const bool highlighted = IsCheckListRowHighlighted(State, ListHasFocus);
    Canvas->fillRect(Rect, highlighted ? clHighlightGrey : clListWhite);
    if (highlighted)
        DrawFocusMark(Canvas, Rect);
    Canvas->setPen(Qt::black);
    // A line that does not fit ends with an ellipsis; the list's item carries all of it.
    const QString shown =
        QFontMetrics(Canvas->font()).elidedText(Text, Qt::ElideRight, std::max(0, Rect.width() - 4 - 2));
    TextOut(Canvas, Rect.x() + 4, Rect.y() + 2, shown, Qt::NoBrush);
    Canvas->restore();
}

void CommonComboboxDrawItem(QPainter *Canvas, const QRect &Rect, const QString &Text, TOwnerDrawState State,
                            bool ComboEnabled, QWidget *combo)
{
    Canvas->save();
    const QColor text = ComboEnabled
                            ? QColor(Qt::black)
                            : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor brush = (State & odFocused) ? clHighlightGrey : QColor(Qt::white);
    // The palette is replaced only when its Base colour differs from this row's fill, so a row
    // drawn in the same colour changes nothing.
    if (combo && combo->palette().color(QPalette::Base) != brush) {
        QPalette palette = combo->palette();
        palette.setColor(QPalette::Base, brush);
        palette.setColor(QPalette::Button, brush);
        combo->setPalette(palette);
    }
    Canvas->fillRect(Rect, brush);
    // The closed box has a frame of its own.
    if ((State & odFocused) && !(State & odComboBoxEdit))
        DrawFocusMark(Canvas, Rect);
    Canvas->setPen(text);
    TextOut(Canvas, Rect.x() + 2, Rect.y() + 1, Text, Qt::NoBrush);
    Canvas->restore();
}

void TOwnerDrawMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    // Every element other than a menu item goes to the base style unchanged.
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool selected = item->state & State_Selected;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        CommonPopupMenuDrawItem_Line(painter, item->rect, selected);
        return;
    }
    // A menu item's text carries its shortcut after a tab.
    TMenuItemData data;
    data.Caption = item->text.section(QLatin1Char('\t'), 0, 0);
    data.ShortCutText = item->text.section(QLatin1Char('\t'), 1);
    data.Enabled = item->state & State_Enabled;
    // The picture comes from the action's "Tag" property; an action without one reads 0 and gets
    // no picture.
    if (const auto *menu = qobject_cast<const QMenu *>(widget)) {
        if (const QAction *action = menu->actionAt(item->rect.center()))
            data.Tag = action->property("Tag").toInt();
    }
    CommonPopupMenuDrawItem(data, painter, item->rect, selected);
}

QSize TOwnerDrawMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                            const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    int width = MenuItemWidth;
    int height = MenuItemHeight;
    // A separator keeps the 130 width and gets the 8 height.
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        CommonPopupMenuMeasureItem_Line(height);
    else
        CommonPopupMenuMeasureItem(TMenuItemData{item->text}, width, height);
    return {width, height};
}

void TCheckListBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *view = opt.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    QRect textRect = opt.rect;
    // The area from the row's left end to the check box's right end is filled white, and the text
    // starts 2 pixels right of the box.
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        QStyleOptionViewItem check(opt);
        check.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view);
        // The check box never draws a focus frame. Only Qt::Checked draws it ticked, so a partly
        // checked row shows as unticked.
        check.state &= ~QStyle::State_HasFocus;
        check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        painter->fillRect(
            FromEnds(opt.rect.x(), opt.rect.y(), check.rect.x() + check.rect.width(), BottomOf(opt.rect)),
            Qt::white);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, view);
        textRect.setLeft(RightOf(check.rect) + 2);
    }
    // The list's focus is passed on so that a ticked row can be highlighted while the list has
    // focus.
    CommonCheckListBoxDrawItem(painter, textRect, opt.text, ViewItemState(opt), view && view->hasFocus());
}

TComboBoxDelegate::TComboBoxDelegate(QWidget *combo) : QStyledItemDelegate(combo), fCombo(combo) {}

void TComboBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // A list row under the mouse is the focused row of the list.
    if (opt.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        opt.state |= QStyle::State_HasFocus;
    CommonComboboxDrawItem(painter, opt.rect, opt.text, ViewItemState(opt), fCombo->isEnabled(), fCombo);
}
