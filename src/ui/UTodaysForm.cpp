/*
 * Today's list window: a checkable list of the tray's tasks with the time-tracking panel above it.
 * The window holds no tasks of its own; row i draws task i of the tray's list, and its ticks,
 * selection and refresh go back to the tray through AttachLines. The clock's Changed and
 * TimeChanged signals drive the panel, the marks and the accessible texts. Two delegates draw the
 * status box's items and the task rows, and an event filter paints the panel's background.
 */
#include "UTodaysForm.h"

#include "UAlertLines.h"
#include "UConfig.h"
#include "UDateTime.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "UOwnerDraw.h"
#include "UTaskBar.h"
#include "UWindowHost.h"

#include "ui_UTodaysForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTime>

namespace {

// The client area's size, set once at construction.
constexpr QSize TodaysClientSize(500, 309);
// The fixed height of each task row, used both by the item size hints and by the row delegate.
constexpr int LineHeight = 20;
constexpr int StatusItemHeight = 18;
constexpr int RoundingSeconds = 30; // added before the minutes are shown, so that they round to the nearest
// DurationText takes the seconds modulo this, so durations of a day or more lose their whole days.
constexpr int SecondsPerDay = 24 * 60 * 60;
const QString WorkTimeFormat = QStringLiteral("hh:mm");

// A duration as a time of day (its hours wrap at 24) in the work-time format.
QString DurationText(int Seconds)
{
    // For example, 90000 seconds leaves 3600, which shows as "01:00"; the seconds are dropped by
    // the hh:mm format.
    const int ofDay = Seconds % SecondsPerDay;
    return QTime(ofDay / 3600, ofDay / 60 % 60, ofDay % 60).toString(WorkTimeFormat);
}

// Writes Text with its top-left corner at (x, y), cut with an ellipsis at Right.
void TextOut(QPainter *Canvas, int x, int y, int Right, const QString &Text)
{
    const QFontMetrics metrics(Canvas->font());
    // The width available is never negative, so text that starts past Right shows as an ellipsis
    // or not at all.
    const QString shown = metrics.elidedText(Text, Qt::ElideRight, std::max(0, Right - x));
    // The rectangle is as wide as the elided text plus one pixel, so the text is not clipped
    // again.
    Canvas->drawText(QRect(x, y, metrics.horizontalAdvance(shown) + 1, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

// The status box's items: the colour square and the text.
class TStatusItemDelegate : public QStyledItemDelegate {
public:
    explicit TStatusItemDelegate(QWidget *combo) : QStyledItemDelegate(combo), fCombo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect rect = option.rect;
        painter->save();
        // The row is highlighted when hovered as well as when selected, which is how the open
        // drop-down follows the mouse.
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        painter->fillRect(rect, selected ? clHighlightGrey : clListWhite);
        if (selected)
            DrawFocusMark(painter, rect);
        // The 16-pixel square sits one pixel in from the corner of the 18-pixel-high item; the
        // text starts 20 pixels in.
        painter->drawPixmap(rect.left() + 1, rect.top() + 1, StatusSquare(index.row()));
        // The text takes the disabled colour while the box is disabled, so it greys out with the
        // box.
        painter->setPen(fCombo->isEnabled()
                            ? QColor(Qt::black)
                            : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        painter->setFont(option.font);
        TextOut(painter, rect.left() + 20, rect.top() + 2, rect.right(), index.data().toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width leaves room for the square, and the height is fixed whatever the style
        // suggests.
        return {QStyledItemDelegate::sizeHint(option, index).width() + 20, StatusItemHeight};
    }

private:
    QWidget *fCombo;
};

} // namespace

// Adds 30 seconds to each value so that the minutes round to the nearest one. For example, today
// 1770 s and in all 5400 s give "00:30 / 01:30". A total of 0 seconds or less gives an empty text,
// and a today of 0 or less shows "    - / " before the total.
QString WorkTimeText(int TodayWorkSeconds, int WorkSeconds)
{
    const int total = WorkSeconds + RoundingSeconds;
    const int today = TodayWorkSeconds + RoundingSeconds;
    if (total <= RoundingSeconds)
        return {};
    const QString todayText =
        today > RoundingSeconds ? DurationText(today) + QStringLiteral(" / ") : QStringLiteral("    - / ");
    return todayText + DurationText(total);
}

bool GetDoneFromString(const QString &S)
{
    // Case-sensitive: the text counts as done only if it contains the Done marker's text exactly.
    return S.contains(AlertMarkerText(TAlertMarker::Done), Qt::CaseSensitive);
}

// A row of the list: the check box, then the task's title with the working or paused mark, and its work
// time at the right; a separator is a shaded row with its title centred.
class TTodaysLineDelegate : public QStyledItemDelegate {
public:
    TTodaysLineDelegate(const TTodaysForm *Form, QObject *parent) : QStyledItemDelegate(parent), fForm(Form)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget *view = opt.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        // Row i of the list is task i of the tray's tasks, so the row number is enough to find the
        // task.
        const TVelkoTask *task = fForm->LineTask(index.row());

        // Every row's text starts right of where a check box is, also a separator's, which has none.
        QStyleOptionViewItem check(opt);
        // The check box rectangle is measured as if every row had one, so the titles of all rows
        // start at the same x.
        check.features |= QStyleOptionViewItem::HasCheckIndicator;
        check.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, view);
        QRect rect = opt.rect;
        rect.setLeft(check.rect.x() + check.rect.width() + 2);

        painter->save();
        // The whole row, including the check box area, is cleared to white before anything is
        // drawn.
        painter->fillRect(opt.rect, Qt::white);
        if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
            // The focus state is removed from the check box, so focus is shown only by the mark
            // drawn over the text area.
            check.state &= ~QStyle::State_HasFocus;
            // The box is drawn from the item's check state, which BuildLines and SetLineChecked
            // set from the tray's ticks.
            check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, view);
        }
        const bool selected = opt.state & QStyle::State_Selected;
        // The separator row is a Tab stop of the list too, so it shows the focus mark when it is current.
        const bool marked = selected || (opt.state & QStyle::State_HasFocus);
        painter->fillRect(rect, selected ? clHighlightGrey : clListWhite);
        painter->setPen(Qt::black);
        painter->setFont(opt.font);
        if (task && task->IsSeparator()) {
            QFont bold = opt.font;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(clQuietGrey);
            // The shaded band reaches 20 pixels left of the text area, over the space where a
            // check box would be.
            const QRect row(rect.left() - 20, rect.top(), rect.width() + 20, rect.height());
            painter->fillRect(row, clSeparatorRow);
            if (marked)
                DrawFocusMark(painter, row);
            // Centred on the window, not on the list.
            const int width = QFontMetrics(bold).horizontalAdvance(opt.text);
            const int x = rect.left() + (fForm->ClientSize().width() - 50 - width) / 2;
            painter->setPen(clQuietGrey);
            TextOut(painter, x, rect.top() + 2, rect.right(), opt.text);
            painter->restore();
            return;
        }
        if (marked)
            DrawFocusMark(painter, rect);

        QString work;
        // Work times show only while time tracking is on; otherwise the title can use the whole
        // width.
        if (task && fForm->fHost.Config->TimeTrackingEnabled())
            work = WorkTimeText(task->TodayWorkSeconds(), task->WorkSeconds());
        const int workWidth = work.isEmpty() ? 0 : QFontMetrics(opt.font).horizontalAdvance(work);
        // The work time is right-aligned, ending 3 pixels before the row's right edge.
        const int workX = rect.left() + rect.width() - workWidth - 3;

        int textX = rect.left() + 4;
        // The clock decides the mark by task ID, so it stays with its task when rows move after a
        // reload.
        const TTaskMark mark = task ? fForm->TimeTracking()->TaskMark(task->ID()) : TTaskMark::None;
        if (mark != TTaskMark::None) {
            painter->drawPixmap(rect.left() + 4, rect.top() + 2,
                                mark == TTaskMark::Working ? WorkingMark() : PauseBars(StatusColor(3)));
            // With a mark, the title starts 20 pixels further right, past the 16-pixel picture.
            textX = rect.left() + 24;
        }
        // The title is cut 6 pixels before the work time, so the two never overlap.
        TextOut(painter, textX, rect.top() + 2, work.isEmpty() ? rect.right() : workX - 6, opt.text);
        if (!work.isEmpty())
            TextOut(painter, workX, rect.top() + 3, rect.right() + 1, work);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every row is LineHeight high, whatever the style suggests.
        return {QStyledItemDelegate::sizeHint(option, index).width(), LineHeight};
    }

private:
    const TTodaysForm *fForm;
};

// fTracking is the tray's object: the tasks, the clock and the menu belong to it, and this window
// only shows them.
TTodaysForm::TTodaysForm(TWindowHost &Host, QWidget *parent)
    : TFramedForm(tr("Today's list"), FadingWindowOptions, parent), fHost(Host),
      ui(std::make_unique<Ui::TTodaysForm>()), fTracking(Host.TimeTracking())
{
    ui->setupUi(Body());
    SetClientSize(TodaysClientSize);
    SetConfig(fHost.Config);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ImClose->setAccessibleName(tr("Close"));
    ImClose->setToolTip(tr("Close"));

    QListWidget *list = ui->ClbTodaysList;
    list->setItemDelegate(new TTodaysLineDelegate(this, list));
    list->setFont(PixelFont(QStringLiteral("Tahoma"), 12));
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    // The list's context menu is the tray's time-tracking menu, shown at the click point.
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    CreateTimeTrackingControls();

    connect(list, &QListWidget::itemChanged, this, &TTodaysForm::ClbTodaysListClickCheck);
    connect(list, &QListWidget::itemDoubleClicked, this, &TTodaysForm::ClbTodaysListDblClick);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) {
        fTracking.PmTimeTracking->popup(list->viewport()->mapToGlobal(at));
    });
    // The Jump To button and the Return key do the same as a double click.
    connect(ui->BuJumpTo, &QPushButton::clicked, this, &TTodaysForm::ClbTodaysListDblClick);
    OpenOnReturn(list, [this] { ClbTodaysListDblClick(); });
    connect(ui->BuRefresh, &QPushButton::clicked, this, &TTodaysForm::BuRefreshClick);
    connect(ui->BuClose, &QPushButton::clicked, this, &TFramedForm::CloseAction);
    connect(ui->ChbTimeTracking, &QCheckBox::clicked, this, &TTodaysForm::ChbTimeTrackingClick);

    // The tasks time tracking already works on, with its selection, until the window loads them again.
    const int selected = fTracking.SelectedIndex();
    // The rows are built first and the tray's selection is applied after, because the list is
    // still empty when BuildLines reads its own selection.
    BuildLines(false);
    list->setCurrentRow(selected);
    TTaskLines lines;
    lines.CurrentRow = [this] { return SelectedRow(); };
    lines.SetCurrentRow = [this](int Row) { ui->ClbTodaysList->setCurrentRow(Row); };
    lines.ShowChecked = [this](int Row, bool Checked) { SetLineChecked(Row, Checked); };
    lines.RefreshAfterDone = [this] { BuRefreshClick(); };
    // From here on, the tray reads and sets the selection through this list and draws refused
    // ticks on it; once the window is destroyed, the tray falls back to its own fSelected.
    fTracking.AttachLines(this, lines);
    connect(&fTracking, &TTimeTrackingTray::TasksReplaced, this, &TTodaysForm::BuildLines);
    // While the window is hidden, the periods stay queued in the tray until FormShow shows them.
    connect(&fTracking, &TTimeTrackingTray::UnreadablePeriodsWaiting, this, [this] {
        if (isVisible())
            ShowUnreadablePeriods();
    });

    ui->ChbTimeTracking->setChecked(fHost.Config->TimeTrackingEnabled());
    // The panel starts in the clock's current state, which may be a period taken over before the
    // window existed.
    ApplyTimeTrackingView();
}

TTodaysForm::~TTodaysForm() = default;

void TTodaysForm::CreateTimeTrackingControls()
{
    // The two pictures are kept so that ApplyTimeTrackingView can swap the button's icon without
    // drawing them again.
    fImStart = StartGlyph();
    fImStop = StopGlyph();
    ui->PaTimeTracking->installEventFilter(this); // draws its rounded rectangle
    ui->Image2->setPixmap(PanelClock());

    QComboBox *box = ui->CobStatusList;
    box->setItemDelegate(new TStatusItemDelegate(box));
    for (int i = 0; i < TTimeTracking::StatusCount(); ++i)
        box->addItem(QIcon(StatusSquare(i)), TTimeTracking::StatusText(i));
    // A starting value only; ApplyTimeTrackingView sets the clock's real status at the end of the
    // constructor.
    box->setCurrentIndex(1); // Working

    ui->BuModifyStatus->setIcon(fImStart);
    ui->BuModifyStatus->setIconSize(fImStart.size());
    ui->BuPause->setIcon(PauseBars(clPanelGlyphGrey));
    ui->BuPause->setVisible(false);
    ui->BuDone->setVisible(false);
    ui->EdTimeTrackingTime->setFont(PixelFont(QStringLiteral("Verdana"), 13));
    ui->EdTimeTrackingTime->setEnabled(false);

    TTimeTracking *tracking = TimeTracking();
    // activated fires only on the user's choice, so setting the index in code does not change the
    // status.
    connect(box, &QComboBox::activated, tracking, &TTimeTracking::StatusChange);
    connect(ui->BuModifyStatus, &QPushButton::clicked, tracking, &TTimeTracking::ModifyStatusClick);
    connect(ui->BuPause, &QPushButton::clicked, tracking, &TTimeTracking::PauseTimeTracking);
    // Done goes through the tray, which ticks the selected line and sets the task done before the
    // clock handles it.
    connect(ui->BuDone, &QPushButton::clicked, &fTracking, &TTimeTrackingTray::DoneClick);
    connect(tracking, &TTimeTracking::Changed, this, &TTodaysForm::ApplyTimeTrackingView);
    connect(tracking, &TTimeTracking::TimeChanged, this, &TTodaysForm::ApplyTimeTrackingTime);
    // The elapsed time ticks while the window shows it, and is brought up to date when it shows again.
    connect(this, &TFramedForm::VisibilityChanged, this, [this] {
        TimeTracking()->SetClockShown(isVisible());
        ApplyTimeTrackingTime();
    });
}

// ---- The list --------------------------------------------------------------------------------------------

void TTodaysForm::BuildLines(bool SelectFirst)
{
    QListWidget *list = ui->ClbTodaysList;
    // The selection is remembered by its text, because the rows are rebuilt from scratch and
    // indexes may shift.
    const int selected = SelectedRow();
    const QString remembered = selected >= 0 ? list->item(selected)->text() : QString();
    const TVelkoTaskList &tasks = fTracking.Tasks();
    {
        // Filling the lines is no tick of the user's.
        const QSignalBlocker quiet(list);
        list->clear();
        for (int i = 0; i < tasks.Count(); ++i) {
            const TVelkoTask &task = *tasks.GetTask(i);
            auto *line = new QListWidgetItem(TaskLineText(task), list);
            // The row height is set on each item as well, matching the delegate's size hint.
            line->setSizeHint(QSize(0, LineHeight));
            // A separator stands for no task: it has no check box, there is nothing to tick.
            if (task.IsSeparator()) {
                line->setFlags(line->flags() & ~Qt::ItemIsUserCheckable);
                continue;
            }
            line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
            // Ticks come from the tray, so ticks made since the last load survive a rebuild.
            line->setCheckState(fTracking.Checked(i) ? Qt::Checked : Qt::Unchecked);
        }
    }
    int row = -1;
    // With SelectFirst, the first row is selected; otherwise the first row whose text equals the
    // remembered one, so of two rows with the same title the upper one is chosen.
    if (SelectFirst)
        row = list->count() > 0 ? 0 : -1;
    else if (selected >= 0)
        for (int i = 0; i < list->count() && row < 0; ++i)
            if (list->item(i)->text() == remembered)
                row = i;
    // A row of -1, when there are no rows or the title is gone, leaves nothing selected.
    list->setCurrentRow(row);
    DescribeLines();
    // Focus is taken only while shown, so a rebuild of a hidden window does not pull focus.
    if (isVisible())
        list->setFocus();
}

const TVelkoTask *TTodaysForm::LineTask(int Row) const
{
    return fTracking.Tasks().GetTask(Row);
}

int TTodaysForm::SelectedRow() const
{
    const QListWidgetItem *line = ui->ClbTodaysList->currentItem();
    // A current item that is not selected counts as no selection, so this returns -1 for it.
    return line && line->isSelected() ? ui->ClbTodaysList->row(line) : -1;
}

void TTodaysForm::SetLineChecked(int Row, bool Checked)
{
    QListWidgetItem *line = ui->ClbTodaysList->item(Row);
    if (!line)
        return;
    // The tick is set in code without emitting itemChanged, so it is not sent back to the service
    // through ClbTodaysListClickCheck.
    const QSignalBlocker quiet(ui->ClbTodaysList);
    line->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    ui->ClbTodaysList->viewport()->update();
}

void TTodaysForm::ClbTodaysListClickCheck(QListWidgetItem *line)
{
    // All ticks set in code are made under a QSignalBlocker, so this handler is reached by the
    // user's own tick.
    fTracking.SetTaskDone(ui->ClbTodaysList->row(line), line->checkState() == Qt::Checked);
}

void TTodaysForm::ClbTodaysListDblClick()
{
    const TVelkoTask *task = LineTask(SelectedRow());
    // Separators and empty selections have no page to open.
    if (!task || task->IsSeparator())
        return;
    try {
        task->JumpTo();
    } catch (const std::exception &) {
        // nothing to tell: the page simply does not open
    }
}

void TTodaysForm::BuRefreshClick()
{
    // The refresh itself is the tray's load; the button and fBusy are passed to the helper along
    // with it.
    PostRefreshCheck(fHost, this, fBusy, ui->BuRefresh, [this] { fTracking.RefreshList(); });
}

// ---- Showing, activating -----------------------------------------------------------------------------

void TTodaysForm::FormShow()
{
    // Each showing loads the tasks again and selects the first row once they arrive.
    PostShowLoad(fHost, this, fTracking.FetchJob(),
                 [this](const TTaskListFetch &fetched) { fTracking.ApplyTasks(fetched, true); });
    ui->ClbTodaysList->setFocus();
    // Periods queued while the window was hidden are shown now.
    ShowUnreadablePeriods();
}

void TTodaysForm::FormActivate()
{
    const bool enabled = fHost.Config->TimeTrackingEnabled();
    // The setting may have been changed outside this window, so the clock and the check box are
    // brought back in line on every activation.
    TimeTracking()->ApplyTimeTrackingEnabled(enabled);
    if (ui->ChbTimeTracking->isChecked() != enabled) {
        ui->ChbTimeTracking->setChecked(enabled);
        // The click handler runs as if the user had clicked, so the config write and the redraws
        // follow the same path.
        ChbTimeTrackingClick();
    }
    // Only with time tracking on: a period taken over from the service would start the clock.
    if (enabled && !TimeTracking()->StatusTimerEnabled())
        TimeTracking()->DownloadStatusLogs(true);
}

// ---- Time tracking -----------------------------------------------------------------------------------

void TTodaysForm::ChbTimeTrackingClick()
{
    const bool enabled = ui->ChbTimeTracking->isChecked();
    TimeTracking()->ApplyTimeTrackingEnabled(enabled);
    // The setting is saved at once, so the tray and later loads fetch work times to match.
    fHost.Config->SetTimeTrackingEnabled(enabled);
    DescribeLines();
    ui->ClbTodaysList->viewport()->update(); // the work times follow the setting
}

void TTodaysForm::ApplyTimeTrackingView()
{
    const TTimeTrackingView view = TimeTracking()->View();
    {
        // The box's signals are blocked, so showing the clock's status here is not reported as a
        // change.
        const QSignalBlocker quiet(ui->CobStatusList);
        ui->CobStatusList->setCurrentIndex(view.StatusIndex);
    }
    ui->CobStatusList->setEnabled(view.StatusBoxEnabled);
    ui->BuModifyStatus->setText(view.ButtonCaption);
    ui->BuModifyStatus->setAccessibleName(view.ButtonCaption);
    ui->BuModifyStatus->setIcon(view.Running ? fImStop : fImStart);
    ui->BuPause->setVisible(view.PauseVisible);
    ui->BuDone->setVisible(view.DoneVisible);
    ui->EdTimeTrackingTime->setEnabled(view.TimeEnabled);
    ui->EdTimeTrackingTime->setText(view.TimeText);
    ui->PaTimeTracking->setVisible(view.PanelVisible);
    // The list's height comes from the view, so the list gives up the room the panel takes when
    // the panel is shown.
    ui->ClbTodaysList->resize(ui->ClbTodaysList->width(), view.ListHeight);
    DescribeLines();
    ui->ClbTodaysList->viewport()->update(); // the working and paused marks
}

// What the row draws beside its title (the working or paused mark, the work time) is said with it, and the
// whole title shows as a tooltip where the row cuts it.
void TTodaysForm::DescribeLines()
{
    QListWidget *list = ui->ClbTodaysList;
    const QSignalBlocker quiet(list); // no tick of the user's
    const bool workTimes = fHost.Config->TimeTrackingEnabled();
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *line = list->item(row);
        const TVelkoTask *task = LineTask(row);
        // The spoken text is the visible title plus what the row draws. For example: "Report,
        // working, work time today / in all: 00:30 / 01:30".
        QString said = line->text();
        if (task && !task->IsSeparator()) {
            const TTaskMark mark = TimeTracking()->TaskMark(task->ID());
            if (mark != TTaskMark::None)
                said += QStringLiteral(", ") + (mark == TTaskMark::Working ? tr("working") : tr("paused"));
            const QString work =
                workTimes ? WorkTimeText(task->TodayWorkSeconds(), task->WorkSeconds()).trimmed() : QString();
            if (!work.isEmpty())
                said += QStringLiteral(", ") + tr("work time today / in all: %1").arg(work);
        }
        line->setData(Qt::AccessibleTextRole, said);
        // The tooltip carries the full title, which the row may cut with an ellipsis.
        line->setToolTip(line->text());
    }
}

void TTodaysForm::ShowUnreadablePeriods()
{
    // The periods are taken out of the tray's queue, so each one is shown in a balloon only once.
    const QStringList periods = fTracking.TakeUnreadablePeriods();
    if (periods.isEmpty())
        return;
    // The balloon points at the panel while it is visible, and otherwise at the list.
    QWidget *place =
        ui->PaTimeTracking->isVisible() ? ui->PaTimeTracking : static_cast<QWidget *>(ui->ClbTodaysList);
    fHost.BalloonAtControl(tr("Time tracking"),
                           tr("Time-tracking periods the service sent that cannot be read were left out:") +
                               u'\n' + periods.join(u'\n'),
                           place, itWarning);
}

void TTodaysForm::ApplyTimeTrackingTime()
{
    // While the window is hidden the text is left stale; the VisibilityChanged handler updates it
    // when the window shows again.
    if (isVisible())
        ui->EdTimeTrackingTime->setText(TimeTracking()->View().TimeText);
}

bool TTodaysForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->PaTimeTracking && event->type() == QEvent::Paint) {
        // The panel's own painting is replaced by a rounded rectangle in the panel colours.
        QPainter painter(ui->PaTimeTracking);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(clPanelLine);
        painter.setBrush(clPanelGround);
        // The half-pixel inset puts the one-pixel outline on pixel centres, so the antialiased
        // edge stays sharp and inside the widget.
        painter.drawRoundedRect(QRectF(ui->PaTimeTracking->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        // Returning true stops the panel's normal paint, which would otherwise draw over the
        // rectangle.
        return true;
    }
    return TFramedForm::eventFilter(watched, event);
}
