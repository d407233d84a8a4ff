/*
 * Shows the alert window: the tasks of one service folder as lines with state icons, a countdown
 * to the next moment, a clock, and toggles for stay-on-top and a compact view. A load is posted to
 * the host's service worker; ApplyLoaded applies the result to the host's alert list,
 * TakeLoadedTasks copies the sorted tasks into fTasks, and BuildLines turns them into list items.
 * Each item carries its raw line in UserRole, which the delegate paints and LineTask maps back to
 * a task. A one-second timer keeps the clock and the countdown current and rebuilds the lines from
 * fTasks when a moment passes. The window's settings live in the host's Config.
 */
#include "UAlertForm.h"

#include "UConfig.h"
#include "UDateTime.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "ULocalState.h"
#include "UMouseMove.h"
#include "UOwnerDraw.h"
#include "UServiceWorker.h"
#include "UTaskBar.h"
#include "UTaskDoneRefusal.h"
#include "UWindowHost.h"

#include "ui_UAlertForm.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWindow>

namespace {

// Client size and list rectangle of the normal view and of the compact one. The compact list keeps
// the same height but loses its margins.
constexpr QSize NormalClientSize(500, 259);
constexpr QSize CompactClientSize(320, 194);
constexpr QRect NormalListGeometry(16, 48, 467, 153);
constexpr QRect CompactListGeometry(4, 34, 309, 153);
// The host's list object is shared, so both RefreshAlertList and FormShow set this folder before
// every load.
constexpr int AlertFolderID = 2;
constexpr int LineHeight = 20;
constexpr int IconColumnWidth = 17; // a press left of this toggles the task
// Both clock timers use the same interval; only the one for the current view runs.
constexpr int ClockTimerMs = 1000;

QPixmap Transparent(int size)
{
    // Starts fully transparent so that the corners the drawing leaves untouched show the
    // background.
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    return picture;
}

// The 16 x 16 state icons, drawn once.
QPixmap DrawStateIcon(TAlertMarker Marker)
{
    QPixmap picture = Transparent(16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Every marker not named here gets the dot, Old and Tomorrow included.
    switch (Marker) {
    case TAlertMarker::Alert: // a clock
        p.setPen(QPen(clAccentOrange, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case TAlertMarker::Progress: // a play mark
        p.setPen(Qt::NoPen);
        p.setBrush(clProgressGreen);
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
        break;
    case TAlertMarker::Done: // a tick
        p.setPen(QPen(clQuietGrey, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    default: // a neutral dot
        p.setPen(Qt::NoPen);
        p.setBrush(clQuietGrey);
        p.drawEllipse(QRectF(5, 5, 6, 6));
        break;
    }
    return picture;
}

const QPixmap &StateIcon(TAlertMarker Marker)
{
    // Each icon is drawn once, on the first call, and the same pixmap is returned from then on;
    // QPixmap needs the GUI application to exist by that first call.
    static const QPixmap clock = DrawStateIcon(TAlertMarker::Alert);
    static const QPixmap progress = DrawStateIcon(TAlertMarker::Progress);
    static const QPixmap oldDone = DrawStateIcon(TAlertMarker::Done);
    static const QPixmap neutral = DrawStateIcon(TAlertMarker::Default);
    switch (Marker) {
    case TAlertMarker::Alert:
        return clock;
    case TAlertMarker::Progress:
        return progress;
    case TAlertMarker::Done:
        return oldDone;
    default:
        return neutral;
    }
}

QColor HeaderPictureColour(bool On)
{
    // Shared by both header toggles, so their on and off states match.
    return On ? clAccentOrange : clQuietGrey;
}

// 11 x 11: a pin.
QPixmap StayOnTopPicture(bool On)
{
    QPixmap picture = Transparent(11);
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(HeaderPictureColour(On));
    // Head 5 x 5 at the top, a 9 x 2 crossbar under it, and a 1 x 4 needle down to the bottom row.
    p.drawRect(3, 0, 5, 5);
    p.drawRect(1, 5, 9, 2);
    p.drawRect(5, 7, 1, 4);
    return picture;
}

// 11 x 11: a small window over the outline of a large one.
QPixmap CompactViewPicture(bool On)
{
    QPixmap picture = Transparent(11);
    QPainter p(&picture);
    p.setPen(HeaderPictureColour(On));
    // With a 1-pixel pen, a 10 x 10 rectangle covers pixels 0 to 10, the whole picture; the filled
    // 6 x 5 block is the small window in the lower left.
    p.drawRect(0, 0, 10, 10);
    p.fillRect(QRect(0, 6, 6, 5), HeaderPictureColour(On));
    return picture;
}

QColor CountDownQColor(TCountDownColour Colour)
{
    // Silver breaks out to the same grey that any value not listed gets.
    switch (Colour) {
    case TCountDownColour::Red:
        return clCountDownRed;
    case TCountDownColour::HighlightGrey: // a start within the minute stands out from one further away
        return clTitleGrey;
    case TCountDownColour::Green:
        return clCountDownGreen;
    case TCountDownColour::Silver:
        break;
    }
    return clQuietGrey;
}

void SetTextColour(QLabel *label, const QColor &colour)
{
    // QLabel paints its text with the WindowText role, so changing only that role recolours the
    // text.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QList<TAlertTask> AlertTasks(const std::vector<TVelkoTask> &Tasks)
{
    // Kept in the order of Tasks, so an index into this list is also an index into fTasks, which
    // LineTask relies on.
    QList<TAlertTask> tasks;
    for (const TVelkoTask &task : Tasks)
        tasks.append(
            {task.ID(), task.Title(), task.DelegatedBy(), task.DueDate(), task.EndDate(), task.TaskDone()});
    return tasks;
}

// A line: its state icon and text, or the dotted separator. The marked line is the item's user data.
class TAlertLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The raw line, not the display text, decides the marker, icon and colour.
        const QString line = index.data(Qt::UserRole).toString();
        const TAlertMarker marker = AlertLineMarker(line);
        const QRect rect = option.rect;
        painter->save();
        // The separator is never highlighted, even when it is the current row.
        const bool highlighted = marker != TAlertMarker::Separator && Highlighted(option);
        painter->fillRect(rect, highlighted ? clHighlightGrey : clListWhite);
        if (highlighted)
            DrawFocusMark(painter, rect);
        if (marker == TAlertMarker::Separator) {
            painter->setPen(QPen(clQuietGrey, 1, Qt::DotLine));
            // A dotted line at 10 pixels, the middle of a 20-pixel row, inset 5 pixels from each
            // side.
            painter->drawLine(rect.left() + 5, rect.top() + 10, rect.left() + rect.width() - 5,
                              rect.top() + 10);
        } else {
            painter->drawPixmap(rect.left() + 1, rect.top() + 2, StateIcon(marker));
            QFont font = option.font;
            font.setBold(marker == TAlertMarker::Alert);
            painter->setFont(font);
            painter->setPen(TextColour(marker));
            const int left = rect.left() + (marker == TAlertMarker::Alert ? 20 : 19);
            const QRect text(left, rect.top() + 2, rect.right() - left, rect.height() - 2);
            // A line that does not fit ends with an ellipsis; its item's tooltip holds all of it.
            painter->drawText(
                text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                QFontMetrics(font).elidedText(AlertLineText(line), Qt::ElideRight, text.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every row is exactly LineHeight tall, whatever the font asks for; only the width comes
        // from the base class.
        return {QStyledItemDelegate::sizeHint(option, index).width(), LineHeight};
    }

private:
    static bool Highlighted(const QStyleOptionViewItem &option)
    {
        // Whether a row is highlighted depends both on its item state and on whether the list
        // itself has focus.
        return IsCheckListRowHighlighted(ViewItemState(option), option.widget && option.widget->hasFocus());
    }

    static QColor TextColour(TAlertMarker marker)
    {
        // Alert, Default and any other marker get black.
        switch (marker) {
        case TAlertMarker::Tomorrow:
            return clDarkGreyText;
        case TAlertMarker::Progress:
            return clProgressGreen;
        case TAlertMarker::Old:
        case TAlertMarker::Done:
            return clQuietGrey;
        default:
            return Qt::black;
        }
    }
};

} // namespace

TAlertForm::TAlertForm(TWindowHost &Host, QWidget *parent)
    : TFramedForm(tr("Alerts"), FadingWindowOptions, parent), fHost(Host),
      ui(std::make_unique<Ui::TAlertForm>())
{
    // The order matters: the header must exist before SetCompactView at the end, because
    // SetCompactView uses the toggles, LaTime and LaFormTitle.
    ui->setupUi(Body());
    SetConfig(fHost.Config);
    CreateHeader();

    QListWidget *list = ui->LbAlerts;
    list->setItemDelegate(new TAlertLineDelegate(list));
    list->setFont(PixelFont(QStringLiteral("Tahoma"), 12));
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    // The viewport sees a mouse press before the view handles it and emits itemPressed, so fPressX
    // is already set when LbAlertsMouseDown runs.
    list->viewport()->installEventFilter(this);

    ClockTimer = new QTimer(this);
    ClockTimer_Compact = new QTimer(this);
    for (QTimer *timer : {ClockTimer, ClockTimer_Compact})
        timer->setInterval(ClockTimerMs);
    // Each view has its own timer, which tells ClockTick which label to update: LaTime in the
    // normal view, the title in the compact one.
    connect(ClockTimer, &QTimer::timeout, this, [this] { ClockTick(LaTime); });
    connect(ClockTimer_Compact, &QTimer::timeout, this, [this] { ClockTick(LaFormTitle); });

    // A press may toggle the done state; a double-click, the button and Return all open the line's
    // task.
    connect(list, &QListWidget::itemPressed, this, &TAlertForm::LbAlertsMouseDown);
    connect(list, &QListWidget::itemDoubleClicked, this, &TAlertForm::BuJumpToClick);
    connect(ui->BuJumpTo, &QPushButton::clicked, this, &TAlertForm::BuJumpToClick);
    OpenOnReturn(list, [this] { BuJumpToClick(); });
    connect(ui->BuRefresh, &QPushButton::clicked, this, &TAlertForm::BuRefreshClick);
    connect(ui->BuClose, &QPushButton::clicked, this, &TFramedForm::CloseAction);

    // Applies the stored view, which also lays out the header and places the window.
    SetCompactView(fHost.Config->AlertFormCompactView());
}

TAlertForm::~TAlertForm() = default;

void TAlertForm::CreateHeader()
{
    LaFormTitle->setFont(PixelFont(QStringLiteral("Arial"), 15, true));
    LaFormTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Image1->move(8, 23);

    // The countdown sits right after the title; LayoutHeader gives it its position and width.
    LaCountDown = new QLabel(PaHeader);
    LaCountDown->setObjectName(QStringLiteral("LaCountDown"));
    LaCountDown->setToolTip(tr("Next moment"));
    LaCountDown->setFont(PixelFont(QStringLiteral("Arial"), 15, true));
    LaCountDown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColour(LaCountDown, clQuietGrey);
    // An empty value leaves the accessible name as the caption alone.
    ShowValue(LaCountDown, QString());

    PaHeaderRight = new QWidget(PaHeader);
    PaHeaderRight->setObjectName(QStringLiteral("PaHeaderRight"));
    LaTime = new QLabel(PaHeaderRight);
    LaTime->setObjectName(QStringLiteral("LaTime"));
    LaTime->setToolTip(tr("Current time"));
    // Right-aligned at 66, with room for a long time format and the two leading blanks of a showing.
    LaTime->setGeometry(0, 6, 66, 16);
    LaTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LaTime->setFont(PixelFont(QStringLiteral("Arial"), 13));
    SetTextColour(LaTime, clQuietGrey);
    ShowValue(LaTime, QString());

    // The x positions are inside the 128-pixel right panel: the time ends at 66, the toggles sit
    // at 77 and 92, and LayoutHeader puts the close button at 107.
    IMStayOnTop = HeaderToggle(StayOnTopPicture, 77, QStringLiteral("IMStayOnTop"), tr("Stay on top"));
    IMCompactView = HeaderToggle(CompactViewPicture, 92, QStringLiteral("IMCompactView"), tr("Compact view"));
    connect(IMStayOnTop, &QAbstractButton::clicked, this, &TAlertForm::SetStayOnTop);
    connect(IMCompactView, &QAbstractButton::clicked, this, &TAlertForm::StorePositionAndSetCompactView);
    ImClose->setAccessibleName(tr("Close"));
    ImClose->setToolTip(tr("Close"));

    for (QWidget *source :
         {static_cast<QWidget *>(LaCountDown), PaHeaderRight, static_cast<QWidget *>(LaTime)})
        MouseMove->Attach(source);
}

// A toggle of the header: its picture in grey while off, in orange while on.
TPictureButton *TAlertForm::HeaderToggle(QPixmap (*Picture)(bool On), int x, const QString &name,
                                         const QString &hint)
{
    // Picture is called twice, once for the off state and once for the on state.
    auto *toggle = new TPictureButton(Picture(false), hint, PaHeaderRight, Picture(true));
    toggle->setObjectName(name);
    toggle->setGeometry(x, 9, 11, 11);
    return toggle;
}

// A label that shows a value says what the value is with it: "Next moment: 00:12:00".
void TAlertForm::ShowValue(QLabel *Label, const QString &Text)
{
    Label->setText(Text);
    const QString caption = Label->toolTip();
    // Leading blanks and a leading ">" with its spaces are dropped from the spoken value. "
    // 12:34" under the caption "Current time" reads as "Current time: 12:34".
    const QString value = Text.trimmed().remove(QRegularExpression(QStringLiteral("^>\\s*")));
    Label->setAccessibleName(value.isEmpty() ? caption : caption + QStringLiteral(": ") + value);
}

void TAlertForm::LayoutHeader()
{
    // Title and countdown take their natural widths from the left. The right panel starts 132
    // pixels from the right edge: with width 500 it spans 368 to 496, and the close button lands
    // at 475; with width 320 the panel starts at 188 and the button at 295.
    const int width = ClientSize().width();
    LaFormTitle->setGeometry(0, 0, LaFormTitle->sizeHint().width(), HeaderHeight);
    LaCountDown->setGeometry(LaFormTitle->width(), 0, LaCountDown->sizeHint().width(), HeaderHeight);
    PaHeaderRight->setGeometry(width - 132, 0, 128, HeaderHeight);
    ImClose->move(PaHeaderRight->x() + 107, 9);
    // Raised so that the right panel, created later, does not cover the close button.
    ImClose->raise();
}

void TAlertForm::RefreshAlertList(bool Offline)
{
    fHost.VelkoAlertList->SetFolderID(AlertFolderID);
    // Offline, the lines are rebuilt from whatever the host's list holds now, without asking the
    // service.
    if (Offline) {
        TakeLoadedTasks();
        BuildLines();
        return;
    }
    fHost.ServiceWorker->Post(this, fHost.VelkoAlertList->FetchJob(true),
                              [this](const TTaskListFetch &fetched) { ApplyLoaded(fetched); });
}

// A refused load empties the program's list, so the lines are kept by building them only from tasks a load
// delivered.
void TAlertForm::ApplyLoaded(const TTaskListFetch &Fetched)
{
    const TVelkoResponse response = fHost.VelkoAlertList->Apply(Fetched);
    // On a refusal, fTasks and the lines stay as they were, and only the error is shown.
    if (response.Code() != 0) {
        ShowMessage(mtError, ServiceErrorText(response));
        return;
    }
    TakeLoadedTasks();
    BuildLines();
}

void TAlertForm::TakeLoadedTasks()
{
    TVelkoTaskList &list = *fHost.VelkoAlertList;
    // Sorts the host's list in place, then copies each task, so fTasks stays valid whatever later
    // happens to the host's list.
    list.SortByDoneDuedate();
    fTasks.clear();
    for (int i = 0; i < list.Count(); ++i)
        fTasks.push_back(*list.GetTask(i));
}

void TAlertForm::BuildLines()
{
    // BuildAlertLines returns the lines, the next moment to count down to, and whether any task is
    // due now.
    const TAlertLines built =
        BuildAlertLines(AlertTasks(fTasks), Now(), fHost.Config->AlertBefore(), *fHost.LocaleFormatSettings,
                        fHost.LocalState->VisitedAlertIDList);
    fLines = built.Lines;
    fNextAlertTime = built.Next;

    ui->LbAlerts->clear();
    for (const QString &line : fLines) {
        auto *item = new QListWidgetItem(AlertLineText(line), ui->LbAlerts);
        // The tooltip holds the whole text, because the delegate cuts a long line short with an
        // ellipsis.
        item->setToolTip(item->text());
        item->setData(Qt::AccessibleTextRole, LineName(line));
        item->setData(Qt::UserRole, line);
        item->setSizeHint(QSize(0, LineHeight));
    }
    // Only a due task changes the tray; when none is due, the tray is left as it was.
    if (built.Alert)
        fHost.SetSystrayState(ssAlertEvent);
    // Focus goes to the list so that the arrow keys and Return work at once.
    ui->LbAlerts->setFocus();
}

// What the line's icon and colour show is said after its text.
QString TAlertForm::LineName(const QString &Line)
{
    QString state;
    switch (AlertLineMarker(Line)) {
    case TAlertMarker::Alert:
        state = tr("due soon");
        break;
    case TAlertMarker::Progress:
        state = tr("in progress");
        break;
    case TAlertMarker::Old:
        state = tr("passed");
        break;
    case TAlertMarker::Done:
        state = tr("done");
        break;
    case TAlertMarker::Separator:
        return tr("Done tasks");
    default:
        break;
    }
    const QString text = AlertLineText(Line);
    // A due task reads as "<title>, due soon"; a line with no state mark reads as its text alone.
    return state.isEmpty() ? text : text + QStringLiteral(", ") + state;
}

const TVelkoTask *TAlertForm::LineTask(int Row) const
{
    // Rows that map to no task, such as the separator, and indices outside fTasks give null.
    const int index = AlertTaskIndex(fLines, Row);
    if (index < 0 || index >= static_cast<int>(fTasks.size()))
        return nullptr;
    return &fTasks[static_cast<std::size_t>(index)];
}

void TAlertForm::LbAlertsMouseDown(QListWidgetItem *line)
{
    // Acts only on a press inside the icon column, at x below 17, on a line that is selected.
    if (fPressX >= IconColumnWidth || !line->isSelected())
        return;
    if (const TVelkoTask *task = LineTask(ui->LbAlerts->row(line)))
        ToggleTaskDone(*task);
}

// A refusal is told here; any other failure raises on the window thread and reaches the application's
// error report, and then the list is not reloaded.
void TAlertForm::ToggleTaskDone(const TVelkoTask &Task)
{
    // The name is copied because Task lives in fTasks, which a reload may replace before the
    // callback runs.
    const QString delegatedBy = Task.DelegatedBy();
    // The job asks for the opposite of the current state, and the list is reloaded after the
    // answer whatever it was.
    fHost.ServiceWorker->Post(this, Task.SetTaskDoneJob(!Task.TaskDone()),
                              [this, delegatedBy](const TTaskDoneOutcome &outcome) {
                                  ShowTaskDoneRefusal(outcome, delegatedBy);
                                  RefreshAlertList(false);
                              });
}

void TAlertForm::BuJumpToClick()
{
    const QListWidgetItem *line = ui->LbAlerts->currentItem();
    // Requires a current item that is also selected; a row that maps to no task does nothing.
    if (!line || !line->isSelected())
        return;
    if (const TVelkoTask *task = LineTask(ui->LbAlerts->row(line))) {
        try {
            task->JumpTo();
        } catch (const std::exception &) {
            // nothing to tell: the page simply does not open
        }
    }
}

void TAlertForm::BuRefreshClick()
{
    // The connection is probed first; when ApplyConnectionCheck rejects the result, the list is
    // not reloaded.
    fHost.ServiceWorker->Post(this, &ProbeConnection, [this](const TConnectionProbe &probe) {
        if (!fHost.ApplyConnectionCheck(probe, true))
            return;
        RefreshAlertList(false);
    });
}

void TAlertForm::SetStayOnTop(bool Value)
{
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, Value);
    // Nothing is touched when the flag already has the requested value; the setting and the toggle
    // are still updated below.
    if (flags != windowFlags()) {
        // Changing the widget's flags would hide a visible window; its native window takes them as it is.
        if (QWindow *window = windowHandle())
            window->setFlags(flags);
        // overrideWindowFlags only records the flags on the widget, without the hiding that
        // setWindowFlags causes.
        overrideWindowFlags(flags);
    }
    fHost.Config->SetAlertFormStayOnTop(Value);
    // The toggle follows the value also when the call comes from FormActivate rather than from a
    // click.
    IMStayOnTop->setChecked(Value);
}

void TAlertForm::SetCompactView(bool Value)
{
    SetClientSize(Value ? CompactClientSize : NormalClientSize);
    ui->LbAlerts->setGeometry(Value ? CompactListGeometry : NormalListGeometry);
    ui->LbAlerts->setFrameStyle(Value ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
    IMCompactView->setChecked(Value);
    // The compact view has no room for the buttons: they would be Tab stops nobody sees. Return opens a
    // line, Escape closes the window.
    for (QWidget *button : {ui->BuJumpTo, ui->BuRefresh, ui->BuClose})
        button->setVisible(!Value);
    // In the compact view the title shows the time, prefixed by the two blanks the clock uses.
    SetFormTitle(QStringLiteral("  ") + (Value ? ShortTime() : tr("Alerts")));
    LaFormTitle->setToolTip(Value ? LaTime->toolTip() : QString());
    LaFormTitle->setAccessibleName(Value ? LaTime->toolTip() + QStringLiteral(": ") + ShortTime()
                                         : QString());
    LaTime->setVisible(!Value);
    LayoutHeader();

    fHost.Config->SetAlertFormCompactView(Value);
    // Timers are swapped only while the window is shown; FormShow starts the right one when it
    // opens.
    if (isVisible()) {
        (Value ? ClockTimer_Compact : ClockTimer)->start();
        (Value ? ClockTimer : ClockTimer_Compact)->stop();
    }
    // Placing comes last because the tray placement uses the new ClientSize.
    PlaceWindow();
}

void TAlertForm::StorePositionAndSetCompactView(bool Value)
{
    // The position is saved before the size changes, so the stored place is the one the user saw.
    StorePosition();
    SetCompactView(Value);
}

void TAlertForm::StorePosition()
{
    // Skipped when the compositor, not the program, places windows.
    if (!WindowsPlaceThemselves())
        return; // the compositor placed the window; its own position is no place to open at again
    fHost.Config->SetAlertFormLeft(x());
    fHost.Config->SetAlertFormTop(y());
}

// Each activation places the window again, but a window the user moved stays where the user put it.
void TAlertForm::PlaceWindow()
{
    // A window the user has moved is never placed again.
    if (UserPlaced())
        return;
    const TConfig &config = *fHost.Config;
    // AlertPlacement picks screen centre, next to the tray, or the stored coordinates from the
    // three settings.
    switch (AlertPlacement(config.AlertOnScreenCenter(), config.AlertFormLeft(), config.AlertFormTop())) {
    case TAlertPlacement::ScreenCenter:
        SetScreenCenter(this);
        break;
    case TAlertPlacement::NextToTray:
        SetSystrayWindowCoord(this, ClientSize());
        break;
    case TAlertPlacement::Stored:
        SetUserCoord(this, QPoint(config.AlertFormLeft(), config.AlertFormTop()));
        break;
    }
}

void TAlertForm::ClockTick(QLabel *Clock)
{
    if (Clock == LaFormTitle) {
        // The title's width drives the countdown's position, so the header is laid out again after
        // each change of the time.
        LaFormTitle->setText(QStringLiteral("  ") + ShortTime());
        LaFormTitle->setAccessibleName(LaTime->toolTip() + QStringLiteral(": ") + ShortTime());
        LayoutHeader();
    } else {
        ShowValue(LaTime, ShortTime());
    }
    const TDateTime now = Now();
    // Once the next moment has come, the countdown is cleared and the next moment is computed
    // again from fTasks.
    if (now >= fNextAlertTime.Time) {
        ShowValue(LaCountDown, QString());
        fNextAlertTime = ComputeNextAlertTime(AlertTasks(fTasks), now);
        // The lines follow the clock without asking the service, from the tasks they were built from.
        if (fNextAlertTime.Time != 0 && fNextAlertTime.Time > now)
            BuildLines();
    } else {
        ShowValue(LaCountDown, CountDownText(fNextAlertTime.Time, now, FormatSettings()));
        // adjustSize lets the label grow to the new text before LayoutHeader reads its width.
        LaCountDown->adjustSize();
        LayoutHeader();
    }
    // The colour is set on every tick, because it depends on how far away the moment is.
    SetTextColour(LaCountDown, CountDownQColor(CountDownColour(fNextAlertTime, now)));
}

QString TAlertForm::ShortTime() const
{
    return TimeOf(Now()).toString(fHost.LocaleFormatSettings->ShortTimeFormat);
}

void TAlertForm::FormShow()
{
    TVelkoTaskList &list = *fHost.VelkoAlertList;
    list.SetFolderID(AlertFolderID);
    // The time is shown at once, before the first tick a second later, and only the timer of the
    // current view starts.
    PostShowLoad(fHost, this, list.FetchJob(true),
                 [this](const TTaskListFetch &alerts) { ApplyLoaded(alerts); });
    ShowValue(LaTime, QStringLiteral("  ") + ShortTime());
    (fHost.Config->AlertFormCompactView() ? ClockTimer_Compact : ClockTimer)->start();
}

void TAlertForm::FormActivate()
{
    // Each activation applies the stored settings again; SetCompactView ends in PlaceWindow, so
    // the window is placed again as well.
    SetStayOnTop(fHost.Config->AlertFormStayOnTop());
    SetCompactView(fHost.Config->AlertFormCompactView());
}

void TAlertForm::hideEvent(QHideEvent *event)
{
    // A hide from outside the program, such as by the window system, keeps the clock running; only
    // a hide by the program stops both timers and clears the countdown.
    if (!event->spontaneous()) {
        ClockTimer->stop();
        ClockTimer_Compact->stop();
        ShowValue(LaCountDown, QString());
    }
    TFramedForm::hideEvent(event);
}

void TAlertForm::done(int r)
{
    // A second done on a hidden window does not reset the tray, run the log check or store the
    // position again.
    if (isVisible())
        FormClose();
    TFramedForm::done(r);
}

void TAlertForm::FormClose()
{
    fHost.SetDefaultSystrayData();
    // The log check runs only when it is enabled in the settings.
    if (fHost.Config->LogCheckEnabled())
        fHost.RunLogCheck();
    StorePosition();
}

bool TAlertForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->LbAlerts->viewport()) {
        // The press position is recorded for LbAlertsMouseDown.
        if (event->type() == QEvent::MouseButtonPress)
            fPressX = static_cast<QMouseEvent *>(event)->position().toPoint().x();
        if (event->type() == QEvent::MouseMove) {
            const bool onIcon = static_cast<QMouseEvent *>(event)->position().x() < IconColumnWidth;
            // The hand cursor shows where a press toggles the task.
            ui->LbAlerts->viewport()->setCursor(onIcon ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        // Both branches pass the event on, so the view still gets every press and move.
        return TFramedForm::eventFilter(watched, event);
    }
    return TFramedForm::eventFilter(watched, event);
}
