#pragma once
// Drawing of the owner-drawn tray menu, check lists and combo boxes in the flat look.

#include <QPixmap>
#include <QProxyStyle>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

class QPainter;
class QWidget;

// What a menu row shows. Tag picks its picture (GetPopupImage), 0 for none.
struct TMenuItemData {
    QString Caption;
    QString ShortCutText = {}; // empty when the item has no shortcut
    int Tag = 0;
    bool Enabled = true;
};

// The draw state of a list or combo row.
enum TOwnerDrawStateFlag : unsigned {
    odSelected = 1u << 0,
    odDisabled = 1u << 1,
    odChecked = 1u << 2,
    odFocused = 1u << 3,
    odNoAccel = 1u << 4,
    odNoFocusRect = 1u << 5,
    odComboBoxEdit = 1u << 6,
};
using TOwnerDrawState = unsigned;

// Name of the 16 x 16 menu picture for Tag: "IM1".."IM10", "_s" appended when selected (not for 3 and 4);
// "IM0", the empty picture, for any other tag.
QString PopupImageName(int Tag, bool Selected);

// The picture "popup:<name>.png"; the search path "popup" holds ":/popup" (the application's menu
// pictures) and whatever folders the application adds. An empty picture when there is none.
QPixmap GetPopupImage(int Tag, bool Selected);

void CommonPopupMenuDrawItem(const TMenuItemData &Sender, QPainter *Canvas, const QRect &Rect, bool Selected);
void CommonPopupMenuMeasureItem(const TMenuItemData &Sender, int &Width, int &Height);
void CommonPopupMenuDrawItem_Line(QPainter *Canvas, const QRect &Rect, bool Selected);
void CommonPopupMenuMeasureItem_Line(int &Height);

// The outline of a selected or focused row or menu item, just inside Rect, in the focus mark colour: the
// highlight grey of the row alone is too close to white to be seen.
void DrawFocusMark(QPainter *Canvas, const QRect &Rect);

// The owner-draw state of a view item as its style option gives it.
TOwnerDrawState ViewItemState(const QStyleOptionViewItem &option);

// Whether a check-list row is drawn highlighted: only some exact state sets count.
bool IsCheckListRowHighlighted(TOwnerDrawState State, bool ListHasFocus);

// Rect is the row's text rectangle.
void CommonCheckListBoxDrawItem(QPainter *Canvas, const QRect &Rect, const QString &Text,
                                TOwnerDrawState State, bool ListHasFocus);

// Also gives combo (when set) the row's background, so the closed box follows the highlighted item.
void CommonComboboxDrawItem(QPainter *Canvas, const QRect &Rect, const QString &Text, TOwnerDrawState State,
                            bool ComboEnabled, QWidget *combo = nullptr);

// Draws every QMenu it styles with the menu helpers above; an action's picture is chosen by its "Tag"
// property.
class TOwnerDrawMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
};

// Rows of a check list (a QListWidget with checkable items).
class TCheckListBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// Items of a combo box's list; the combo box is the delegate's parent.
class TComboBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TComboBoxDelegate(QWidget *combo);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QWidget *fCombo;
};
