/*
 * Keeps time tracking running apart from today's list window. It owns the copy of today's tasks
 * and their ticks, the TTimeTracking clock and the tray menu, and it makes the tray icon once a
 * tray exists. Loads are posted to the service worker and come back through ApplyTasks, which
 * rebuilds the ticks and keeps the selection on its task. While a window's lines are attached, the
 * selection is read from them and refusals are drawn there. Without them, fSelected holds the
 * selection and a refresh is done here. Unreadable periods are deduplicated here and queued until
 * the window takes them.
 */
#include "UTimeTrackingTray.h"

#include "UConfig.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "UServiceWorker.h"
#include "UTaskDoneRefusal.h"
#include "UTimeTrackingPictures.h"
#include "UTrace.h"
#include "UTrayItem.h"
#include "UTrayWatch.h"
#include "UWindowHost.h"

#include <QIcon>
#include <QMenu>

namespace {

// The folder whose tasks FetchJob loads as today's list.
constexpr int TodaysFolderID = 2;

} // namespace

TTimeTrackingTray::TTimeTrackingTray(TWindowHost &Host, QObject *parent) : QObject(parent), fHost(Host)
{
    // The clock reaches the tasks, the selection and the ticks only through these fields and
    // callbacks, so it sees the window's list whenever one is attached.
    TTimeTrackingHost host;
    host.Config = fHost.Config;
    host.LocalState = fHost.LocalState;
    host.TodayList = &fTasks;
    host.ServiceWorker = fHost.ServiceWorker;
    host.FormatSettings = fHost.LocaleFormatSettings;
    host.SelectedIndex = [this] { return SelectedIndex(); };
    host.SelectIndex = [this](int Index) { SelectIndex(Index); };
    host.ItemChecked = [this](int Index) { return Checked(Index); };
    host.ApplyConnectionCheck = fHost.ApplyConnectionCheck;
    // Made before CreateMenu, because the menu's status items connect to fTracking and call it.
    fTracking = new TTimeTracking(host, this);

    CreateMenu();
    // Changed redraws the whole icon, while TimeChanged only rewrites the tooltip.
    connect(fTracking, &TTimeTracking::Changed, this, &TTimeTrackingTray::ApplyTrayIcon);
    connect(fTracking, &TTimeTracking::TimeChanged, this, &TTimeTrackingTray::ApplyTrayHint);
    connect(fTracking, &TTimeTracking::RefreshListRequested, this, &TTimeTrackingTray::RefreshList);
    connect(fTracking, &TTimeTracking::UnreadablePeriodsLeftOut, this,
            &TTimeTrackingTray::TellUnreadablePeriods);
    // Made once a tray is there: a tray icon made before it would never dock.
    TTrayWatch::WhenTrayReady(this, [this] { CreateTrayIcon(); });

    // Time tracking follows the setting from its start, so that a period taken over from the service can be
    // stopped from the tray.
    fTracking->ApplyTimeTrackingEnabled(fHost.Config->TimeTrackingEnabled());
}

TTimeTrackingTray::~TTimeTrackingTray()
{
    // Before the tasks and the menu they read go.
    delete TrayIconTimeTracking;
    // The clock goes after the icon, since ApplyTrayIcon reads the clock's view.
    delete fTracking;
}

void TTimeTrackingTray::CreateMenu()
{
    // The menu has no parent; the unique_ptr owns it, and both the tray icon and the window's
    // context menu show it.
    PmTimeTracking = std::make_unique<QMenu>();
    QMenu *menu = PmTimeTracking.get();
    menu->setObjectName(QStringLiteral("PmTimeTracking"));
    menu->setAccessibleName(tr("Time tracking"));
    // The array is in status-index order, so item i is status i both here and in
    // PmTimeTrackingPopup.
    QAction **statusItems[] = {&MiMorningPlanning, &MiWorking, &MiInterrupt, &MiPause};
    for (int i = 0; i < TTimeTracking::StatusCount(); ++i) {
        QAction *item = menu->addAction(QIcon(StatusSquare(i)), TTimeTracking::StatusText(i));
        // Each item captures its own index i, so it sets exactly its own status.
        connect(item, &QAction::triggered, fTracking, [this, i] { fTracking->StatusChange(i); });
        *statusItems[i] = item;
    }
    N1 = menu->addSeparator();
    MiStart = menu->addAction(QIcon(StartGlyph()), tr("Start"));
    MiStop = menu->addAction(QIcon(StopGlyph()), tr("Stop"));
    MiTodaysList = menu->addAction(tr("Today's list"));
    MiNextTask = menu->addMenu(tr("Next task"));
    MiNextTask->setObjectName(QStringLiteral("MiNextTask"));
    MiNextTask->setAccessibleName(tr("Next task"));
    N2 = menu->addSeparator();
    MiDone = menu->addAction(QIcon(DoneTick()), tr("Done"));

    // Start and Stop both go to the same handler; PmTimeTrackingPopup shows only the one that fits
    // the clock's state.
    connect(MiStart, &QAction::triggered, fTracking, &TTimeTracking::ModifyStatusClick);
    connect(MiStop, &QAction::triggered, fTracking, &TTimeTracking::ModifyStatusClick);
    connect(MiTodaysList, &QAction::triggered, this, &TTimeTrackingTray::TodaysListRequested);
    connect(MiDone, &QAction::triggered, this, &TTimeTrackingTray::DoneClick);
    // The menu's state is read afresh each time it opens, not kept up to date in between.
    connect(menu, &QMenu::aboutToShow, this, &TTimeTrackingTray::PmTimeTrackingPopup);
}

void TTimeTrackingTray::CreateTrayIcon()
{
    // A left click opens the time-tracking menu: on panels that draw menus themselves, the panel opens it.
    TrayIconTimeTracking = new TTrayItem(QStringLiteral("ZentrioTimeTracking"), tr("Zentrio Time Tracking"),
                                         PmTimeTracking.get(), this);
    TrayIconTimeTracking->setObjectName(QStringLiteral("TrayIconTimeTracking"));
    TrayIconTimeTracking->SetToolTip(tr("Zentrio Time Tracking"));
    TrayIconTimeTracking->SetMenuOnClick(true);
    // A click on the icon and a click on its message both open the same menu.
    const auto popup = [this] { TrayIconTimeTracking->PopupMenu(); };
    connect(TrayIconTimeTracking, &TTrayItem::Activated, this, popup);
    connect(TrayIconTimeTracking, &TTrayItem::MessageClicked, this, popup);
    ApplyTrayIcon(); // time tracking on, or a period taken over before the tray came
}

void TTimeTrackingTray::ApplyTrayIcon()
{
    // Until the tray exists there is no icon, so changes are dropped; CreateTrayIcon applies the
    // current view once the icon is made.
    if (!TrayIconTimeTracking)
        return;
    const TTimeTrackingView view = fTracking->View();
    TrayIconTimeTracking->SetIcon(QIcon(TrayClock(view.TrayIconIndex)));
    TrayIconTimeTracking->SetToolTip(view.TrayHint);
    TrayIconTimeTracking->SetVisible(view.TrayIconVisible);
}

void TTimeTrackingTray::ApplyTrayHint()
{
    // Only the tooltip changes as the time runs, so the icon picture is not redrawn every tick.
    if (TrayIconTimeTracking)
        TrayIconTimeTracking->SetToolTip(fTracking->View().TrayHint);
}

// ---- Today's tasks --------------------------------------------------------------------------------------

bool TTimeTrackingTray::Checked(int Index) const
{
    // Out-of-range indexes, such as -1 or a row from before a reload, read as not ticked.
    return Index >= 0 && Index < fChecked.size() && fChecked[Index];
}

int TTimeTrackingTray::SelectedIndex() const
{
    // The window's row is authoritative while it exists; fSelected is only the fallback.
    return LinesAttached() ? fLines.CurrentRow() : fSelected;
}

void TTimeTrackingTray::SelectIndex(int Index)
{
    // fSelected is updated even while the lines are attached, so it still holds this index if the
    // window goes afterwards.
    fSelected = Index;
    if (LinesAttached())
        fLines.SetCurrentRow(Index);
}

void TTimeTrackingTray::AttachLines(QObject *Owner, const TTaskLines &Lines)
{
    // fLinesOwner is a QPointer, so LinesAttached turns false by itself once Owner is destroyed,
    // and fLines is then never called.
    fLinesOwner = Owner;
    fLines = Lines;
}

std::function<TTaskListFetch(TSystrayCommunicator &)> TTimeTrackingTray::FetchJob() const
{
    // The shared list is set to today's folder, and to whether work times are wanted, before its
    // job is built, so the job carries the current setting.
    TVelkoTaskList &tasks = *fHost.VelkoTodayList;
    tasks.SetFolderID(TodaysFolderID);
    tasks.SetWithWorkTimes(fHost.Config->TimeTrackingEnabled());
    return tasks.FetchJob(false);
}

void TTimeTrackingTray::RefreshList()
{
    // Answers are applied with this as context and without moving the selection to the first task.
    fHost.ServiceWorker->Post(this, FetchJob(),
                              [this](const TTaskListFetch &fetched) { ApplyTasks(fetched, false); });
}

void TTimeTrackingTray::ApplyTasks(const TTaskListFetch &Fetched, bool SelectFirst)
{
    // The host's list judges the answer first; on a nonzero code, fTasks and fChecked are left as
    // they were and only the error is shown.
    const TVelkoResponse response = fHost.VelkoTodayList->Apply(Fetched);
    if (response.Code() != 0) {
        ShowMessage(mtError, ServiceErrorText(response));
    } else {
        // The selected task's ID is taken before fTasks is replaced, because after that the old
        // index may name another task; 0 means none was selected.
        const TVelkoTask *selected = fTasks.GetTask(fSelected);
        const int selectedID = selected ? selected->ID() : 0;
        fTasks.Apply(Fetched);
        // The load counter rises only on a successful load, so SetTaskDone can tell that the list
        // it ticked has been replaced.
        ++fLoads;
        fChecked.clear();
        // Ticks are rebuilt from the service's done flags, one entry per task, so ticks made
        // before the load give way to what was loaded.
        for (int i = 0; i < fTasks.Count(); ++i)
            fChecked.append(fTasks.GetTask(i)->TaskDone());
        // Without the window the selection stays on its task, wherever the task now is.
        fSelected = SelectFirst && fTasks.Count() > 0 ? 0 : -1;
        // For example, if task 42 was selected at index 3 and comes back at index 1, fSelected
        // becomes 1; if it is gone, fSelected stays -1. With SelectFirst the loop does not run.
        for (int i = 0; i < fTasks.Count() && !SelectFirst && selected; ++i)
            if (fTasks.GetTask(i)->ID() == selectedID)
                fSelected = i;
        emit TasksReplaced(SelectFirst);
    }
    // The periods are fetched after a failed load too, as long as time tracking is on.
    if (fHost.Config->TimeTrackingEnabled())
        fTracking->DownloadStatusLogs(true);
}

// A refusal is told here: for a delegated task the tick is taken back, for any other it stays as the user
// left it. Any other failure raises on the window thread and reaches the application's error report.
void TTimeTrackingTray::SetTaskDone(int Index, bool Done)
{
    const TVelkoTask *task = fTasks.GetTask(Index);
    // There is no tick to send for a missing task or for a separator row.
    if (!task || task->IsSeparator())
        return;
    // The tick is recorded before the answer arrives; fChecked has an entry for every task because
    // ApplyTasks builds it together with fTasks.
    fChecked[Index] = Done;
    // The ID, the delegating user and the load count are copied now; the callback runs later, when
    // the list may have been reloaded and the task object gone.
    const int id = task->ID();
    const QString delegatedBy = task->DelegatedBy();
    const int loads = fLoads;
    fHost.ServiceWorker->Post(this, task->SetTaskDoneJob(Done),
                              [this, id, Done, delegatedBy, Index, loads](const TTaskDoneOutcome &outcome) {
                                  if (!outcome.Refused) {
                                      // Only a confirmed done tick that TaskDoneApplied reports on
                                      // leads to a reload: through the window's refresh if it
                                      // exists, otherwise here.
                                      if (Done && fTracking->TaskDoneApplied(id)) {
                                          if (LinesAttached())
                                              fLines.RefreshAfterDone();
                                          else
                                              RefreshList();
                                      }
                                      return;
                                  }
                                  // The service keeps a delegated task as it was; so does its tick, unless
                                  // the tasks were loaded again meanwhile.
                                  if (outcome.Delegated() && loads == fLoads) {
                                      // For example, a tick sent during load 3 and refused after
                                      // load 4 has arrived leaves the new list alone, because
                                      // Index may now point to another task.
                                      fChecked[Index] = !Done;
                                      if (LinesAttached())
                                          fLines.ShowChecked(Index, !Done);
                                  }
                                  // Every refusal is shown, whether or not its tick was taken
                                  // back.
                                  ShowTaskDoneRefusal(outcome, delegatedBy);
                              });
}

// ---- The menu
// ----------------------------------------------------------------------------------------------

void TTimeTrackingTray::PmTimeTrackingPopup()
{
    // The whole menu state comes from the clock at the moment the menu opens.
    const TTimeTrackingMenu menu = fTracking->PopupMenuState();
    // The same order as in CreateMenu, so index i is status i here as well.
    QAction *const statusItems[] = {MiMorningPlanning, MiWorking, MiInterrupt, MiPause};
    for (int i = 0; i < TTimeTracking::StatusCount(); ++i) {
        statusItems[i]->setVisible(menu.StatusItemsVisible);
        statusItems[i]->setEnabled(menu.StatusItemEnabled[i]);
    }
    N1->setVisible(menu.StatusItemsVisible);
    N2->setVisible(menu.StatusItemsVisible);
    // The Next task submenu is shown and hidden together with the status items and both
    // separators.
    MiNextTask->menuAction()->setVisible(menu.StatusItemsVisible);
    MiStart->setVisible(menu.StartVisible);
    MiStop->setVisible(menu.StopVisible);
    MiDone->setEnabled(menu.DoneEnabled);

    // The submenu is rebuilt on every opening. clear deletes the actions it owns, and with them
    // the connections to the older indexes.
    MiNextTask->clear();
    for (const TTimeTrackingMenu::TNextTask &next : menu.NextTasks) {
        QAction *item = MiNextTask->addAction(next.Caption);
        item->setProperty("Tag", next.ListIndex);
        const int index = next.ListIndex;
        // The index is captured by value, so each item starts the task it was made for, even after
        // a later rebuild.
        connect(item, &QAction::triggered, this, [this, index] { NextTaskClick(index); });
    }
}

void TTimeTrackingTray::NextTaskClick(int ListIndex)
{
    // Only std::exception is caught here; the clock's own change is abandoned and nothing is
    // reported.
    try {
        fTracking->NextTaskClick(ListIndex);
    } catch (const std::exception &) {
        // the task may have left the list meanwhile: nothing starts
    }
}

void TTimeTrackingTray::DoneClick()
{
    // This is the window's selected row when lines are attached, otherwise fSelected.
    const int index = SelectedIndex();
    if (const TVelkoTask *task = fTasks.GetTask(index); task && !task->IsSeparator()) {
        // The line is ticked at once. ShowChecked sets the tick without emitting the list's change
        // signal, so SetTaskDone is not sent a second time through the window.
        if (LinesAttached())
            fLines.ShowChecked(index, true);
        SetTaskDone(index, true);
    }
    // The clock's Done handling runs even when no task, or a separator, is selected.
    fTracking->DoneClick();
}

// ---- Periods that cannot be read
// ---------------------------------------------------------------------------

void TTimeTrackingTray::TellUnreadablePeriods(const QStringList &Periods)
{
    // Each period is reported once for the lifetime of this object. For example, if Periods is {A,
    // B} and A was told before, only B is logged and queued.
    QStringList fresh;
    for (const QString &period : Periods)
        if (!fToldUnreadablePeriods.contains(period)) {
            fToldUnreadablePeriods.insert(period);
            fresh.append(period);
        }
    if (fresh.isEmpty())
        return;
    // Logged once per period, at the same point where it is queued.
    qCInfo(lcTrace).noquote() << "time tracking: periods the service sent that cannot be read, left out:"
                              << fresh.join(QStringLiteral(" / "));
    // Periods pile up until the window takes them, so those arriving while the window is hidden
    // are not lost.
    fUnreadablePeriodsToShow += fresh;
    emit UnreadablePeriodsWaiting();
}

QStringList TTimeTrackingTray::TakeUnreadablePeriods()
{
    // The queue is emptied as it is taken, so a second call returns an empty list until new
    // periods arrive.
    return std::exchange(fUnreadablePeriodsToShow, {});
}
