/*
 * Shows the service's events as a checkable list in a fading tray window. Ticking a line marks
 * that event read or unread on the service, a double-click or Return jumps to the event, and
 * Refresh reloads the list. Fetch jobs run on the host's service worker, and their answers come
 * back to ApplyRefresh, which rebuilds both the list widget and fLogs in the same row order;
 * LineLog relies on that order to map a line to its event. On show the events are fetched twice:
 * once to record them as seen in local state, and once with the view time set. Closing through
 * done hands the ticked ids to the host, so that work outlives the window.
 */
#include "ULogListForm.h"

#include "UDateTime.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "ULocalState.h"
#include "UOwnerDraw.h"
#include "UServiceWorker.h"
#include "UTaskDoneRefusal.h"
#include "UWindowHost.h"

#include "ui_ULogListForm.h"

#include <QGuiApplication>
#include <QShowEvent>
#include <QSignalBlocker>

#include <optional>
#include <utility>

namespace {

constexpr QSize LogListClientSize(500, 259);
constexpr int LineHeight = 20;

// Remembers every listed event by its id, so that the watcher counts none of them as new.
void AddToSeen(const TVelkoLogList &Logs, QStringList &LogIDList)
{
    // Ids are derived from the creation time, and duplicates are skipped, so each id is listed
    // once.
    for (int i = 0; i < Logs.Count(); ++i) {
        const QString id = DateToIDString(Logs.GetLog(i)->Created());
        if (!LogIDList.contains(id))
            LogIDList.append(id);
    }
}

} // namespace

TLogListForm::TLogListForm(TWindowHost &Host, QWidget *parent)
    : TFramedForm(tr("Log list"), FadingWindowOptions, parent), fHost(Host),
      ui(std::make_unique<Ui::TLogListForm>())
{
    ui->setupUi(Body());
    SetClientSize(LogListClientSize);
    SetConfig(fHost.Config);

    QListWidget *list = ui->ClbLogList;
    list->setItemDelegate(new TCheckListBoxDelegate(list));
    list->setFont(PixelFont(QStringLiteral("Tahoma"), 12));
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);

    // itemChanged also fires for programmatic changes, which is why ApplyRefresh blocks the list's
    // signals while filling it.
    connect(list, &QListWidget::itemChanged, this, &TLogListForm::ClbLogListClickCheck);
    connect(list, &QListWidget::itemDoubleClicked, this, &TLogListForm::ClbLogListDblClick);
    // With no current line, Return does nothing.
    OpenOnReturn(list, [this, list] {
        if (QListWidgetItem *line = list->currentItem())
            ClbLogListDblClick(line);
    });
    connect(ui->BuRefresh, &QPushButton::clicked, this, &TLogListForm::BuRefreshClick);
    // Goes through CloseAction, so the window fades out just as it does from its close mark.
    connect(ui->BuClose, &QPushButton::clicked, this, &TFramedForm::CloseAction);
}

TLogListForm::~TLogListForm() = default; // a refresh whose answer never came puts the cursor back too

void TLogListForm::RefreshList(bool pSetLogViewLastTime)
{
    // The flag is set on the shared list before FetchJob builds the job that uses it.
    fHost.VelkoLogList->SetSetLogViewLastTime(pSetLogViewLastTime);
    fHost.ServiceWorker->Post(this, fHost.VelkoLogList->FetchJob(),
                              [this](const TLogListFetch &fetched) { ApplyRefresh(fetched); });
}

void TLogListForm::ApplyRefresh(const TLogListFetch &Fetched)
{
    TVelkoLogList &logs = *fHost.VelkoLogList;
    const TVelkoResponse response = logs.Apply(Fetched);
    // On an error the old lines and fLogs stay as they were.
    if (response.Code() != 0) {
        ShowMessage(mtError, ServiceErrorText(response));
        return;
    }
    // Filling the lines is no tick of the user's.
    const QSignalBlocker quiet(ui->ClbLogList);
    ui->ClbLogList->clear();
    fLogs.clear();
    for (int i = 0; i < logs.Count(); ++i) {
        // A copy, so each line keeps its event when the shared list is applied again. Row i of the
        // list is fLogs[i].
        fLogs.push_back(*logs.GetLog(i));
        auto *line = new QListWidgetItem(fLogs.back().Text(), ui->ClbLogList);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Unchecked);
        line->setSizeHint(QSize(0, LineHeight));
        line->setToolTip(line->text()); // all of a sentence the row cuts
    }
    ui->ClbLogList->setFocus();
}

const TVelkoLog &TLogListForm::LineLog(const QListWidgetItem *line) const
{
    return fLogs.at(static_cast<std::size_t>(ui->ClbLogList->row(line)));
}

void TLogListForm::FormShow()
{
    TVelkoLogList &logs = *fHost.VelkoLogList;
    // The order matters: the first job is built with the flag off, the second with it on, and the
    // flag is left on.
    logs.SetSetLogViewLastTime(false);
    auto fetchSeen = logs.FetchJob();
    logs.SetSetLogViewLastTime(true);
    auto fetchRefresh = logs.FetchJob();
    // The first load lists the events that count as seen; the second records the user's view of them.
    PostShowLoad(
        fHost, this,
        [fetchSeen, fetchRefresh](TSystrayCommunicator &client) {
            // Both jobs run in turn on the worker, the seen fetch first.
            TLogListFetch seen = fetchSeen(client);
            return std::pair{std::move(seen), fetchRefresh(client)};
        },
        [this](const std::pair<TLogListFetch, TLogListFetch> &fetched) {
            TVelkoLogList &logs = *fHost.VelkoLogList;
            // Seen ids are recorded only when the first fetch succeeded; the second fetch is
            // applied either way, and ApplyRefresh reports its error.
            if (logs.Apply(fetched.first).Code() == 0)
                AddToSeen(logs, fHost.LocalState->LogIDList);
            ApplyRefresh(fetched.second);
        });
}

void TLogListForm::done(int r)
{
    // done runs however the dialog ends, including close and cancellation. Once the window is
    // hidden, a further done skips FormClose.
    if (isVisible())
        FormClose();
    TFramedForm::done(r);
}

void TLogListForm::FormClose()
{
    QStringList readIds;
    for (int row = 0; row < ui->ClbLogList->count(); ++row) {
        const QListWidgetItem *line = ui->ClbLogList->item(row);
        if (line->checkState() == Qt::Checked)
            readIds.append(DateToIDString(LineLog(line).Created()));
    }
    // The shell carries the rest, as the window may be gone by the time the service answered.
    TWindowHost *host = &fHost;
    // Posted with the host's Owner as context rather than this, so the answer is still handled
    // after the window is destroyed.
    host->ServiceWorker->Post(
        host->Owner,
        [](TSystrayCommunicator &client) {
            // A failed delete is swallowed, so the callback below still runs.
            try {
                client.DeleteReadLogs();
            } catch (const std::exception &) {
                // the read events stay on the service until the next close
            }
        },
        [host, readIds] {
            // Ticked events leave the seen list, and then the host runs its log check.
            for (const QString &id : readIds)
                host->LocalState->LogIDList.removeAll(id);
            host->RunLogCheck();
        });
}

// A refusal or a failed call is told by naming the event; the line stays as the user set it.
void TLogListForm::ClbLogListClickCheck(QListWidgetItem *line)
{
    const TVelkoLog &log = LineLog(line);
    const int id = log.ID();
    const bool read = line->checkState() == Qt::Checked;
    using TRefusal = std::optional<std::pair<quint8, QString>>;
    fHost.ServiceWorker->Post(
        this,
        [id, read](TSystrayCommunicator &client) -> TRefusal {
            try {
                RaiseOnServiceFailure(client.MarkLogRead(id, read));
            } catch (const TSystrayCommunicationException &error) {
                return std::pair{error.Code(), ExceptionMessage(error)};
            }
            return std::nullopt;
        },
        [text = log.Text(), read](const TRefusal &refusal) {
            if (refusal)
                ShowLogReadRefusal(refusal->first, refusal->second, text, read);
        });
}

void TLogListForm::ClbLogListDblClick(QListWidgetItem *line)
{
    LineLog(line).JumpTo();
}

void TLogListForm::BuRefreshClick()
{
    // RefreshList(true) records the view time, unlike FormShow's first, "seen" fetch.
    PostRefreshCheck(fHost, this, fBusy, ui->BuRefresh, [this] { RefreshList(true); });
}
