/*
 * Reads and writes a flat archive: an 8-byte header (magic, header length), then for each entry a
 * record (fixed part, name, zero byte) followed directly by its data. Opening checks the header
 * and sets State, and Scan lists the records in TarMap. Adding appends a record and its data at
 * the end of the file and adds a map item. Extraction finds an item, re-reads and re-checks its
 * record on disk through SeekToData, then copies the data. Time stamps are packed DOS date and
 * time values, and only the read-only attribute is applied on extraction.
 */
#include "KorvinTar.h"

#include "UCodePage.h"
#include "ULittleEndian.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint64 kCopyChunk = 65536;

bool HasMagic(const QByteArray &bytes)
{
    // The length check comes first so that a short read is never compared past its end.
    return bytes.size() >= 4 && std::equal(kKTAMagic.begin(), kKTAMagic.end(), bytes.constData());
}

// The entry record: magic, record size, 10 reserved bytes, data size, attributes, time stamp, name, 0.
QByteArray RecordBytes(const QByteArray &name, quint64 size, quint32 attribs, quint32 age)
{
    // The layout puts the data size at offsets 18 (low) and 22 (high), attributes at 26 and the
    // time stamp at 30; Scan, SeekToData and AddFile's size patch rely on these offsets.
    QByteArray out(kKTAMagic.data(), 4);
    PutU32(out, quint32(kTarRecordSize + name.size() + 1));
    out.append(10, '\0');
    PutU32(out, quint32(size & 0xFFFFFFFFu));
    PutU32(out, quint32(size >> 32));
    PutU32(out, attribs);
    PutU32(out, age);
    out.append(name);
    out.append('\0');
    return out;
}

quint32 AttributesOf(const QFileInfo &info)
{
    // The archive bit is always set; read-only is added when the current user cannot write the
    // file.
    return kFileAttributeArchive | (info.isWritable() ? 0 : kFileAttributeReadOnly);
}

void ApplyAttributes(const QString &path, quint32 attribs)
{
    // Only the read-only bit has an effect, and it clears every write permission.
    if (attribs & kFileAttributeReadOnly) {
        QFile::setPermissions(path, QFile::permissions(path) & ~(QFile::WriteOwner | QFile::WriteUser |
                                                                 QFile::WriteGroup | QFile::WriteOther));
    }
}

// Copies size bytes from source's position to dest in chunks; false when either side fails.
bool CopyBytes(QIODevice &source, QIODevice &dest, qint64 size)
{
    while (size > 0) {
        const QByteArray chunk = source.read(std::min(kCopyChunk, size));
        // An empty chunk means the source ended before size bytes were copied, which counts as
        // failure.
        if (chunk.isEmpty() || dest.write(chunk) != chunk.size())
            return false;
        size -= chunk.size();
    }
    return true;
}

} // namespace

quint32 DosDateTimeFromQDateTime(const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    if (!value.isValid() || date.year() < 1980)
        return (1 << 5 | 1) << 16; // 1980-01-01 00:00, the earliest the format holds
    if (date.year() > 2107)
        return quint32((127 << 9 | 12 << 5 | 31) << 16 | (23 << 11 | 59 << 5 | 29));
    // The year is stored as an offset from 1980 in 7 bits and the seconds are halved, so 10:30:45
    // packs as 10<<11 | 30<<5 | 22 = 21462 and reads back as 10:30:44.
    const quint32 dosDate = quint32((date.year() - 1980) << 9 | date.month() << 5 | date.day());
    const quint32 dosTime = quint32(time.hour() << 11 | time.minute() << 5 | time.second() / 2);
    return dosDate << 16 | dosTime;
}

QDateTime DosDateTimeToQDateTime(quint32 value)
{
    const quint32 dosDate = value >> 16;
    const quint32 dosTime = value & 0xFFFF;
    // A field out of range, such as month 0 in the value 0 that AddBuffer stores, gives an invalid
    // date, so GetFileAt leaves the file's time alone.
    const QDate date(int(1980 + (dosDate >> 9)), int((dosDate >> 5) & 15), int(dosDate & 31));
    const QTime time(int(dosTime >> 11), int((dosTime >> 5) & 63), int((dosTime & 31) * 2));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

bool TKorvinTar::CreateTarFile(const QString &FileName)
{
    CloseTarFile();
    FileHandle.setFileName(FileName);
    // Truncate empties an existing file, and read/write access lets the same handle be read later.
    if (!FileHandle.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    TarHeader = TTarHeader();
    QByteArray header(TarHeader.MAGIC.data(), 4);
    PutU32(header, TarHeader.HeaderLength);
    State = stEmpty;
    return FileHandle.write(header) == header.size();
}

bool TKorvinTar::OpenTarFile(const QString &FileName, QIODevice::OpenMode Mode)
{
    CloseTarFile();
    FileHandle.setFileName(FileName);
    // Any file that opens returns true, even when State ends up stBadSize or stBadMAGIC, so
    // callers must check State. Only stNormal leads to a scan.
    State = stNormal;
    if (!FileHandle.open(Mode)) {
        State = stNoFile;
        return false;
    }
    if (FileHandle.size() < kTarHeaderSize) {
        State = stBadSize;
        return true;
    }
    if (FileHandle.size() == kTarHeaderSize)
        State = stEmpty;
    const QByteArray header = FileHandle.read(kTarHeaderSize);
    if (!HasMagic(header)) {
        State = stBadMAGIC;
        return true;
    }
    TarHeader.HeaderLength = GetU32(header, 4);
    if (State == stNormal)
        Scan();
    return true;
}

// Reads records from offset 8 on. Each step moves forward by at least a record's fixed size, and the scan
// stops at the first block that is short, lacks the magic, or whose record or data runs past the end.
void TKorvinTar::Scan()
{
    const qint64 fileSize = FileHandle.size();
    qint64 pos = kTarHeaderSize;
    while (fileSize - pos >= kTarRecordSize && FileHandle.seek(pos)) {
        const QByteArray fixed = FileHandle.read(kTarRecordSize);
        // A short read yields 0, which fails the size check below.
        const qint64 recordSize = fixed.size() == kTarRecordSize ? GetU32(fixed, 4) : 0;
        // Requiring at least the fixed size makes every step advance, and the upper bound keeps
        // the name read inside the file.
        if (!HasMagic(fixed) || recordSize < kTarRecordSize || recordSize > fileSize - pos)
            return;
        QByteArray name = FileHandle.read(recordSize - kTarRecordSize);
        if (const qsizetype zero = name.indexOf('\0'); zero >= 0)
            name.truncate(zero);
        TTarMapItem item{FromAnsi(name), {}};
        item.Info.PositionL = quint32(quint64(pos) & 0xFFFFFFFFu);
        item.Info.PositionH = quint32(quint64(pos) >> 32);
        item.Info.SizeL = GetU32(fixed, 18);
        item.Info.SizeH = GetU32(fixed, 22);
        item.Info.Attribs = GetU32(fixed, 26);
        item.Info.Age = GetU32(fixed, 30);
        const quint64 dataSize = item.Info.Size();
        TarMap.push_back(std::move(item));
        // This subtraction cannot go negative because recordSize was checked against the remaining
        // size. For example, with a file of 100 bytes, pos 8 and a 40-byte record, 52 bytes
        // remain; a data size of 60 lists the entry and ends the scan.
        if (dataSize > quint64(fileSize - pos - recordSize))
            return; // the entry is listed, and fails when extracted
        pos += recordSize + qint64(dataSize);
    }
}

bool TKorvinTar::AppendRecord(const QString &AliasFileName, quint64 size, quint32 attribs, quint32 age,
                              qint64 &recordPos)
{
    // Records always go at the end of the file, whatever the handle's current position.
    recordPos = FileHandle.size();
    const QByteArray record = RecordBytes(ToAnsi(AliasFileName), size, attribs, age);
    return FileHandle.seek(recordPos) && FileHandle.write(record) == record.size();
}

bool TKorvinTar::AddFile(const QString &FileName, const QString &AliasFileName)
{
    QFile source(FileName);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo info(source);
    const qint64 size = source.size();
    qint64 recordPos = 0;
    if (!AppendRecord(AliasFileName, quint64(size), AttributesOf(info),
                      DosDateTimeFromQDateTime(info.lastModified()), recordPos))
        return false;
    // The bytes written are measured from the handle's position, so a partial copy is counted
    // exactly.
    const qint64 dataPos = FileHandle.pos();
    const bool copied = CopyBytes(source, FileHandle, size);
    const qint64 written = FileHandle.pos() - dataPos;
    if (!copied) {
        // Keep the archive readable: the record states what really follows it.
        QByteArray sizeBytes;
        PutU32(sizeBytes, quint32(quint64(written) & 0xFFFFFFFFu));
        PutU32(sizeBytes, quint32(quint64(written) >> 32));
        // Rewrites only the two size fields at offset 18 with the count actually written.
        if (FileHandle.seek(recordPos + 18))
            FileHandle.write(sizeBytes);
    }
    // The item is added even after a failed copy, with the same size as the patched record.
    TTarMapItem item{AliasFileName, {}};
    item.Info.PositionL = quint32(quint64(recordPos) & 0xFFFFFFFFu);
    item.Info.PositionH = quint32(quint64(recordPos) >> 32);
    item.Info.SizeL = quint32(quint64(written) & 0xFFFFFFFFu);
    item.Info.SizeH = quint32(quint64(written) >> 32);
    item.Info.Attribs = AttributesOf(info);
    item.Info.Age = DosDateTimeFromQDateTime(info.lastModified());
    TarMap.push_back(item);
    return copied;
}

bool TKorvinTar::AddBuffer(const QByteArray &buffer, const QString &AliasFileName)
{
    qint64 recordPos = 0;
    if (!AppendRecord(AliasFileName, quint64(buffer.size()), 0, 0, recordPos) ||
        FileHandle.write(buffer) != buffer.size())
        return false;
    TTarMapItem item{AliasFileName, {}};
    item.Info.PositionL = quint32(quint64(recordPos) & 0xFFFFFFFFu);
    item.Info.PositionH = quint32(quint64(recordPos) >> 32);
    // A buffer entry stores attributes and time stamp as 0.
    item.Info.SizeL = quint32(buffer.size());
    TarMap.push_back(item);
    return true;
}

int TKorvinTar::IndexOf(const QString &AliasFileName) const
{
    for (size_t i = 0; i < TarMap.size(); ++i) {
        // Returns the first case-insensitive match, so a later entry with the same name is never
        // found here.
        if (TarMap[i].Name.compare(AliasFileName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

qint64 TKorvinTar::SeekToData(int Index)
{
    // Returns the data size and leaves the handle at the first data byte; -1 for a bad index,
    // including IndexOf's -1.
    if (Index < 0 || size_t(Index) >= TarMap.size())
        return -1;
    const qint64 pos = TarMap[size_t(Index)].Info.Position();
    const qint64 fileSize = FileHandle.size();
    if (!FileHandle.seek(pos))
        return -1;
    // The record is re-read from disk rather than taken from TarMap, and checked again, so the
    // copy can never run past the end of the file.
    const QByteArray fixed = FileHandle.read(kTarRecordSize);
    if (fixed.size() != kTarRecordSize || !HasMagic(fixed))
        return -1;
    const qint64 recordSize = GetU32(fixed, 4);
    const quint64 dataSize = (quint64(GetU32(fixed, 22)) << 32) | GetU32(fixed, 18);
    if (recordSize < kTarRecordSize || recordSize > fileSize - pos ||
        dataSize > quint64(fileSize - pos - recordSize))
        return -1;
    return FileHandle.seek(pos + recordSize) ? qint64(dataSize) : -1;
}

int TKorvinTar::GetFile(const QString &AliasFileName, const QString &FileName)
{
    return GetFileAt(IndexOf(AliasFileName), FileName);
}

int TKorvinTar::GetFileAt(int Index, const QString &FileName)
{
    const qint64 size = SeekToData(Index);
    if (size < 0)
        return -1;
    QFile target(FileName);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || !CopyBytes(FileHandle, target, size))
        return -1;
    const TFileInfo &info = TarMap[size_t(Index)].Info;
    target.flush(); // written data must not move the time set below
    if (const QDateTime time = DosDateTimeToQDateTime(info.Age); time.isValid())
        target.setFileTime(time, QFileDevice::FileModificationTime);
    target.close();
    // Applied last, after the data and the time are written and the file is closed.
    ApplyAttributes(FileName, info.Attribs);
    return 0;
}

qint64 TKorvinTar::GetBuffer(const QString &AliasFileName, QByteArray &buffer, qint64 BufferSize)
{
    const qint64 size = SeekToData(IndexOf(AliasFileName));
    if (size < 0)
        return -1;
    // Reads at most the entry's size; a negative BufferSize reads nothing. With a 500-byte entry
    // and a BufferSize of 200, 200 bytes are read.
    buffer = FileHandle.read(std::min(size, std::max<qint64>(BufferSize, 0)));
    return buffer.size();
}

void TKorvinTar::CloseTarFile()
{
    // Closes the file and empties the map; State is left as it was.
    FileHandle.close();
    TarMap.clear();
}
