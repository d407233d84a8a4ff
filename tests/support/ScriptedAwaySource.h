#pragma once
// An away source a test plays: the user leaves at a moment it names (an idle source learns it late) and comes
// back at the clock's now. It counts how often it was opened and closed, and can refuse to open.

#include "UAwayTracking.h"
#include "UDateTime.h"

#include <QTime>

class ScriptedAwaySource : public TAwaySource {
public:
    bool Open() override
    {
        ++Opened;
        return Answers;
    }
    void Close() override { ++Closed; }
    void Leave(const char *time) { emit Away(At(time)); }
    void Return() { emit Back(Now()); }

    // A time of the test clock's day, "H:mm".
    static TDateTime At(const char *time)
    {
        return EncodeDateTime(DateOf(Now()),
                              QTime::fromString(QString::fromLatin1(time), QStringLiteral("H:mm")));
    }

    bool Answers = true;
    int Opened = 0;
    int Closed = 0;
};
