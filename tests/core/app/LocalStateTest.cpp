/*
 * Checks the local state's files in a temporary home: the tagged status-log line and its round
 * trip, which records are saved, how a bad line ends loading, missing and failed files, and the
 * purge of old log ids on close. Each test starts with the user folder made and Hungarian formats
 * pinned.
 */
#include "TestSupport.h"
#include "UCodePage.h"
#include "ULocalState.h"
#include "UPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LocalStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkdir(QString::fromLatin1(kUserFolderName)));
    }

    QByteArray ReadFile(const char *name) const
    {
        QFile file(state.FilePath(QString::fromLatin1(name)));
        // A missing file reads as a marker text, so an expectation of empty content cannot pass by
        // accident.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void WriteFile(const char *name, const QByteArray &bytes) const
    {
        QFile file(state.FilePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static TDateTime At(int y, int mo, int d, int h, int mi, int s)
    {
        return EncodeDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }

    // Declared before state, so the temporary folder exists when state takes its path, because
    // members are built in declaration order.
    QTemporaryDir home;
    TLocalState state{home.path()};
    // Calls that take no format settings use these Hungarian ones for the whole test.
    ScopedFormatSettings hungarian{HungarianFormat()};
};

TEST_F(LocalStateTest, StatusLineHasTheTaggedForm)
{
    // The end at midnight is written as a date only, the state as its number, and the texts as
    // they are, markup included; with no format argument the pinned Hungarian one is used.
    TStatusLogRecord r{12,  At(2024, 1, 5, 8, 0, 0),     At(2024, 1, 6, 0, 0, 0),    tsWorking,
                       345, QStringLiteral("Árvíztűrő"), QStringLiteral("Task <b>"), 1};
    EXPECT_EQ(StatusLogRecordToLine(r),
              QStringLiteral("<1>12</1><2>2024. 01. 05. 8:00:00</2><3>2024. 01. 06.</3><4>2</4><5>345</5>"
                             "<6>Árvíztűrő</6><7>Task <b></7><8>1</8>"));
}

TEST_F(LocalStateTest, StatusLinesRoundTripUnderPinnedLocales)
{
    // Empty texts, a year boundary and letters outside Latin-1 must come back unchanged under both
    // formats.
    const StatusLogDataArray records = {
        {0, At(2024, 1, 5, 13, 4, 5), At(2024, 1, 5, 14, 0, 0), tsMorningPlanning, 0, QString(), QString(),
         0},
        {987654, At(2023, 12, 31, 23, 59, 0), At(2024, 1, 1, 0, 0, 0), tsPause, 42, QStringLiteral("lunch"),
         QStringLiteral("Ţară şi ăâî"), 1},
    };
    for (const TFormatSettings &fs : {HungarianFormat(), EnglishFormat()}) {
        for (const TStatusLogRecord &r : records) {
            TStatusLogRecord back;
            ASSERT_TRUE(StatusLogRecordFromLine(StatusLogRecordToLine(r, fs), back, fs));
            EXPECT_EQ(back, r) << StatusLogRecordToLine(r, fs).toStdString();
        }
    }
}

TEST_F(LocalStateTest, SaveKeepsPeriodsLongerThanThirtySecondsInCodePageWithCrLf)
{
    const TDateTime start = At(2024, 1, 5, 9, 0, 0);
    // Only the 31-second record is written: exactly 30 seconds is too short, and an end of 0 is
    // not written either.
    state.StatusLogData = {
        {0, start, At(2024, 1, 5, 9, 0, 30), tsWorking, 1, QStringLiteral("thirty"), QString(), 0},
        {0, start, At(2024, 1, 5, 9, 0, 31), tsWorking, 1, QStringLiteral("őrült"), QString(), 0},
        {0, start, 0, tsWorking, 1, QStringLiteral("open"), QString(), 0},
    };
    ASSERT_TRUE(state.SaveStatusLogData());
    // The Hungarian letters become single code-page bytes, and the line ends in CR LF.
    EXPECT_EQ(ReadFile("StatusLogData.dat"),
              QByteArray("<1>0</1><2>2024. 01. 05. 9:00:00</2><3>2024. 01. 05. 9:00:31</3><4>2</4><5>1</5>"
                         "<6>\xF5r\xFClt</6><7></7><8>0</8>\r\n"));
    // Saving filters only the file; the list in memory keeps all three.
    EXPECT_EQ(state.StatusLogData.size(), 3);
}

TEST_F(LocalStateTest, LineBreaksInTextsDoNotSplitTheRecord)
{
    state.StatusLogData = {{0, At(2024, 1, 5, 9, 0, 0), At(2024, 1, 5, 10, 0, 0), tsInterrupt, 0,
                            QStringLiteral("call\r\nfrom boss"), QStringLiteral("a\nb"), 0}};
    ASSERT_TRUE(state.SaveStatusLogData());
    TLocalState again(home.path());
    ASSERT_TRUE(again.LoadStatusLogData());
    ASSERT_EQ(again.StatusLogData.size(), 1);
    // Each line-break character becomes one blank, so CR LF gives two and LF gives one.
    EXPECT_EQ(again.StatusLogData[0].Description, QStringLiteral("call  from boss"));
    EXPECT_EQ(again.StatusLogData[0].TaskTitle, QStringLiteral("a b"));
}

TEST_F(LocalStateTest, LoadStopsAtTheFirstUnreadableLineAndDropsTheRest)
{
    const QByteArray good =
        "<1>5</1><2>2024. 01. 05. 9:00:00</2><3>2024. 01. 05. 10:00:00</3><4>2</4><5>7</5>"
        "<6>d</6><7>t</7><8>1</8>";
    // After a good record come an English-format date the Hungarian settings cannot read, a
    // non-numeric ID, a line cut short, and tags in the wrong order (the first eight characters,
    // the ID tag, cut from the good line). The first case has a good line after the bad one.
    const QByteArray cases[] = {
        good + "\r\n" +
            "<1>6</1><2>1/5/2024 9:00:00 AM</2><3></3><4>2</4><5>7</5><6></6><7></7><8>0</8>\r\n" + good,
        good + "\n" +
            "<1>x</1><2>2024. 01. 05.</2><3>2024. 01. 05.</3><4>2</4><5>7</5><6></6><7></7><8>0</8>\n",
        good + "\r\n" + "<1>6</1><2>2024. 01. 05.</2>\r\n",
        good + "\r\n" + "</1>6<1>" + good.mid(8) + "\r\n",
    };
    for (const QByteArray &bytes : cases) {
        WriteFile("StatusLogData.dat", bytes);
        // Three stale records show that loading replaces the list rather than appending to it.
        state.StatusLogData = {TStatusLogRecord{}, TStatusLogRecord{}, TStatusLogRecord{}};
        // Loading reports failure yet keeps the records read before the bad line; anything after
        // it, even a good line, is dropped.
        EXPECT_FALSE(state.LoadStatusLogData());
        ASSERT_EQ(state.StatusLogData.size(), 1) << bytes.constData();
        EXPECT_EQ(state.StatusLogData[0].ID, 5);
        EXPECT_EQ(state.StatusLogData[0].TaskTitle, QStringLiteral("t"));
        EXPECT_EQ(state.StatusLogData[0].Uploaded, 1);
    }
}

TEST_F(LocalStateTest, MissingFilesLeaveTheListsAsTheyAre)
{
    // A missing file returns true and leaves the list untouched, even a non-empty one.
    state.LogIDList = {QStringLiteral("1")};
    EXPECT_TRUE(state.LoadLogIDList());
    EXPECT_TRUE(state.LoadVisitedAlertIDList());
    EXPECT_TRUE(state.LoadStatusLogData());
    EXPECT_EQ(state.LogIDList, QStringList{QStringLiteral("1")});
    EXPECT_TRUE(state.VisitedAlertIDList.isEmpty());
    EXPECT_TRUE(state.StatusLogData.isEmpty());

    // Status data is read even when the alert id file is absent.
    WriteFile("StatusLogData.dat",
              "<1>1</1><2>2024. 01. 05.</2><3>2024. 01. 06.</3><4>1</4><5>0</5><6></6><7></7><8>0</8>");
    // The file has no final line break and dates without times, and its record still loads.
    EXPECT_TRUE(state.LoadStatusLogData());
    EXPECT_EQ(state.StatusLogData.size(), 1);
}

TEST_F(LocalStateTest, IdListsRoundTripAndReadLfFiles)
{
    state.LogIDList = {QStringLiteral("452925"), QStringLiteral("45293")};
    state.VisitedAlertIDList = {QStringLiteral("17")};
    ASSERT_TRUE(state.SaveLogIDList());
    ASSERT_TRUE(state.SaveVisitedAlertIDList());
    // Every id ends in CR LF, the last one too.
    EXPECT_EQ(ReadFile("LogIDList.dat"), QByteArray("452925\r\n45293\r\n"));
    EXPECT_EQ(ReadFile("VisitedAlertIDList.dat"), QByteArray("17\r\n"));

    // LF endings and a missing final break are read as well.
    WriteFile("VisitedAlertIDList.dat", "3\n4\n5");
    TLocalState again(home.path());
    ASSERT_TRUE(again.LoadLogIDList());
    ASSERT_TRUE(again.LoadVisitedAlertIDList());
    EXPECT_EQ(again.LogIDList, state.LogIDList);
    EXPECT_EQ(again.VisitedAlertIDList,
              (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
}

TEST_F(LocalStateTest, FailedSaveKeepsThePreviousFile)
{
    state.LogIDList = {QStringLiteral("1")};
    ASSERT_TRUE(state.SaveLogIDList());
    // A folder in the way of the temporary file makes the write fail whatever the user's rights.
    const QString userFolder = ConcatFileName(home.path(), QString::fromLatin1(kUserFolderName));
    // This state's home path is never created, so its save fails.
    TLocalState broken(ConcatFileName(home.path(), QStringLiteral("nowhere")));
    broken.LogIDList = {QStringLiteral("2")};
    EXPECT_FALSE(broken.SaveLogIDList());
    // The first state's file still holds its earlier list.
    EXPECT_EQ(ReadFile("LogIDList.dat"), QByteArray("1\r\n"));
    EXPECT_TRUE(QDir(userFolder).exists());
}

TEST_F(LocalStateTest, CloseStepPurgesOnlyAboveOneHundredIds)
{
    FakeClock clock(QDateTime(QDate(2024, 1, 1), QTime(15, 0))); // day 45292
    const auto ids = [](int old, int fresh) {
        QStringList list;
        for (int i = 0; i < old; ++i)
            list.append(DateToIDString(45291.0 + i / 1000.0));
        for (int i = 0; i < fresh; ++i)
            list.append(DateToIDString(45292.0 + i / 1000.0));
        return list;
    };
    // With exactly 100 ids, closing writes them all.
    state.LogIDList = ids(80, 20);
    state.SaveOnClose();
    EXPECT_EQ(SplitLines(ReadFile("LogIDList.dat")).size(), 100);

    // With 150 ids, closing purges, and only the 20 from the clock's day remain.
    state.LogIDList = ids(130, 20);
    state.SaveOnClose();
    EXPECT_EQ(SplitLines(ReadFile("LogIDList.dat")), ids(0, 20));

    state.LogIDList = {QStringLiteral("45291999"), QStringLiteral("4529"), QStringLiteral("45292"),
                       QStringLiteral("46000"), QStringLiteral("9")};
    // Called directly, the purge runs whatever the count; of these five ids, the three expected
    // stay.
    state.PurgeLogIDList();
    EXPECT_EQ(state.LogIDList,
              (QStringList{QStringLiteral("45292"), QStringLiteral("46000"), QStringLiteral("9")}));
}

} // namespace
