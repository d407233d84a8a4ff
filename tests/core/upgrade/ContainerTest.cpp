// Packed-file container: exact bytes, reading, bzip2 entries, and loading of damaged or hostile input.

#include "KTPFile.h"
#include "UDateTime.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A container with a plain entry "a" (abc, 1970-01-02 12:00), a compressed entry "z.txt" with empty content
// (stored as the 14-byte empty bzip2 stream, time 0) and a special entry "S" (xy, 1969-12-31), laid out by
// hand: header 0..7, a@8, info a@11 (38), z.txt@49 (14), info z.txt@63 (42), S@105, info S@107 (38),
// footer@145, 173 bytes in all.
const QByteArray kThreeEntries = QByteArray::fromHex(
    "4B545331 08000000"
    "616263"
    "4B545331 26000000 03000000 00000000 00000000 40FA0100 00000000 00000000 00000000 6100"
    "425A6831 177245385090 00000000"
    "4B545331 2A000000 0E000000 00000000 01000000 00000000 00000000 0B000000 00000000 7A2E74787400"
    "7879"
    "4B545331 26000000 02000000 00000000 02000000 80AEFEFF FFFFFFFF 3F000000 00000000 5300"
    "00000000 00000000 6B000000 00000000 24000000 1C000000 4B545331");

// The same 14 bytes that z.txt holds in kThreeEntries, as the base class returns them without
// decompressing.
const QByteArray kEmptyBzip2 = QByteArray::fromHex("425A6831 177245385090 00000000");

// Returns whatever SaveStream wrote. An index without an entry leaves the buffer empty.
QByteArray Extract(TKTSFile &container, int index)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    container.SaveStream(index, out);
    return out.data();
}

// Runs the system's bzip2 on data and returns what it decompressed; fails the test when it refuses.
QByteArray SystemBunzip2(const QByteArray &data)
{
    QProcess bzip2;
    bzip2.start("bzip2", {"-d", "-c"});
    EXPECT_TRUE(bzip2.waitForStarted());
    bzip2.write(data);
    bzip2.closeWriteChannel();
    // Waits up to 60 seconds. bzip2's error output is added to the failure message.
    EXPECT_TRUE(bzip2.waitForFinished(60000));
    EXPECT_EQ(bzip2.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bzip2.exitCode(), 0) << bzip2.readAllStandardError().toStdString();
    return bzip2.readAllStandardOutput();
}

// Repeats one numbered line until size is reached, then cuts to exactly size bytes. The result is
// text that compresses well at any length.
QByteArray TextOf(int size)
{
    QByteArray text;
    for (int line = 0; text.size() < size; ++line)
        text += "line " + QByteArray::number(line) + " of the change log, mostly the same words\r\n";
    text.truncate(size);
    return text;
}

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // The fixed seed 7 gives the same bytes on every run, and such bytes barely compress.
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

TEST(Container, EmptyContainerIsHeaderAndFooter)
{
    // An empty container is just the 8-byte header and the footer, 36 bytes in all, and it loads
    // back with no entries.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TKTSFile writer(stream);
    writer.CreateKTS();
    writer.CloseKTS();
    EXPECT_EQ(stream.data(),
              QByteArray::fromHex("4B545331 08000000"
                                  "00000000 00000000 00000000 00000000 24000000 1C000000 4B545331"));

    TKTSFile reader(stream);
    EXPECT_TRUE(reader.Load());
    EXPECT_EQ(reader.Count(), 0);
}

TEST(Container, WritesPlainCompressedAndSpecialEntriesByteExact)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TKTPFile writer(stream);
    writer.CreateKTS();
    // The entries are plain (flag 0), compressed (flag 1) and special (flag 2). The bytes are
    // compared as spaced hex so a failure shows where they differ. Only the flag-2 entry counts as
    // special.
    const struct {
        QByteArray content;
        const char *name;
        TDateTime time;
        quint32 flag;
    } entries[] = {{"abc", "a", 25570.5, 0}, {"", "z.txt", 25569, 1}, {"xy", "S", 25568, 2}};
    for (const auto &entry : entries) {
        QByteArray content = entry.content;
        QBuffer source(&content);
        source.open(QIODevice::ReadOnly);
        EXPECT_TRUE(writer.AddStream(source, entry.name, entry.time, entry.flag));
    }
    writer.CloseKTS();
    EXPECT_EQ(stream.data().toHex(' '), kThreeEntries.toHex(' '));
    EXPECT_EQ(writer.SpecialFileCount(), 1);
}

TEST(Container, ReadsHandMadeContainer)
{
    QByteArray bytes = kThreeEntries;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TKTPFile reader(stream);
    ASSERT_TRUE(reader.Load());
    ASSERT_EQ(reader.Count(), 3);
    EXPECT_EQ(reader.Size(), 173);

    const struct {
        const char *name;
        qint64 size;
        quint32 flag;
        TDateTime time;
        qint64 previous;
    } expected[] = {{"a", 3, 0, 25570.5, 0}, {"z.txt", 14, 1, 25569, 11}, {"S", 2, 2, 25568, 63}};
    for (int i = 0; i < 3; ++i) {
        const TKTSFileInfo *info = reader.FileInfos(i);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(reader.FileNames(i), expected[i].name);
        EXPECT_EQ(info->FileSize(), expected[i].size);
        EXPECT_EQ(info->FileFlag(), expected[i].flag);
        EXPECT_DOUBLE_EQ(info->FileDateTime(), expected[i].time);
        EXPECT_EQ(info->PreviousFooterPos(), expected[i].previous);
    }
    EXPECT_EQ(Extract(reader, 0), "abc");
    EXPECT_EQ(Extract(reader, 1), QByteArray()); // decompressed
    EXPECT_EQ(Extract(reader, 2), "xy");
    // The base class reads the same stream and the same entries but does not decompress.
    TKTSFile plainReader(stream);
    ASSERT_TRUE(plainReader.Load());
    EXPECT_EQ(Extract(plainReader, 1), kEmptyBzip2); // the base class returns the stored bytes

    EXPECT_EQ(reader.SpecialFileCount(), 1);
    EXPECT_EQ(reader.SpecialFileNames(0), "S");
    EXPECT_FALSE(reader.FileIsSpecial(1));
    EXPECT_TRUE(reader.FileIsSpecial(2));

    // FileIndex matches names exactly, so "s" and "Z.TXT" are not found.
    EXPECT_EQ(reader.FileIndex("S"), 2);
    EXPECT_EQ(reader.FileIndex("s"), -1);
    EXPECT_EQ(reader.FileIndex("Z.TXT"), -1);
    // An index below 0 or past the last entry gives an empty name, no info, not special and no
    // data, without failing.
    for (int index : {-1, 3}) {
        EXPECT_EQ(reader.FileNames(index), QString());
        EXPECT_EQ(reader.FileInfos(index), nullptr);
        EXPECT_FALSE(reader.FileIsSpecial(index));
        EXPECT_EQ(Extract(reader, index), QByteArray());
    }
    // There is only one special entry, so special index 1 has no info.
    EXPECT_EQ(reader.SpecialFileInfos(1), nullptr);
}

TEST(Container, InfoRecordFieldsAndCodePage)
{
    TKTSFileInfo info;
    info.SetFileName(QString::fromUtf8("tűz"));
    // The 64-bit size and position are stored as a low then a high 32-bit half, so 0x100000005 is
    // written as 5, then 1.
    info.SetFileSize(0x100000005LL);
    info.SetPreviousFooterPos(0x200000007LL);
    info.SetFileDateTime(25569 + 50000); // past 2106: the time stamp needs the high half
    EXPECT_EQ(info.FileInfoSize(), 39);
    EXPECT_EQ(info.ToBytes().toHex(' '), QByteArray::fromHex("4B545331 28000000 05000000 01000000 00000000"
                                                             "00F87D01 01000000 07000000 02000000 74FB7A00")
                                             .toHex(' '));
    EXPECT_EQ(info.FileName(), QString::fromUtf8("tűz"));
}

TEST(Container, TimeStampConversion)
{
    // The age is whole seconds since 1970-01-01, which is day 25569. So 25570.5 is 1.5 days, or
    // 129600 s, and 25568 is -86400 s. Fractions round to the nearest second, .6 up and .4 down,
    // and converting back must land within 0.6 s.
    const struct {
        TDateTime time;
        qint64 age;
    } cases[] = {
        {25569, 0},
        {25570.5, 129600},
        {25568, -86400},
        {45296 + (13 * 3600 + 4 * 60 + 5.6) / 86400, 1704459846}, // 2024-01-05 13:04:05.6 rounds up
        {45296 + (13 * 3600 + 4 * 60 + 5.4) / 86400, 1704459845},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KTSAgeFromDateTime(c.time), c.age) << c.time;
        EXPECT_NEAR(KTSAgeToDateTime(c.age), c.time, 0.6 / 86400) << c.age;
    }
}

TEST(Container, CompressedEntriesAreStandardBzip2Streams)
{
    // The cases are empty content, a short text, 250000 bytes of text (more than one 100 000-byte
    // block at level 1) and 120000 random bytes.
    const QByteArray contents[] = {QByteArray(), "command.txt body\n", TextOf(250000), RandomBytes(120000)};
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TKTPFile writer(stream);
    writer.CreateKTS();
    for (const QByteArray &content : contents) {
        QByteArray copy = content;
        QBuffer source(&copy);
        source.open(QIODevice::ReadOnly);
        // Seeking to the end first checks that AddStream rewinds the source; without that, the
        // entries would be stored empty.
        source.seek(copy.size()); // the writer must start from the first byte anyway
        ASSERT_TRUE(writer.AddStream(source, "f", 45296, 3));
    }
    writer.CloseKTS();

    TKTPFile reader(stream);
    ASSERT_TRUE(reader.Load());
    ASSERT_EQ(reader.Count(), 4);
    TKTSFile raw(stream);
    ASSERT_TRUE(raw.Load());
    for (int i = 0; i < 4; ++i) {
        // Each stored entry must be a complete level-1 bzip2 stream that the system's bzip2
        // accepts. The derived reader must give back the original.
        const QByteArray stored = Extract(raw, i);
        EXPECT_TRUE(stored.startsWith("BZh1")) << i;
        EXPECT_EQ(SystemBunzip2(stored), contents[i]) << i;
        EXPECT_EQ(Extract(reader, i), contents[i]) << i;
    }
}

TEST(Container, DamagedCompressedEntryReportsFailure)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TKTPFile writer(stream);
    writer.CreateKTS();
    QByteArray content = TextOf(5000);
    QBuffer source(&content);
    source.open(QIODevice::ReadOnly);
    ASSERT_TRUE(writer.AddStream(source, "f", 45296, 1));
    writer.CloseKTS();
    QByteArray bytes = stream.data();
    // Load still succeeds because the container records are intact; only decompression of this
    // entry fails.
    bytes[20] = char(bytes[20] ^ 0x55); // inside the compressed block

    QBuffer damaged(&bytes);
    damaged.open(QIODevice::ReadOnly);
    TKTPFile reader(damaged);
    ASSERT_TRUE(reader.Load());
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    EXPECT_FALSE(reader.SaveStream(0, out));
}

// A source that claims more bytes than it gives.
class ShortDevice : public QIODevice {
public:
    // Opens itself read-only on construction so it can be passed straight to AddStream.
    ShortDevice() { open(QIODevice::ReadOnly); }
    qint64 size() const override { return 10; }

protected:
    // Fills 'q' up to position 4 and returns 0 after that, so reading ends at 4 while size() still
    // reports 10.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, 4 - pos());
        std::fill_n(data, std::max<qint64>(n, 0), 'q');
        return std::max<qint64>(n, 0);
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

TEST(Container, ShortSourceIsReportedAndRecordedAsCopied)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TKTSFile writer(stream);
    writer.CreateKTS();
    ShortDevice source;
    // AddStream returns false, yet the entry stays in the container with the 4 bytes that were
    // actually copied.
    EXPECT_FALSE(writer.AddStream(source, "q", 25569, 0));
    writer.CloseKTS();

    TKTSFile reader(stream);
    ASSERT_TRUE(reader.Load());
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(Extract(reader, 0), "qqqq");
}

TEST(Container, FilesInAndOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath("in.txt");
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.flush();
    // AddFile stores this modification time, 13:04:05.700, for the entry.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5, 700)),
                                 QFileDevice::FileModificationTime));
    file.close();

    const QString containerPath = dir.filePath("c.ktp");
    {
        TKTPFile writer(containerPath);
        writer.CreateKTS();
        EXPECT_TRUE(writer.AddFile(input, "in.txt", 3));
        // A missing input returns false and adds no entry, so the count below is 1.
        EXPECT_FALSE(writer.AddFile(dir.filePath("missing"), "missing", 0));
        writer.CloseKTS();
        EXPECT_TRUE(writer.WriteToFile(dir.filePath("copy.ktp")));
    }
    TKTPFile reader(dir.filePath("copy.ktp"), true);
    ASSERT_TRUE(reader.Load());
    ASSERT_EQ(reader.Count(), 1);
    // Two-second resolution: 13:04:05.7 is kept as 13:04:04.
    EXPECT_EQ(ToQDateTime(reader.FileInfos(0)->FileDateTime()),
              QDateTime(QDate(2024, 1, 5), QTime(13, 4, 4)));

    const QString output = dir.filePath("out.txt");
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and longer file");
    old.close();
    // SaveFile replaces the longer existing file completely, leaving exactly "hello".
    EXPECT_TRUE(reader.SaveFile(0, output));
    QFile result(output);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "hello");
    EXPECT_FALSE(reader.SaveFile(0, dir.filePath("no/such/folder/out.txt")));
}

namespace {

struct HostileCase {
    const char *name;
    int offset; // where a little-endian 32-bit value is patched in, -1 for none
    quint32 value;
    int truncateTo; // -1 keeps the whole container
    bool loads;
    int count;
};

// The offsets point into the layout of kThreeEntries. 111 is 107 + 4, the InfoSize field of S's
// info record, and 67 is the same field in z.txt's record. 153 and 157 are the two halves of the
// footer position at 145 + 8. Only the intact container, a footer position of 0, a nameless entry
// and a stream cut to the bare header load; all other cases must fail with no entries.
const HostileCase kHostileCases[] = {
    {"intact", -1, 0, -1, true, 3},
    {"magic of the header", 0, 0x3253544B, -1, false, 0},
    {"header size 9", 4, 9, -1, false, 0},
    {"first record points at itself", 39, 11, -1, false, 0},
    {"second record points at the third (loop)", 91, 107, -1, false, 0},
    {"footer position past the end", 153, 1000, -1, false, 0},
    {"footer position high half", 157, 1, -1, false, 0},
    {"footer position inside the header", 153, 4, -1, false, 0},
    {"footer position inside the footer", 153, 150, -1, false, 0},
    {"footer position 0", 153, 0, -1, true, 0},
    {"InfoSize below 36 gives a nameless entry", 111, 20, -1, true, 3},
    {"InfoSize past the footer", 111, 1000, -1, false, 0},
    {"InfoSize runs into the next record", 67, 50, -1, false, 0},
    {"InfoSize 0xFFFFFFFF", 111, 0xFFFFFFFF, -1, false, 0},
    {"FileInfoSize 40", 161, 40, -1, false, 0},
    {"FileInfoSize 0", 161, 0, -1, false, 0},
    {"data longer than its slot", 19, 4, -1, false, 0},
    {"data size high half", 23, 0x80000000, -1, false, 0},
    {"data size past the stream", 19, 0xFFFFFFF0, -1, false, 0},
    {"truncated by one byte", -1, 0, 172, false, 0},
    {"truncated to the header", -1, 0, 8, true, 0},
    {"truncated inside the header", -1, 0, 7, false, 0},
    {"empty stream", -1, 0, 0, false, 0},
};

} // namespace

TEST(Container, LoadEndsCleanlyOnDamagedInput)
{
    // Each case patches a fresh copy of the bytes, so damage never carries over to the next case.
    for (const HostileCase &c : kHostileCases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = kThreeEntries;
        if (c.offset >= 0)
            qToLittleEndian(c.value, bytes.data() + c.offset);
        if (c.truncateTo >= 0)
            bytes.truncate(c.truncateTo);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TKTPFile reader(stream);
        EXPECT_EQ(reader.Load(), c.loads);
        EXPECT_EQ(reader.Count(), c.count);
        // Every entry that did load is extracted as well. The results are not checked; the test
        // only needs extraction to return.
        for (int i = 0; i < reader.Count(); ++i)
            Extract(reader, i);
    }
}

TEST(Container, NamelessEntryKeepsItsData)
{
    QByteArray bytes = kThreeEntries;
    // An InfoSize of 20 is below the 36 fixed bytes, so S loses its name, but its data and the
    // other entries still read.
    qToLittleEndian(quint32(20), bytes.data() + 111);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TKTPFile reader(stream);
    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(reader.FileNames(2), QString());
    EXPECT_EQ(Extract(reader, 2), "xy");
    EXPECT_EQ(Extract(reader, 0), "abc");
}

TEST(Container, Bzip2WrapperCodesAndChunking)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray text = TextOf(300000);
    QByteArray textCopy = text;
    QBuffer source(&textCopy);
    source.open(QIODevice::ReadOnly);

    TBZip2 bzip2;
    // Level 9 gives a stream starting with "BZh9", which the system's bzip2 must accept.
    bzip2.SetCompressBlockSize(bs9);
    ASSERT_EQ(bzip2.MemCompressToFile(source, dir.filePath("t.bz2")), TBZip2::bzrOK);
    QFile packedFile(dir.filePath("t.bz2"));
    ASSERT_TRUE(packedFile.open(QIODevice::ReadOnly));
    const QByteArray packed = packedFile.readAll();
    EXPECT_TRUE(packed.startsWith("BZh9"));
    EXPECT_EQ(SystemBunzip2(packed), text);

    // Chunk sizes from one byte up must all find the end of the stream.
    for (int bufferSize : {1, 7, 65536}) {
        bzip2.SetBufferSize(bufferSize);
        EXPECT_EQ(bzip2.BufferSize(), bufferSize);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        EXPECT_EQ(bzip2.FileDecompressToMem(dir.filePath("t.bz2"), out), TBZip2::bzrOK) << bufferSize;
        EXPECT_EQ(out.data(), text) << bufferSize;
    }
    // A buffer size of 0 falls back to 65536.
    bzip2.SetBufferSize(0);
    EXPECT_EQ(bzip2.BufferSize(), 65536);

    // Dropping the last 20 bytes leaves a stream without its end, which is reported as
    // bzrLibraryError.
    QByteArray cut = packed.left(packed.size() - 20);
    QBuffer cutSource(&cut);
    cutSource.open(QIODevice::ReadOnly);
    QBuffer partial;
    partial.open(QIODevice::ReadWrite);
    EXPECT_EQ(bzip2.MemDecompressToMem(cutSource, partial), TBZip2::bzrLibraryError);

    // A missing input gives bzrCannotOpen, and an output path in a missing folder gives
    // bzrCannotCreate.
    EXPECT_EQ(bzip2.FileCompressToFile(dir.filePath("missing"), dir.filePath("m.bz2")),
              TBZip2::bzrCannotOpen);
    EXPECT_EQ(bzip2.FileDecompressToFile(dir.filePath("t.bz2"), dir.filePath("no/such/t.txt")),
              TBZip2::bzrCannotCreate);
    // The decompressed file is compressed again into memory and must still decode to the original
    // text.
    EXPECT_EQ(bzip2.FileDecompressToFile(dir.filePath("t.bz2"), dir.filePath("t.txt")), TBZip2::bzrOK);
    QBuffer again;
    again.open(QIODevice::ReadWrite);
    EXPECT_EQ(bzip2.FileCompressToMem(dir.filePath("t.txt"), again), TBZip2::bzrOK);
    EXPECT_EQ(SystemBunzip2(again.data()), text);
}
