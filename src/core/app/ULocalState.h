#pragma once
// The program's memory across restarts: counted log events, announced alerts and time-tracking periods,
// read at start-up and written when the program closes through Exit.

#include "UDateTime.h"
#include "UTypes.h"

#include <QStringList>

// One period as a line of StatusLogData.dat: eight fields, each between <n> and </n>.
QString StatusLogRecordToLine(const TStatusLogRecord &record, const TFormatSettings &fs = FormatSettings());
// False when a tag is missing or a number or date does not convert; record is then unspecified.
bool StatusLogRecordFromLine(const QString &line, TStatusLogRecord &record,
                             const TFormatSettings &fs = FormatSettings());

class TLocalState {
public:
    // homeDir: the folder that holds the per-user folder (the user's documents folder).
    explicit TLocalState(const QString &homeDir);

    QStringList LogIDList;
    QStringList VisitedAlertIDList;
    StatusLogDataArray StatusLogData;

    // Each returns false when an error was caught; the in-memory data then stays as it was.
    bool LoadLogIDList();
    bool LoadVisitedAlertIDList();
    bool SaveLogIDList() const;
    bool SaveVisitedAlertIDList() const;
    bool LoadStatusLogData();
    bool SaveStatusLogData() const;

    // Drops the ids of log events created before today.
    void PurgeLogIDList();

    // What closing the program writes: a purge when more than 100 ids are kept, then the three files.
    void SaveOnClose();

    QString FilePath(const QString &fileName) const;

private:
    bool LoadIdList(const QString &fileName, QStringList &list);

    QString fHomeDir;
};
