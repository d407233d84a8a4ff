#include "UTodaysForm.h"

#include "UAlertLines.h"
#include "UConfig.h"
#include "UDateTime.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "UOwnerDraw.h"
#include "UServiceWorker.h"
#include "UTaskBar.h"
#include "UTaskDoneRefusal.h"
#include "UTrace.h"
#include "UTrayItem.h"
#include "UTrayWatch.h"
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

constexpr QSize TodaysClientSize(500, 309);
constexpr int TodaysFolderID = 2;
constexpr int LineHeight = 20;
constexpr int StatusItemHeight = 18;
constexpr int RoundingSeconds = 30; // added before the minutes are shown, so that they round to the nearest
constexpr int SecondsPerDay = 24 * 60 * 60;
const QString WorkTimeFormat = QStringLiteral("hh:mm");

constexpr QColor clStatusColors[] = {
    QColor(255, 102, 0),   // morning planning
    QColor(79, 157, 86),   // working
    QColor(0, 128, 192),   // interrupt
    QColor(124, 124, 124), // pause
};

QString LineText(const TVelkoTask &Task)
{
    if (Task.DelegatedBy().isEmpty())
        return Task.Title();
    return Task.Title() + QStringLiteral(" - [") + Task.DelegatedBy() + QStringLiteral("]");
}

// A duration as a time of day (its hours wrap at 24) in the work-time format.
QString DurationText(int Seconds)
{
    const int ofDay = Seconds % SecondsPerDay;
    return QTime(ofDay / 3600, ofDay / 60 % 60, ofDay % 60).toString(WorkTimeFormat);
}

QPixmap Transparent(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    return picture;
}

// 16 x 16: a square in the status colour (the status box and the menu).
QPixmap StatusSquare(int Index)
{
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.fillRect(QRect(2, 2, 12, 12), StatusColor(Index).darker(130));
    p.fillRect(QRect(3, 3, 10, 10), StatusColor(Index));
    return picture;
}

// 16 x 16: a clock face in the status colour of Index (the time-tracking tray icon); for -1, the clock
// stopped, a grey ring on white.
QPixmap TrayClock(int Index)
{
    const bool stopped = Index < 0;
    const QColor colour = stopped ? clPanelGlyphGrey : StatusColor(Index);
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), stopped ? 1.5 : 1));
    p.setBrush(stopped ? QColor(Qt::white) : colour);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(stopped ? colour : QColor(Qt::white), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
    return picture;
}

// 11 x 14: the start glyph, a play mark.
QPixmap StartGlyph()
{
    QPixmap picture = Transparent(11, 14);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(StatusColor(1));
    p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(10, 7), QPointF(1, 13)}));
    return picture;
}

// 11 x 14: the stop glyph, a square.
QPixmap StopGlyph()
{
    QPixmap picture = Transparent(11, 14);
    QPainter p(&picture);
    p.fillRect(QRect(1, 2, 9, 9), clAccentOrange);
    return picture;
}

// 16 x 16: the mark of the task being worked on, a play mark in the working green.
QPixmap WorkingMark()
{
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(StatusColor(1));
    p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
    return picture;
}

// 16 x 16: two bars in Colour (the paused task's mark, the pause button).
QPixmap PauseBars(const QColor &Colour)
{
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.fillRect(QRect(4, 3, 3, 10), Colour);
    p.fillRect(QRect(9, 3, 3, 10), Colour);
    return picture;
}

// 16 x 16: an orange tick (the Done item).
QPixmap DoneTick()
{
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(clAccentOrange, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return picture;
}

// 24 x 24: the panel's dark grey clock.
QPixmap PanelClock()
{
    QPixmap picture = Transparent(24, 24);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(clPanelGlyphGrey, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.setPen(QPen(clPanelGlyphGrey, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(12, 6));
    p.drawLine(QPointF(12, 12), QPointF(16.5, 14));
    return picture;
}

// Writes Text with its top-left corner at (x, y), cut with an ellipsis at Right.
void TextOut(QPainter *Canvas, int x, int y, int Right, const QString &Text)
{
    const QFontMetrics metrics(Canvas->font());
    const QString shown = metrics.elidedText(Text, Qt::ElideRight, std::max(0, Right - x));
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
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        painter->fillRect(rect, selected ? clHighlightGrey : clListWhite);
        if (selected)
            DrawFocusMark(painter, rect);
        painter->drawPixmap(rect.left() + 1, rect.top() + 1, StatusSquare(index.row()));
        painter->setPen(fCombo->isEnabled()
                            ? QColor(Qt::black)
                            : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        painter->setFont(option.font);
        TextOut(painter, rect.left() + 20, rect.top() + 2, rect.right(), index.data().toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 20, StatusItemHeight};
    }

private:
    QWidget *fCombo;
};

} // namespace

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
    return S.contains(AlertMarkerText(TAlertMarker::Done), Qt::CaseSensitive);
}

QColor StatusColor(int Index)
{
    return Index >= 0 && Index < 4 ? clStatusColors[Index] : QColor(Qt::transparent);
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
        const TVelkoTask *task = fForm->LineTask(index.row());

        // Every row's text starts right of where a check box is, also a separator's, which has none.
        QStyleOptionViewItem check(opt);
        check.features |= QStyleOptionViewItem::HasCheckIndicator;
        check.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, view);
        QRect rect = opt.rect;
        rect.setLeft(check.rect.x() + check.rect.width() + 2);

        painter->save();
        painter->fillRect(opt.rect, Qt::white);
        if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
            check.state &= ~QStyle::State_HasFocus;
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
        if (task && fForm->fHost.Config->TimeTrackingEnabled())
            work = WorkTimeText(task->TodayWorkSeconds(), task->WorkSeconds());
        const int workWidth = work.isEmpty() ? 0 : QFontMetrics(opt.font).horizontalAdvance(work);
        const int workX = rect.left() + rect.width() - workWidth - 3;

        int textX = rect.left() + 4;
        const TTaskMark mark = task ? fForm->fTimeTracking->TaskMark(task->ID()) : TTaskMark::None;
        if (mark != TTaskMark::None) {
            painter->drawPixmap(rect.left() + 4, rect.top() + 2,
                                mark == TTaskMark::Working ? WorkingMark() : PauseBars(StatusColor(3)));
            textX = rect.left() + 24;
        }
        TextOut(painter, textX, rect.top() + 2, work.isEmpty() ? rect.right() : workX - 6, opt.text);
        if (!work.isEmpty())
            TextOut(painter, workX, rect.top() + 3, rect.right() + 1, work);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), LineHeight};
    }

private:
    const TTodaysForm *fForm;
};

TTodaysForm::TTodaysForm(TWindowHost &Host, QWidget *parent)
    : TFramedForm(tr("Today's list"), FadingWindowOptions, parent), fHost(Host),
      ui(std::make_unique<Ui::TTodaysForm>())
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
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    CreateTimeTrackingControls();
    CreateMenu();
    // Made once a tray is there: a tray icon made before it would never dock.
    TTrayWatch::WhenTrayReady(this, [this] { CreateTrayIcon(); });

    connect(list, &QListWidget::itemChanged, this, &TTodaysForm::ClbTodaysListClickCheck);
    connect(list, &QListWidget::itemDoubleClicked, this, &TTodaysForm::ClbTodaysListDblClick);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint &at) { PmTimeTracking->popup(list->viewport()->mapToGlobal(at)); });
    connect(ui->BuJumpTo, &QPushButton::clicked, this, &TTodaysForm::ClbTodaysListDblClick);
    OpenOnReturn(list, [this] { ClbTodaysListDblClick(); });
    connect(ui->BuRefresh, &QPushButton::clicked, this, &TTodaysForm::BuRefreshClick);
    connect(ui->BuClose, &QPushButton::clicked, this, &TFramedForm::CloseAction);
    connect(ui->ChbTimeTracking, &QCheckBox::clicked, this, &TTodaysForm::ChbTimeTrackingClick);

    // The window is made hidden when the program starts; time tracking follows the setting from then on, so
    // that a period taken over from the service can be stopped from the tray before the window was opened.
    const bool enabled = fHost.Config->TimeTrackingEnabled();
    ui->ChbTimeTracking->setChecked(enabled);
    fTimeTracking->ApplyTimeTrackingEnabled(enabled);
    ApplyTimeTrackingView();
}

TTodaysForm::~TTodaysForm() = default;

void TTodaysForm::CreateTimeTrackingControls()
{
    fImStart = StartGlyph();
    fImStop = StopGlyph();
    ui->PaTimeTracking->installEventFilter(this); // draws its rounded rectangle
    ui->Image2->setPixmap(PanelClock());

    QComboBox *box = ui->CobStatusList;
    box->setItemDelegate(new TStatusItemDelegate(box));
    for (int i = 0; i < TTimeTracking::StatusCount(); ++i)
        box->addItem(QIcon(StatusSquare(i)), TTimeTracking::StatusText(i));
    box->setCurrentIndex(1); // Working

    ui->BuModifyStatus->setIcon(fImStart);
    ui->BuModifyStatus->setIconSize(fImStart.size());
    ui->BuPause->setIcon(PauseBars(clPanelGlyphGrey));
    ui->BuPause->setVisible(false);
    ui->BuDone->setVisible(false);
    ui->EdTimeTrackingTime->setFont(PixelFont(QStringLiteral("Verdana"), 13));
    ui->EdTimeTrackingTime->setEnabled(false);

    TTimeTrackingHost host;
    host.Config = fHost.Config;
    host.LocalState = fHost.LocalState;
    host.TodayList = &fLineTasks;
    host.ServiceWorker = fHost.ServiceWorker;
    host.FormatSettings = fHost.LocaleFormatSettings;
    host.SelectedIndex = [this] { return SelectedRow(); };
    host.SelectIndex = [this](int Index) { ui->ClbTodaysList->setCurrentRow(Index); };
    host.ItemText = [this](int Index) {
        const QListWidgetItem *line = ui->ClbTodaysList->item(Index);
        return line ? line->text() : QString();
    };
    host.ItemChecked = [this](int Index) {
        const QListWidgetItem *line = ui->ClbTodaysList->item(Index);
        return line && line->checkState() == Qt::Checked;
    };
    host.ApplyConnectionCheck = fHost.ApplyConnectionCheck;
    fTimeTracking = new TTimeTracking(host, this);

    connect(box, &QComboBox::activated, fTimeTracking, &TTimeTracking::StatusChange);
    connect(ui->BuModifyStatus, &QPushButton::clicked, fTimeTracking, &TTimeTracking::ModifyStatusClick);
    connect(ui->BuPause, &QPushButton::clicked, fTimeTracking, &TTimeTracking::PauseTimeTracking);
    connect(ui->BuDone, &QPushButton::clicked, this, &TTodaysForm::MiDoneClick);
    connect(fTimeTracking, &TTimeTracking::Changed, this, &TTodaysForm::ApplyTimeTrackingView);
    connect(fTimeTracking, &TTimeTracking::TimeChanged, this, &TTodaysForm::ApplyTimeTrackingTime);
    // The elapsed time ticks while the window shows it, and is brought up to date when it shows again.
    connect(this, &TFramedForm::VisibilityChanged, this, [this] {
        fTimeTracking->SetClockShown(isVisible());
        ApplyTimeTrackingTime();
    });
    connect(fTimeTracking, &TTimeTracking::RefreshListRequested, this, &TTodaysForm::RefreshList);
    connect(fTimeTracking, &TTimeTracking::UnreadablePeriodsLeftOut, this,
            &TTodaysForm::TellUnreadablePeriods);
}

void TTodaysForm::CreateTrayIcon()
{
    // A left click opens the time-tracking menu: on panels that draw menus themselves, the panel opens it.
    TrayIconTimeTracking = new TTrayItem(QStringLiteral("ZentrioTimeTracking"), tr("Zentrio Time Tracking"),
                                         PmTimeTracking, this);
    TrayIconTimeTracking->setObjectName(QStringLiteral("TrayIconTimeTracking"));
    TrayIconTimeTracking->SetToolTip(tr("Zentrio Time Tracking"));
    TrayIconTimeTracking->SetMenuOnClick(true);
    connect(TrayIconTimeTracking, &TTrayItem::Activated, this, &TTodaysForm::TrayIconTimeTrackingClick);
    connect(TrayIconTimeTracking, &TTrayItem::MessageClicked, this, &TTodaysForm::TrayIconTimeTrackingClick);
    ApplyTimeTrackingView(); // time tracking on, or a period taken over before the tray came
}

void TTodaysForm::CreateMenu()
{
    PmTimeTracking = new QMenu(this);
    PmTimeTracking->setObjectName(QStringLiteral("PmTimeTracking"));
    PmTimeTracking->setAccessibleName(tr("Time tracking"));
    QAction **statusItems[] = {&MiMorningPlanning, &MiWorking, &MiInterrupt, &MiPause};
    for (int i = 0; i < TTimeTracking::StatusCount(); ++i) {
        QAction *item = PmTimeTracking->addAction(QIcon(StatusSquare(i)), TTimeTracking::StatusText(i));
        connect(item, &QAction::triggered, fTimeTracking, [this, i] { fTimeTracking->StatusChange(i); });
        *statusItems[i] = item;
    }
    N1 = PmTimeTracking->addSeparator();
    MiStart = PmTimeTracking->addAction(QIcon(fImStart), tr("Start"));
    MiStop = PmTimeTracking->addAction(QIcon(fImStop), tr("Stop"));
    MiTodaysList = PmTimeTracking->addAction(tr("Today's list"));
    MiNextTask = PmTimeTracking->addMenu(tr("Next task"));
    MiNextTask->setObjectName(QStringLiteral("MiNextTask"));
    MiNextTask->setAccessibleName(tr("Next task"));
    N2 = PmTimeTracking->addSeparator();
    MiDone = PmTimeTracking->addAction(QIcon(DoneTick()), tr("Done"));

    connect(MiStart, &QAction::triggered, fTimeTracking, &TTimeTracking::ModifyStatusClick);
    connect(MiStop, &QAction::triggered, fTimeTracking, &TTimeTracking::ModifyStatusClick);
    connect(MiTodaysList, &QAction::triggered, this, &TTodaysForm::MiTodaysListClick);
    connect(MiDone, &QAction::triggered, this, &TTodaysForm::MiDoneClick);
    connect(PmTimeTracking, &QMenu::aboutToShow, this, &TTodaysForm::PmTimeTrackingPopup);
}

// ---- The list --------------------------------------------------------------------------------------------

void TTodaysForm::RefreshList()
{
    TVelkoTaskList &tasks = *fHost.VelkoTodayList;
    tasks.SetFolderID(TodaysFolderID);
    tasks.SetWithWorkTimes(fHost.Config->TimeTrackingEnabled());
    fHost.ServiceWorker->Post(this, tasks.FetchJob(false),
                              [this](const TTaskListFetch &fetched) { ApplyRefresh(fetched, false); });
}

void TTodaysForm::ApplyRefresh(const TTaskListFetch &Fetched, bool SelectFirst)
{
    const TVelkoResponse response = fHost.VelkoTodayList->Apply(Fetched);
    if (response.Code() != 0) {
        ShowMessage(mtError, ServiceErrorText(response));
    } else {
        QListWidget *list = ui->ClbTodaysList;
        const int selected = SelectedRow();
        const QString remembered = selected >= 0 ? list->item(selected)->text() : QString();
        fLineTasks.Apply(Fetched);
        ++fLinesBuilt;
        {
            // Filling the lines is no tick of the user's.
            const QSignalBlocker quiet(list);
            list->clear();
            for (int i = 0; i < fLineTasks.Count(); ++i) {
                const TVelkoTask &task = *fLineTasks.GetTask(i);
                auto *line = new QListWidgetItem(LineText(task), list);
                line->setSizeHint(QSize(0, LineHeight));
                // A separator stands for no task: it has no check box, there is nothing to tick.
                if (task.IsSeparator()) {
                    line->setFlags(line->flags() & ~Qt::ItemIsUserCheckable);
                    continue;
                }
                line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
                line->setCheckState(task.TaskDone() ? Qt::Checked : Qt::Unchecked);
            }
        }
        int row = -1;
        if (SelectFirst)
            row = list->count() > 0 ? 0 : -1;
        else if (selected >= 0)
            for (int i = 0; i < list->count() && row < 0; ++i)
                if (list->item(i)->text() == remembered)
                    row = i;
        list->setCurrentRow(row);
        DescribeLines();
        if (isVisible())
            list->setFocus();
    }
    if (fHost.Config->TimeTrackingEnabled())
        fTimeTracking->DownloadStatusLogs(true);
}

const TVelkoTask *TTodaysForm::LineTask(int Row) const
{
    return fLineTasks.GetTask(Row);
}

int TTodaysForm::SelectedRow() const
{
    const QListWidgetItem *line = ui->ClbTodaysList->currentItem();
    return line && line->isSelected() ? ui->ClbTodaysList->row(line) : -1;
}

void TTodaysForm::SetLineChecked(QListWidgetItem *line, bool Checked)
{
    const QSignalBlocker quiet(ui->ClbTodaysList);
    line->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    ui->ClbTodaysList->viewport()->update();
}

// The line's task is set done or not done as its mark now says. A refusal is told here: for a delegated
// task the mark is taken back, for any other the mark stays as the user left it. Any other failure raises
// on the window thread and reaches the application's error report.
void TTodaysForm::ClbTodaysListClickCheck(QListWidgetItem *line)
{
    const int row = ui->ClbTodaysList->row(line);
    const TVelkoTask *task = LineTask(row);
    if (!task || task->IsSeparator())
        return;
    const int id = task->ID();
    const bool done = line->checkState() == Qt::Checked;
    const QString delegatedBy = task->DelegatedBy();
    const int built = fLinesBuilt;
    fHost.ServiceWorker->Post(this, task->SetTaskDoneJob(done),
                              [this, id, done, delegatedBy, row, built](const TTaskDoneOutcome &outcome) {
                                  if (!outcome.Refused) {
                                      if (done && fTimeTracking->TaskDoneApplied(id))
                                          BuRefreshClick();
                                      return;
                                  }
                                  // The service keeps a delegated task as it was; so does its line, unless
                                  // rebuilt meanwhile.
                                  if (outcome.Delegated() && built == fLinesBuilt)
                                      SetLineChecked(ui->ClbTodaysList->item(row), !done);
                                  ShowTaskDoneRefusal(outcome, delegatedBy);
                              });
}

void TTodaysForm::ClbTodaysListDblClick()
{
    const TVelkoTask *task = LineTask(SelectedRow());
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
    PostRefreshCheck(fHost, this, fBusy, ui->BuRefresh, [this] { RefreshList(); });
}

// ---- Showing, activating -----------------------------------------------------------------------------

void TTodaysForm::FormShow()
{
    TVelkoTaskList &tasks = *fHost.VelkoTodayList;
    tasks.SetFolderID(TodaysFolderID);
    tasks.SetWithWorkTimes(fHost.Config->TimeTrackingEnabled());
    PostShowLoad(fHost, this, tasks.FetchJob(false),
                 [this](const TTaskListFetch &fetched) { ApplyRefresh(fetched, true); });
    ui->ClbTodaysList->setFocus();
    ShowUnreadablePeriods();
}

void TTodaysForm::FormActivate()
{
    const bool enabled = fHost.Config->TimeTrackingEnabled();
    fTimeTracking->ApplyTimeTrackingEnabled(enabled);
    if (ui->ChbTimeTracking->isChecked() != enabled) {
        ui->ChbTimeTracking->setChecked(enabled);
        ChbTimeTrackingClick();
    }
    // Only with time tracking on: a period taken over from the service would start the clock.
    if (enabled && !fTimeTracking->StatusTimerEnabled())
        fTimeTracking->DownloadStatusLogs(true);
}

// ---- Time tracking -----------------------------------------------------------------------------------

void TTodaysForm::ChbTimeTrackingClick()
{
    const bool enabled = ui->ChbTimeTracking->isChecked();
    fTimeTracking->ApplyTimeTrackingEnabled(enabled);
    fHost.Config->SetTimeTrackingEnabled(enabled);
    DescribeLines();
    ui->ClbTodaysList->viewport()->update(); // the work times follow the setting
}

void TTodaysForm::ApplyTimeTrackingView()
{
    const TTimeTrackingView view = fTimeTracking->View();
    {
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
    ui->ClbTodaysList->resize(ui->ClbTodaysList->width(), view.ListHeight);

    fTrayIconIndex = view.TrayIconIndex;
    if (fTrayIconIndex >= TTimeTracking::StatusCount())
        fTrayIconIndex = -1;
    if (TrayIconTimeTracking) {
        TrayIconTimeTracking->SetIcon(QIcon(TrayClock(fTrayIconIndex)));
        TrayIconTimeTracking->SetToolTip(view.TrayHint);
        TrayIconTimeTracking->SetVisible(view.TrayIconVisible);
    }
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
        QString said = line->text();
        if (task && !task->IsSeparator()) {
            const TTaskMark mark = fTimeTracking->TaskMark(task->ID());
            if (mark != TTaskMark::None)
                said += QStringLiteral(", ") + (mark == TTaskMark::Working ? tr("working") : tr("paused"));
            const QString work =
                workTimes ? WorkTimeText(task->TodayWorkSeconds(), task->WorkSeconds()).trimmed() : QString();
            if (!work.isEmpty())
                said += QStringLiteral(", ") + tr("work time today / in all: %1").arg(work);
        }
        line->setData(Qt::AccessibleTextRole, said);
        line->setToolTip(line->text());
    }
}

void TTodaysForm::TellUnreadablePeriods(const QStringList &Periods)
{
    QStringList fresh;
    for (const QString &period : Periods)
        if (!fToldUnreadablePeriods.contains(period)) {
            fToldUnreadablePeriods.insert(period);
            fresh.append(period);
        }
    if (fresh.isEmpty())
        return;
    qCInfo(lcTrace).noquote() << "time tracking: periods the service sent that cannot be read, left out:"
                              << fresh.join(QStringLiteral(" / "));
    fUnreadablePeriodsToShow += fresh;
    if (isVisible())
        ShowUnreadablePeriods();
}

void TTodaysForm::ShowUnreadablePeriods()
{
    if (fUnreadablePeriodsToShow.isEmpty())
        return;
    QWidget *place =
        ui->PaTimeTracking->isVisible() ? ui->PaTimeTracking : static_cast<QWidget *>(ui->ClbTodaysList);
    fHost.BalloonAtControl(tr("Time tracking"),
                           tr("Time-tracking periods the service sent that cannot be read were left out:") +
                               u'\n' + fUnreadablePeriodsToShow.join(u'\n'),
                           place, itWarning);
    fUnreadablePeriodsToShow.clear();
}

void TTodaysForm::ApplyTimeTrackingTime()
{
    const TTimeTrackingView view = fTimeTracking->View();
    if (isVisible())
        ui->EdTimeTrackingTime->setText(view.TimeText);
    if (TrayIconTimeTracking)
        TrayIconTimeTracking->SetToolTip(view.TrayHint);
}

void TTodaysForm::PmTimeTrackingPopup()
{
    const TTimeTrackingMenu menu = fTimeTracking->PopupMenuState();
    QAction *const statusItems[] = {MiMorningPlanning, MiWorking, MiInterrupt, MiPause};
    for (int i = 0; i < TTimeTracking::StatusCount(); ++i) {
        statusItems[i]->setVisible(menu.StatusItemsVisible);
        statusItems[i]->setEnabled(menu.StatusItemEnabled[i]);
    }
    N1->setVisible(menu.StatusItemsVisible);
    N2->setVisible(menu.StatusItemsVisible);
    MiNextTask->menuAction()->setVisible(menu.StatusItemsVisible);
    MiStart->setVisible(menu.StartVisible);
    MiStop->setVisible(menu.StopVisible);
    MiDone->setEnabled(menu.DoneEnabled);

    MiNextTask->clear();
    for (const TTimeTrackingMenu::TNextTask &next : menu.NextTasks) {
        QAction *item = MiNextTask->addAction(next.Caption);
        item->setProperty("Tag", next.ListIndex);
        const int index = next.ListIndex;
        connect(item, &QAction::triggered, this, [this, index] { NextTaskClick(index); });
    }
}

void TTodaysForm::NextTaskClick(int ListIndex)
{
    try {
        fTimeTracking->NextTaskClick(ListIndex);
    } catch (const std::exception &) {
        // the task may have left the list meanwhile: nothing starts
    }
}

void TTodaysForm::MiDoneClick()
{
    if (QListWidgetItem *line = ui->ClbTodaysList->item(SelectedRow());
        line && (line->flags() & Qt::ItemIsUserCheckable)) {
        SetLineChecked(line, true);
        ClbTodaysListClickCheck(line);
    }
    fTimeTracking->DoneClick();
}

void TTodaysForm::MiTodaysListClick()
{
    show();
    raise();
    activateWindow();
}

void TTodaysForm::TrayIconTimeTrackingClick()
{
    TrayIconTimeTracking->PopupMenu();
}

bool TTodaysForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->PaTimeTracking && event->type() == QEvent::Paint) {
        QPainter painter(ui->PaTimeTracking);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(clPanelLine);
        painter.setBrush(clPanelGround);
        painter.drawRoundedRect(QRectF(ui->PaTimeTracking->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        return true;
    }
    return TFramedForm::eventFilter(watched, event);
}
