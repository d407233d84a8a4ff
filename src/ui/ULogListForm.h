#pragma once
// The log list window: the user's log events as a check list. Showing it counts every listed event as seen
// and records the user's view on the service; a tick marks an event read, and closing deletes the read
// events on the service. Every line keeps the event it was built from, so a click always means that event
// even after the watcher reloaded the program's list.

#include "UBusyCommand.h"
#include "UFramedForm.h"
#include "UVelkoLogList.h"

#include <memory>
#include <vector>

namespace Ui {
class TLogListForm;
}

class QListWidgetItem;

struct TWindowHost;

class TLogListForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TLogListForm(TWindowHost &Host, QWidget *parent = nullptr);
    ~TLogListForm() override;

    // Reloads the program's log list and refills the lines from it (all unticked); a failed load is
    // reported and keeps the lines. The window asks with true, the watcher with false while it is visible.
    void RefreshList(bool pSetLogViewLastTime);

public slots:
    // Every way of closing ends here.
    void done(int r) override;

protected:
private:
    TWindowHost &fHost;
    void FormShow() override;
    void FormClose();
    void ClbLogListClickCheck(QListWidgetItem *line);
    void ClbLogListDblClick(QListWidgetItem *line);
    void BuRefreshClick();
    // The applying half of a refresh.
    void ApplyRefresh(const TLogListFetch &Fetched);
    // The event a line was built from.
    const TVelkoLog &LineLog(const QListWidgetItem *line) const;

    std::unique_ptr<Ui::TLogListForm> ui;
    std::vector<TVelkoLog> fLogs; // one per line, in line order
    TBusyCommand fBusy;           // "Refresh list", while the user's refresh runs
};
