/*
 * Checks TLocalState, which keeps the user's log ids, visited alert ids and status periods in
 * files of one folder. Load calls fill the lists, Save calls write them as code-page text with
 * CRLF, and SaveOnClose saves every file after purging a log id list longer than one hundred.
 * Status periods go one per tagged line; an open period is a last line with a ninth field, and the
 * next load takes its last moment from BeatOpenPeriod's beats. A file that cannot be read is
 * reported once in UnreadableFiles and is moved aside under a stamped name before anything writes
 * over it. Each test gets a fresh temporary home holding the user folder, with the Hungarian
 * format pinned.
 */
#include "TestSupport.h"
#include "UCodePage.h"
#include "ULocalState.h"
#include "UPaths.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A period as the writer puts it under the Hungarian format, with a code-page byte (0xF5 o-double-acute).
QByteArray GoodLine(int id)
{
    // Fields one to eight hold the ID, start, end, state, task id, description, title and a last
    // flag, as StatusLogRecordToLine writes them; the id goes in field one so that tests can tell
    // the kept lines apart by ID.
    return "<1>" + QByteArray::number(id) +
           "</1><2>2024. 01. 05. 9:00:00</2><3>2024. 01. 05. 10:00:00</3><4>2</4><5>7</5>"
           "<6>\xF5</6><7>t</7><8>1</8>";
}

class LocalStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The state was built in the member initialisers before this runs, so TLocalState is
        // constructed for a folder that does not exist yet.
        ASSERT_TRUE(QDir(home.path()).mkdir(QString::fromLatin1(kUserFolderName)));
    }

    QByteArray ReadFile(const char *name) const
    {
        return ReadBytes(state.FilePath(QString::fromLatin1(name)));
    }

    void WriteFile(const char *name, const QByteArray &bytes) const
    {
        WriteBytes(state.FilePath(QString::fromLatin1(name)), bytes);
    }

    static TDateTime At(int y, int mo, int d, int h, int mi, int s)
    {
        return EncodeDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }

    // Declaration order matters here: folder reads home's path and state takes folder, so home
    // must come first.
    QTemporaryDir home;
    const QString folder = ConcatFileName(home.path(), QString::fromLatin1(kUserFolderName));
    TLocalState state{folder};
    // Default-format conversions in every test here give the Hungarian date form that GoodLine
    // uses; lines in another form do not read.
    ScopedFormatSettings hungarian{HungarianFormat()};
};

TEST_F(LocalStateTest, StatusLineHasTheTaggedForm)
{
    TStatusLogRecord r{12,  At(2024, 1, 5, 8, 0, 0),     At(2024, 1, 6, 0, 0, 0),    tsWorking,
                       345, QStringLiteral("Árvíztűrő"), QStringLiteral("Task <b>"), 1};
    // The end at midnight is written as a date alone, and the "<b>" in the title goes in as it is,
    // without escaping.
    EXPECT_EQ(StatusLogRecordToLine(r),
              QStringLiteral("<1>12</1><2>2024. 01. 05. 8:00:00</2><3>2024. 01. 06.</3><4>2</4><5>345</5>"
                             "<6>Árvíztűrő</6><7>Task <b></7><8>1</8>"));
}

TEST_F(LocalStateTest, StatusLinesRoundTripUnderPinnedLocales)
{
    const StatusLogDataArray records = {
        {0, At(2024, 1, 5, 13, 4, 5), At(2024, 1, 5, 14, 0, 0), tsMorningPlanning, 0, QString(), QString(),
         0},
        {987654, At(2023, 12, 31, 23, 59, 0), At(2024, 1, 1, 0, 0, 0), tsPause, 42, QStringLiteral("lunch"),
         QStringLiteral("Ţară şi ăâî"), 1},
    };
    // The explicit format argument must work in both directions under each locale, including an ID
    // of 0 and empty texts.
    for (const TFormatSettings &fs : {HungarianFormat(), EnglishFormat()}) {
        for (const TStatusLogRecord &r : records) {
            TStatusLogRecord back;
            ASSERT_TRUE(StatusLogRecordFromLine(StatusLogRecordToLine(r, fs), back, fs));
            EXPECT_EQ(back, r) << StatusLogRecordToLine(r, fs).toStdString();
        }
    }
}

// A short period is kept only until the service has it: a crash before its upload must not lose it.
TEST_F(LocalStateTest, SaveKeepsLongAndUnsentPeriodsInCodePageWithCrLf)
{
    const TDateTime start = At(2024, 1, 5, 9, 0, 0);
    // The first record, with an ID and flag 1, lasts thirty seconds and is left out of the file.
    // The two without an ID are written with their code-page bytes, one of them at only twenty
    // seconds. The record with end 0 in the list is not written.
    state.StatusLogData = {
        {5, start, At(2024, 1, 5, 9, 0, 30), tsWorking, 1, QStringLiteral("thirty, sent"), QString(), 1},
        {0, start, At(2024, 1, 5, 9, 0, 31), tsWorking, 1, QStringLiteral("őrült"), QString(), 0},
        {0, start, At(2024, 1, 5, 9, 0, 20), tsInterrupt, 0, QStringLiteral("short"), QString(), 0},
        {0, start, 0, tsWorking, 1, QStringLiteral("open"), QString(), 0},
    };
    ASSERT_TRUE(state.SaveStatusLogData());
    EXPECT_EQ(ReadFile("StatusLogData.dat"),
              QByteArray("<1>0</1><2>2024. 01. 05. 9:00:00</2><3>2024. 01. 05. 9:00:31</3><4>2</4><5>1</5>"
                         "<6>\xF5r\xFClt</6><7></7><8>0</8>\r\n"
                         "<1>0</1><2>2024. 01. 05. 9:00:00</2><3>2024. 01. 05. 9:00:20</3><4>3</4><5>0</5>"
                         "<6>short</6><7></7><8>0</8>\r\n"));
    // Saving filters only what goes to the file; the list in memory keeps all four records.
    EXPECT_EQ(state.StatusLogData.size(), 4);
}

// The open period is the file's last line: EndDate 0, so that a reader of eight fields takes it as a period,
// and in a ninth field the last moment it was known to run: the moment of writing while the clock runs it,
// the moment read from the file for one an earlier run left open.
TEST_F(LocalStateTest, TheOpenPeriodIsTheLastLineWithTheLastMomentItRan)
{
    FakeClock clock(QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0)));
    const QByteArray closedLine = GoodLine(5);
    const TStatusLogRecord open{
        0, At(2024, 1, 5, 9, 10, 0), 0, tsWorking, 7, QStringLiteral("Report"), QStringLiteral("Report"), 1};
    WriteFile("StatusLogData.dat", closedLine + "\r\n");
    ASSERT_TRUE(state.LoadStatusLogData());
    // With LastRun 0 and RunsHere set, the ninth field is taken from the fake clock at the moment
    // of writing, 9:30:00.
    state.OpenPeriod = TOpenPeriod{open, 0, true};
    ASSERT_TRUE(state.SaveStatusLogData());
    const QByteArray openLine = "<1>0</1><2>2024. 01. 05. 9:10:00</2><3>1899. 12. 30.</3><4>2</4><5>7</5>"
                                "<6>Report</6><7>Report</7><8>1</8><9>2024. 01. 05. 9:30:00</9>";
    EXPECT_EQ(ReadFile("StatusLogData.dat"), closedLine + "\r\n" + openLine + "\r\n");

    TStatusLogRecord asEightFields;
    ASSERT_TRUE(StatusLogRecordFromLine(QString::fromLatin1(openLine), asEightFields));
    EXPECT_EQ(asEightFields, open);

    // Ten minutes later a new state still reads 9:30:00 from the file and marks the period as not
    // run here; its save then writes the same line back.
    clock.AdvanceSeconds(600);
    TLocalState again(folder);
    ASSERT_TRUE(again.LoadStatusLogData());
    ASSERT_EQ(again.StatusLogData.size(), 1);
    EXPECT_EQ(again.StatusLogData[0].ID, 5);
    ASSERT_TRUE(again.OpenPeriod);
    EXPECT_EQ(again.OpenPeriod->Record, open);
    EXPECT_EQ(again.OpenPeriod->LastRun, At(2024, 1, 5, 9, 30, 0));
    EXPECT_FALSE(again.OpenPeriod->RunsHere);
    ASSERT_TRUE(again.SaveStatusLogData());
    EXPECT_EQ(ReadFile("StatusLogData.dat"), closedLine + "\r\n" + openLine + "\r\n");

    // Only one period can have been open, and only with its last moment: any other open line is not read,
    // so that the file is kept aside before it is written over.
    const QByteArray bad[] = {openLine, openLine.left(openLine.indexOf("<9>"))};
    for (const QByteArray &line : bad) {
        WriteFile("StatusLogData.dat", openLine + "\r\n" + closedLine + "\r\n" + line + "\r\n");
        TLocalState third(folder);
        EXPECT_FALSE(third.LoadStatusLogData());
        EXPECT_EQ(third.StatusLogData.size(), 1);
        EXPECT_TRUE(third.OpenPeriod);
        ASSERT_EQ(third.UnreadableFiles().size(), 1u);
        EXPECT_EQ(third.UnreadableFiles()[0].Reason(), QStringLiteral("line 3 cannot be read"));
    }
}

// While the clock runs a period here a beat every second records that it still runs, without rewriting the
// status file; the next start takes the period's last moment from its last beat, never from the beat of
// another period nor from one ahead of the clock.
TEST_F(LocalStateTest, TheOpenPeriodsLastMomentIsItsLastBeat)
{
    FakeClock clock(QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0)));
    const TStatusLogRecord open{
        0, At(2024, 1, 5, 9, 10, 0), 0, tsWorking, 7, QStringLiteral("Report"), QStringLiteral("Report"), 1};
    TStatusLogRecord other = open;
    other.TaskID = 8;
    // Each read builds a fresh state from the files, so it sees only what the beats and the last
    // save left behind.
    const auto lastMomentRead = [&] {
        TLocalState again(folder);
        EXPECT_TRUE(again.LoadStatusLogData());
        return again.OpenPeriod ? again.OpenPeriod->LastRun : TDateTime(0);
    };

    state.OpenPeriod = TOpenPeriod{open, 0, true};
    ASSERT_TRUE(state.SaveStatusLogData());
    const QByteArray written = ReadFile("StatusLogData.dat");
    // 95 seconds and then 1 more after 9:30:00 bring the last beat to 9:31:36. The next load
    // returns that moment, while the status file stays byte for byte the same.
    clock.AdvanceSeconds(95);
    ASSERT_TRUE(state.BeatOpenPeriod());
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(state.BeatOpenPeriod());
    EXPECT_EQ(ReadFile("StatusLogData.dat"), written);
    EXPECT_EQ(lastMomentRead(), At(2024, 1, 5, 9, 31, 36));

    state.OpenPeriod = TOpenPeriod{other, 0, true};
    clock.AdvanceSeconds(10);
    ASSERT_TRUE(state.BeatOpenPeriod());
    // The beat for task 8 does not match the open line, and the earlier 9:31:36 beat no longer
    // counts, so the read falls back to the line's own 9:30:00.
    EXPECT_EQ(lastMomentRead(), At(2024, 1, 5, 9, 30, 0)) << "the beat names another period";

    state.OpenPeriod = TOpenPeriod{open, 0, true};
    // This beat is at 9:31:46; setting the clock back to 9:31:00 makes the read stop at now.
    ASSERT_TRUE(state.BeatOpenPeriod());
    clock.Set(QDateTime(QDate(2024, 1, 5), QTime(9, 31, 0)));
    EXPECT_EQ(lastMomentRead(), At(2024, 1, 5, 9, 31, 0)) << "a beat ahead of the clock counts to now";

    state.OpenPeriod = TOpenPeriod{open, At(2024, 1, 5, 9, 40, 0), false};
    EXPECT_FALSE(state.BeatOpenPeriod()) << "only a period the clock runs here beats";
}

TEST_F(LocalStateTest, LineBreaksInTextsDoNotSplitTheRecord)
{
    state.StatusLogData = {{0, At(2024, 1, 5, 9, 0, 0), At(2024, 1, 5, 10, 0, 0), tsInterrupt, 0,
                            QStringLiteral("call\r\nfrom boss"), QStringLiteral("a\nb"), 0}};
    ASSERT_TRUE(state.SaveStatusLogData());
    TLocalState again(folder);
    ASSERT_TRUE(again.LoadStatusLogData());
    ASSERT_EQ(again.StatusLogData.size(), 1);
    // Each \r and each \n becomes one space, so a CRLF gives two spaces and a lone LF gives one.
    EXPECT_EQ(again.StatusLogData[0].Description, QStringLiteral("call  from boss"));
    EXPECT_EQ(again.StatusLogData[0].TaskTitle, QStringLiteral("a b"));
}

TEST_F(LocalStateTest, LoadSkipsUnreadableLinesAndKeepsTheOthers)
{
    // These lines fail for a date in the English form, a non-numeric ID, missing fields, swapped
    // tags and an empty line; each is tried with both CRLF and LF ends.
    const QByteArray badLines[] = {
        "<1>6</1><2>1/5/2024 9:00:00 AM</2><3></3><4>2</4><5>7</5><6></6><7></7><8>0</8>",
        "<1>x</1><2>2024. 01. 05.</2><3>2024. 01. 05.</3><4>2</4><5>7</5><6></6><7></7><8>0</8>",
        "<1>6</1><2>2024. 01. 05.</2>",
        "</1>6<1>" + GoodLine(6).mid(8),
        "",
    };
    for (const QByteArray &bad : badLines) {
        for (const char *end : {"\r\n", "\n"}) {
            const QByteArray bytes = GoodLine(5) + end + bad + end + GoodLine(8) + end;
            WriteFile("StatusLogData.dat", bytes);
            TLocalState again(folder);
            // The three placeholders must be replaced, not added to: only the two good lines
            // remain after the load.
            again.StatusLogData = {TStatusLogRecord{}, TStatusLogRecord{}, TStatusLogRecord{}};
            EXPECT_FALSE(again.LoadStatusLogData());
            ASSERT_EQ(again.StatusLogData.size(), 2) << bytes.constData();
            EXPECT_EQ(again.StatusLogData[0].ID, 5);
            EXPECT_EQ(again.StatusLogData[1].ID, 8);
            EXPECT_EQ(again.StatusLogData[1].Description, QStringLiteral("ő"));
            ASSERT_EQ(again.UnreadableFiles().size(), 1u);
            EXPECT_EQ(again.UnreadableFiles()[0].Reason(), QStringLiteral("line 2 cannot be read"));
        }
    }

    WriteFile("StatusLogData.dat", "x\r\n" + GoodLine(5) + "\r\ny\r\nz");
    TLocalState again(folder);
    EXPECT_FALSE(again.LoadStatusLogData());
    EXPECT_EQ(again.StatusLogData.size(), 1);
    ASSERT_EQ(again.UnreadableFiles().size(), 1u);
    EXPECT_EQ(again.UnreadableFiles()[0].Reason(), QStringLiteral("line 1 and 2 more cannot be read"));
}

TEST_F(LocalStateTest, MissingFilesLeaveTheListsAsTheyAre)
{
    state.LogIDList = {QStringLiteral("1")};
    // A missing file counts as read: the call returns true and the list, even a filled one, stays
    // as it was.
    EXPECT_TRUE(state.LoadLogIDList());
    EXPECT_TRUE(state.LoadVisitedAlertIDList());
    EXPECT_TRUE(state.LoadStatusLogData());
    EXPECT_EQ(state.LogIDList, QStringList{QStringLiteral("1")});
    EXPECT_TRUE(state.VisitedAlertIDList.isEmpty());
    EXPECT_TRUE(state.StatusLogData.isEmpty());

    // Status data is read even when the alert id file is absent.
    WriteFile("StatusLogData.dat",
              "<1>1</1><2>2024. 01. 05.</2><3>2024. 01. 06.</3><4>1</4><5>0</5><6></6><7></7><8>0</8>");
    EXPECT_TRUE(state.LoadStatusLogData());
    EXPECT_EQ(state.StatusLogData.size(), 1);
}

TEST_F(LocalStateTest, IdListsRoundTripAndReadLfFiles)
{
    state.LogIDList = {QStringLiteral("452925"), QStringLiteral("45293")};
    state.VisitedAlertIDList = {QStringLiteral("17")};
    ASSERT_TRUE(state.SaveLogIDList());
    ASSERT_TRUE(state.SaveVisitedAlertIDList());
    EXPECT_EQ(ReadFile("LogIDList.dat"), QByteArray("452925\r\n45293\r\n"));
    EXPECT_EQ(ReadFile("VisitedAlertIDList.dat"), QByteArray("17\r\n"));

    // An LF file without a final break reads all three ids.
    WriteFile("VisitedAlertIDList.dat", "3\n4\n5");
    TLocalState again(folder);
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
    TLocalState broken(ConcatFileName(home.path(), QStringLiteral("nowhere")));
    broken.LogIDList = {QStringLiteral("2")};
    EXPECT_FALSE(broken.SaveLogIDList());
    EXPECT_EQ(ReadFile("LogIDList.dat"), QByteArray("1\r\n"));
    EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(LocalStateTest, CloseStepPurgesOnlyAboveOneHundredIds)
{
    // ids(old, fresh) makes ids on the day before the clock's day and on its day, one thousandth
    // of a day apart.
    FakeClock clock(QDateTime(QDate(2024, 1, 1), QTime(15, 0))); // day 45292
    const auto ids = [](int old, int fresh) {
        QStringList list;
        for (int i = 0; i < old; ++i)
            list.append(DateToIDString(45291.0 + i / 1000.0));
        for (int i = 0; i < fresh; ++i)
            list.append(DateToIDString(45292.0 + i / 1000.0));
        return list;
    };
    state.LogIDList = ids(80, 20);
    // 80 old ids plus 20 fresh ones make exactly 100, so nothing is purged.
    state.SaveOnClose();
    EXPECT_EQ(SplitLines(ReadFile("LogIDList.dat")).size(), 100);

    state.LogIDList = ids(130, 20);
    // 130 old ids plus 20 fresh ones go over 100, and only the 20 from the clock's day remain.
    state.SaveOnClose();
    EXPECT_EQ(SplitLines(ReadFile("LogIDList.dat")), ids(0, 20));

    state.LogIDList = {QStringLiteral("45291999"), QStringLiteral("4529"), QStringLiteral("45292"),
                       QStringLiteral("46000"), QStringLiteral("9")};
    // Traced: 45291999 and 4529 are dropped, while 45292, 46000 and 9 are kept.
    state.PurgeLogIDList();
    EXPECT_EQ(state.LogIDList,
              (QStringList{QStringLiteral("45292"), QStringLiteral("46000"), QStringLiteral("9")}));
}

// How a state file's original is put in place.
enum TPlacement { plBytes, plNoPermission, plFolder };

// One parameter case: its name labels the generated test and, through PrintTo, its failure output.
struct TStateFileCase {
    std::string name;
    const char *file;
    TPlacement placement;
    QByteArray original;  // the file's bytes; for a folder, those of a file inside it
    QByteArray rewritten; // what the file holds after closing: what was read, or what was there before
    const char *reason;   // the start of the reported reason; nullptr when the file reads cleanly
};

void PrintTo(const TStateFileCase &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray RandomBytes()
{
    std::mt19937 random(20240105);
    QByteArray bytes(4096, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

std::vector<TStateFileCase> StateFileCases()
{
    const QByteArray good = GoodLine(5) + "\r\n" + GoodLine(8) + "\r\n";
    const QByteArray otherLocale =
        "<1>6</1><2>1/5/2024 09:00:00</2><3>1/5/2024 10:00:00</3><4>2</4><5>7</5><6></6><7></7><8>0</8>";
    std::vector<TStateFileCase> cases;
    for (const auto &[idFile, stem] : {std::pair{"LogIDList.dat", "LogIDList"},
                                       std::pair{"VisitedAlertIDList.dat", "VisitedAlertIDList"}}) {
        const auto name = [stem](const char *what) { return std::string(stem) + what; };
        // A clean id file with LF ends and no final break is rewritten with a CRLF after each id.
        cases.push_back({name("Clean"), idFile, plBytes, "45292001\n17", "45292001\r\n17\r\n", nullptr});
        cases.push_back(
            {name("NoPermission"), idFile, plNoPermission, "17\r\n", "", "it cannot be opened: "});
        cases.push_back({name("Folder"), idFile, plFolder, "17\r\n", "", "it is a folder"});
        cases.push_back({name("RandomBytes"), idFile, plBytes, RandomBytes(), "", "line 1 "});
        cases.push_back({name("BadLine"), idFile, plBytes, "45292001\r\n4529 x\r\n17\r\n",
                         "45292001\r\n17\r\n", "line 2 cannot be read"});
    }
    const char *status = "StatusLogData.dat";
    // An extra empty line at the end of the status file reads as clean and is not written back,
    // unlike an empty line between records.
    cases.push_back({"StatusLogDataClean", status, plBytes, good + "\r\n", good, nullptr});
    cases.push_back({"StatusLogDataNoPermission", status, plNoPermission, good, "", "it cannot be opened: "});
    cases.push_back({"StatusLogDataFolder", status, plFolder, good, "", "it is a folder"});
    cases.push_back({"StatusLogDataRandomBytes", status, plBytes, RandomBytes(), "", "line 1 "});
    // The last good line has no line break and is still read.
    cases.push_back({"StatusLogDataBadLine", status, plBytes, GoodLine(5) + "\r\n<1>6</1>\r\n" + GoodLine(8),
                     good, "line 2 cannot be read"});
    // Under the pinned Hungarian format, a date in the English form does not read.
    cases.push_back({"StatusLogDataOtherLocale", status, plBytes,
                     GoodLine(5) + "\r\n" + otherLocale + "\r\n" + GoodLine(8) + "\r\n", good,
                     "line 2 cannot be read"});
    return cases;
}

class StateFileTest : public LocalStateTest, public ::testing::WithParamInterface<TStateFileCase> {
protected:
    static void PlaceOriginal(const QString &path, const TStateFileCase &c)
    {
        if (c.placement == plFolder) {
            ASSERT_TRUE(QDir().mkdir(path));
            WriteBytes(ConcatFileName(path, QStringLiteral("inner")), c.original);
            return;
        }
        WriteBytes(path, c.original);
        if (c.placement == plNoPermission) {
            // With no permission flags at all, the file cannot be opened.
            ASSERT_TRUE(QFile::setPermissions(path, {}));
        }
    }

    static QByteArray KeptBytes(const QString &keptPath, const TStateFileCase &c)
    {
        if (c.placement == plFolder)
            return ReadBytes(ConcatFileName(keptPath, QStringLiteral("inner")));
        if (c.placement == plNoPermission)
            QFile::setPermissions(keptPath, QFile::ReadOwner | QFile::WriteOwner);
        return ReadBytes(keptPath);
    }
};

// The good records are kept in memory: the file written on closing holds them.
TEST_P(StateFileTest, AnUnreadableFileIsReportedOnceAndMovedAsideBeforeItIsWritten)
{
    const TStateFileCase &c = GetParam();
    const ScopedPermissionChecks permissions; // root too: CI runs as root
    if (c.placement == plNoPermission && !ScopedPermissionChecks::Hold(home.path()))
        GTEST_SKIP() << "file permissions do not hold on this file system";
    FakeClock clock(QDateTime(QDate(2024, 1, 5), QTime(9, 30)));
    const QString fileName = QString::fromLatin1(c.file);
    const QString path = state.FilePath(fileName);
    PlaceOriginal(path, c);

    // Bitwise & runs all three loads even after one fails, so every file is tried and only the
    // placed one reports a problem.
    const bool allRead = state.LoadLogIDList() & state.LoadVisitedAlertIDList() & state.LoadStatusLogData();
    EXPECT_EQ(allRead, c.reason == nullptr);
    ASSERT_EQ(state.UnreadableFiles().size(), c.reason ? 1u : 0u);

    // Closing moves the unreadable original aside under a name stamped with the fake clock's date
    // and minute, then writes what was read, or an empty file when nothing was.
    state.SaveOnClose();
    EXPECT_EQ(ReadBytes(path), c.rewritten);
    const QStringList kept = QDir(QFileInfo(path).path())
                                 .entryList({fileName + QStringLiteral(".unreadable-*")}, QDir::AllEntries);
    if (!c.reason) {
        EXPECT_TRUE(kept.isEmpty()) << kept.join(u' ').toStdString();
        return;
    }
    const TUnreadableFile &problem = state.UnreadableFiles()[0];
    EXPECT_EQ(problem.Path(), path);
    EXPECT_TRUE(problem.Reason().startsWith(QLatin1String(c.reason))) << problem.Reason().toStdString();
    EXPECT_EQ(kept, QStringList{fileName + QStringLiteral(".unreadable-20240105-0930")});
    EXPECT_EQ(problem.KeptAs(), path + QStringLiteral(".unreadable-20240105-0930"));
    EXPECT_EQ(KeptBytes(problem.KeptAs(), c), c.original);
    // There is still one entry after closing, so the save does not repeat the report.
    EXPECT_EQ(state.UnreadableFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, StateFileTest, ::testing::ValuesIn(StateFileCases()),
                         [](const ::testing::TestParamInfo<TStateFileCase> &info) {
                             return info.param.name;
                         });

// A session-end write and the one on Exit come in the same run: once the original could not be moved aside,
// neither writes over it, even when the folder has become writable in between.
TEST_F(LocalStateTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverWritten)
{
    const ScopedPermissionChecks permissions; // root too: CI runs as root
    if (!ScopedPermissionChecks::Hold(home.path()))
        GTEST_SKIP() << "file permissions do not hold on this file system";
    const QByteArray original = GoodLine(5) + "\r\nnot a period\r\n";
    WriteFile("StatusLogData.dat", original);
    EXPECT_FALSE(state.LoadStatusLogData());
    // Kept so that the folder's own rights can be restored after the read-only spell.
    const QFile::Permissions writable = QFile::permissions(folder);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // With the folder read-only, the original cannot be moved aside and the save fails. After the
    // rights return, the second save fails too, leaving the original alone and no other entry in
    // the folder.
    EXPECT_FALSE(state.SaveStatusLogData());
    ASSERT_TRUE(QFile::setPermissions(folder, writable));
    EXPECT_FALSE(state.SaveStatusLogData());

    EXPECT_EQ(ReadFile("StatusLogData.dat"), original);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("StatusLogData.dat")});
    EXPECT_TRUE(state.UnreadableFiles()[0].KeptAs().isEmpty());
}

} // namespace

// Under a locale whose date or time text the code page cannot hold, the dates fall back to a numeric form
// that it does, so the file reads back; a locale whose text it holds keeps its own form.
TEST_F(LocalStateTest, StatusDatesReadBackUnderLocalesOutsideTheCodePage)
{
    // Hungarian settings with only the short date and long time formats replaced, to force text
    // that the code page may lack.
    const auto pinned = [](const char *date, const char *longTime) {
        TFormatSettings fs = HungarianFormat();
        fs.ShortDateFormat = QString::fromUtf8(date);
        fs.LongTimeFormat = QString::fromUtf8(longTime);
        return fs;
    };
    struct Case {
        const char *name;
        TFormatSettings fs;
        bool ownForm; // the file keeps the locale's own text
    };
    const Case cases[] = {
        {"pinned Japanese", pinned("yyyy年M月d日", "H時mm分ss秒"), false},
        {"pinned Korean", pinned("yyyy. M. d.", "'오후' h:mm:ss"), false},
        {"pinned Bulgarian", pinned("d.MM.yyyy 'г.'", "H:mm:ss 'ч.'"), false},
        {"pinned Arabic", pinned("d\u200F/M\u200F/yyyy", "h:mm:ss 'م'"), false},
        {"Hungarian", HungarianFormat(), true},
        {"English", EnglishFormat(), true},
        {"system ja_JP", TFormatSettings::FromLocale(QLocale(QStringLiteral("ja_JP"))), false},
        {"system ko_KR", TFormatSettings::FromLocale(QLocale(QStringLiteral("ko_KR"))), false},
        {"system bg_BG", TFormatSettings::FromLocale(QLocale(QStringLiteral("bg_BG"))), false},
        {"system ar_EG", TFormatSettings::FromLocale(QLocale(QStringLiteral("ar_EG"))), false},
    };
    const StatusLogDataArray records = {
        {0, At(2024, 1, 5, 13, 4, 5), At(2024, 1, 5, 14, 0, 0), tsWorking, 3, QStringLiteral("a"), QString(), 0},
        {77, At(2023, 12, 31, 23, 59, 0), At(2024, 1, 1, 0, 0, 0), tsPause, 0, QString(), QString(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedFormatSettings locale(c.fs);
        const QString localeText = DateTimeToStr(records[0].StartDate, c.fs);
        // The text fits the code page when it survives ToAnsi and then FromAnsi unchanged.
        const bool encodable = FromAnsi(ToAnsi(localeText)) == localeText;
        if (c.ownForm) {
            ASSERT_TRUE(encodable);
        } else if (encodable) { // a system locale whose text happens to fit keeps its form; nothing to show
            continue;
        }
        state.StatusLogData = records;
        ASSERT_TRUE(state.SaveStatusLogData());
        const QByteArray bytes = ReadFile("StatusLogData.dat");
        EXPECT_FALSE(bytes.contains('?')) << bytes.constData();
        EXPECT_EQ(bytes.contains(ToAnsi(localeText)), c.ownForm) << bytes.constData();
        if (!c.ownForm) {
            // The fallback writes year-month-day with dashes and a 24-hour time, the same for
            // every such locale.
            EXPECT_TRUE(bytes.contains("<2>2024-01-05 13:04:05</2><3>2024-01-05 14:00:00</3>")) << bytes.constData();
        }
        TLocalState again(folder);
        ASSERT_TRUE(again.LoadStatusLogData());
        // A fresh state, still under the case's locale, reads the records back equal to those
        // saved.
        EXPECT_EQ(again.StatusLogData, records);
    }
}
