#pragma once
// The program's memory across restarts: counted log events, announced alerts and time-tracking periods,
// read at start-up. The event and alert lists are written when the program closes through Exit (or the
// session ends); the periods are written the moment they change, the open one included.

#include "UDateTime.h"
#include "UTypes.h"
#include "UUnreadableFile.h"

#include <QStringList>
#include <optional>
#include <vector>

// A period's date as StatusLogData.dat holds it: the short date and long time of fs, or "yyyy-MM-dd HH:mm:ss"
// when the code page cannot hold fs's text (the time left out at midnight either way); reading takes both.
QString StatusDateToStr(TDateTime value, const TFormatSettings &fs = FormatSettings());
bool TryStrToStatusDate(const QString &text, TDateTime &value, const TFormatSettings &fs = FormatSettings());

// One period as a line of StatusLogData.dat: eight fields, each between <n> and </n>.
QString StatusLogRecordToLine(const TStatusLogRecord &record, const TFormatSettings &fs = FormatSettings());
// False when a tag is missing or a number or date does not convert; record is then unspecified.
bool StatusLogRecordFromLine(const QString &line, TStatusLogRecord &record,
                             const TFormatSettings &fs = FormatSettings());

// The period that was open when StatusLogData.dat was written: its line has EndDate 0 and a ninth field, the
// last moment it was known to run (a reader of eight fields takes the line and leaves the ninth).
struct TOpenPeriod {
    TStatusLogRecord Record; // EndDate 0
    TDateTime LastRun = 0;   // of a period left open by an earlier run
    // The clock runs it in this program: every write records the moment of writing as its last moment.
    bool RunsHere = false;
};

class TLocalState {
public:
    // folder: where the files are (the program's state folder).
    explicit TLocalState(const QString &folder);

    QStringList LogIDList;
    QStringList VisitedAlertIDList;
    StatusLogDataArray StatusLogData; // closed periods
    // The open period: the one the clock runs, or one an earlier run left open and that is not settled yet.
    // The file holds at most one; a second open line cannot be read.
    std::optional<TOpenPeriod> OpenPeriod;

    // A missing file is the first start and leaves the data as it is. A file that exists but cannot be read
    // whole gives false and an entry in UnreadableFiles(): the id lists then stay as they were, the status
    // data holds the lines that could be read.
    bool LoadLogIDList();
    bool LoadVisitedAlertIDList();
    bool LoadStatusLogData();

    // False when nothing was written: the write failed, or an unreadable original could not be moved aside
    // first.
    bool SaveLogIDList();
    bool SaveVisitedAlertIDList();
    bool SaveStatusLogData();
    // Records that the open period the clock runs here still runs now, without rewriting the status file:
    // a small file names the period and its modification time is the moment. Done every second, so that
    // after a kill the next start knows the period's last moment to the second. False when it could not
    // be recorded.
    bool BeatOpenPeriod();

    // Drops the ids of log events created before today.
    void PurgeLogIDList();

    // What closing the program writes: a purge when more than 100 ids are kept, then the three files.
    void SaveOnClose();

    QString FilePath(const QString &fileName) const;

    // The files the loads could not read whole, for telling the user.
    const std::vector<TUnreadableFile> &UnreadableFiles() const { return fUnreadable; }

private:
    bool LoadIdList(const QString &fileName, QStringList &list);
    // The lines of an existing file; false, with the problem noted, when it cannot be read.
    bool ReadLines(const QString &path, QStringList &lines);
    // Names the file among the unreadable ones when some of its lines could not be read.
    bool NoteBadLines(const QString &path, qsizetype firstBad, qsizetype badCount);
    bool Save(const QString &fileName, const QStringList &lines);

    // The later of the open period's recorded last moment and its last beat.
    void TakeLastBeat(TOpenPeriod &open) const;

    QString fFolder;
    std::vector<TUnreadableFile> fUnreadable;
    QString fBeatPeriod; // the period the beat file names, once this run wrote it
};
