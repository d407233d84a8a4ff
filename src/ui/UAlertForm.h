#pragma once
// The alerts window: the user's timed tasks as marked lines with a state icon, and in the header a
// countdown to the next start or end of an open task. A click on a line's icon sets its task done or not
// done, a double click or "Jump to" opens it. A normal and a compact view, optionally on top of the others.
// Every line keeps the task it was built from, so a click means that task even after the watcher reloaded
// the program's list.

#include "UAlertLines.h"
#include "UFramedForm.h"
#include "UVelkoTaskList.h"

#include <memory>
#include <vector>

namespace Ui {
class TAlertForm;
}

class QListWidgetItem;

struct TWindowHost;

class TAlertForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TAlertForm(TWindowHost &Host, QWidget *parent = nullptr);
    ~TAlertForm() override;

    // Rebuilds the lines; with Offline false it reloads the program's alert list first (a failed load is
    // reported and keeps the lines), with Offline true it takes the tasks the program loaded last.
    void RefreshAlertList(bool Offline);

    QLabel *LaCountDown;
    QWidget *PaHeaderRight;
    QLabel *LaTime;
    TPictureButton *IMStayOnTop;   // checked: the window stays on top
    TPictureButton *IMCompactView; // checked: the compact view
    QTimer *ClockTimer;
    QTimer *ClockTimer_Compact;

public slots:
    // Every way of closing ends here.
    void done(int r) override;

protected:
    void PlaceWindow() override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWindowHost &fHost;
    void CreateHeader();
    // The title and the countdown side by side, after the title's text changed.
    void LayoutHeader();
    TPictureButton *HeaderToggle(QPixmap (*Picture)(bool On), int x, const QString &name,
                                 const QString &hint);
    void ShowValue(QLabel *Label, const QString &Text);
    void FormShow() override;
    void FormActivate() override;
    void FormClose();
    // The applying half of a reload.
    void ApplyLoaded(const TTaskListFetch &Fetched);
    // The program's alert list, sorted, as the tasks of the lines.
    void TakeLoadedTasks();
    // The lines of those tasks now.
    void BuildLines();
    static QString LineName(const QString &Line);
    void SetStayOnTop(bool Value);
    void SetCompactView(bool Value);
    // Keeps the window where it is while the view changes.
    void StorePositionAndSetCompactView(bool Value);
    // The window's place as the one to open at next.
    void StorePosition();
    void ClockTick(QLabel *Clock);
    // The task the line at Row was built from; nullptr for the separator.
    const TVelkoTask *LineTask(int Row) const;
    void LbAlertsMouseDown(QListWidgetItem *line);
    void ToggleTaskDone(const TVelkoTask &Task);
    void BuJumpToClick();
    void BuRefreshClick();
    QString ShortTime() const;

    std::unique_ptr<Ui::TAlertForm> ui;
    QStringList fLines;             // the marked lines, one per row
    std::vector<TVelkoTask> fTasks; // the tasks of the last build, in list order
    TNextMoment fNextAlertTime;     // what the header counts down to
    int fPressX = -1;               // where the last press on the list was
};
