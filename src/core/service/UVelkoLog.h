#pragma once
// One log event of the service: what changed, opening its page, and its sentence.

#include "UTypes.h"

#include <QString>

struct TLog;

class TVelkoLog {
public:
    TVelkoLog() = default;
    explicit TVelkoLog(const TLog &SOAPLog);

    int ID() const { return FID; }
    const QString &Modifier() const { return FModifier; }
    const QString &TaskTitle() const { return FTaskTitle; }
    const QString &InfoTitle() const { return FInfoTitle; }
    const QString &ProjectName() const { return FProjectName; }
    int LogClass() const { return FLogClass; } // 1 task, 2 shared project, 3 information item, 4 partner
    int ChangeType() const { return FChangeType; }
    int ObjectID() const { return FObjectID; }
    const QString &ChangeInfo() const { return FChangeInfo; }
    TDateTime Created() const { return FCreated; } // local time; 0 when unknown
    int ProjectID() const { return FProjectID; }
    int TaskProjectID() const { return FTaskProjectID; }
    int InfoProjectID() const { return FInfoProjectID; }

    bool IsRead() const { return FIsRead; }

    // Opens the event's page of the service through the installed opener.
    void JumpTo() const;

    // The event as a sentence in the user's language; "n./a." for a kind of change this program does not
    // know.
    QString Text() const;

private:
    int FID = 0;
    QString FModifier;
    QString FTaskTitle;
    QString FInfoTitle;
    QString FProjectName;
    int FLogClass = 0;
    int FChangeType = 0;
    int FObjectID = 0;
    QString FChangeInfo;
    TDateTime FCreated = 0;
    bool FIsRead = false;
    int FProjectID = 0;
    int FTaskProjectID = 0;
    int FInfoProjectID = 0;
};
