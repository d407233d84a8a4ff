#include "KTSFile.h"

#include "UCodePage.h"
#include "ULittleEndian.h"
#include "UDateTime.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnixEpochDays = 25569; // 1970-01-01 as a day count
constexpr double kSecondsPerDay = 86400;
constexpr qint64 kCopyChunk = 65536;

qint64 Join(quint32 low, quint32 high)
{
    return qint64((quint64(high) << 32) | low);
}

void Split(qint64 value, quint32 &low, quint32 &high)
{
    low = quint32(quint64(value) & 0xFFFFFFFFu);
    high = quint32(quint64(value) >> 32);
}

void PutId(QByteArray &out, const TKTSID &id)
{
    out.append(id.data(), qsizetype(id.size()));
}

TKTSID GetId(const QByteArray &in, qsizetype offset)
{
    return {in[offset], in[offset + 1], in[offset + 2], in[offset + 3]};
}

// A name ends at its first zero byte.
QByteArray UpToZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// Reads exactly size bytes at pos; false when the stream does not hold them.
bool ReadAt(QIODevice &stream, qint64 pos, qint64 size, QByteArray &out)
{
    if (pos < 0 || size < 0 || !stream.seek(pos))
        return false;
    out = stream.read(size);
    return out.size() == size;
}

// Copies up to size bytes from source's position to dest in chunks; returns the bytes copied, -1 when
// writing failed.
qint64 CopyBytes(QIODevice &source, QIODevice &dest, qint64 size)
{
    QByteArray chunk;
    qint64 copied = 0;
    while (copied < size) {
        chunk = source.read(std::min(kCopyChunk, size - copied));
        if (chunk.isEmpty())
            break;
        if (dest.write(chunk) != chunk.size())
            return -1;
        copied += chunk.size();
    }
    return copied;
}

QByteArray FooterBytes(const TKTSFileFooter &footer)
{
    QByteArray out;
    PutU32(out, footer.IsCRC);
    PutU32(out, footer.CRC);
    PutU32(out, footer.BFLPos);
    PutU32(out, footer.BFHPos);
    PutU32(out, footer.FileInfoSize);
    PutU32(out, footer.FooterSize);
    PutId(out, footer.KTSID);
    return out;
}

TKTSFileFooter ParseFooter(const QByteArray &in)
{
    TKTSFileFooter footer;
    footer.IsCRC = GetU32(in, 0);
    footer.CRC = GetU32(in, 4);
    footer.BFLPos = GetU32(in, 8);
    footer.BFHPos = GetU32(in, 12);
    footer.FileInfoSize = GetU32(in, 16);
    footer.FooterSize = GetU32(in, 20);
    footer.KTSID = GetId(in, 24);
    return footer;
}

TKTSFileInfoRec ParseInfoRec(const QByteArray &in)
{
    TKTSFileInfoRec rec;
    rec.KTSID = GetId(in, 0);
    rec.InfoSize = GetU32(in, 4);
    rec.LLength = GetU32(in, 8);
    rec.HLength = GetU32(in, 12);
    rec.Flags = GetU32(in, 16);
    rec.LAge = GetU32(in, 20);
    rec.HAge = GetU32(in, 24);
    rec.BFLPos = GetU32(in, 28);
    rec.BFHPos = GetU32(in, 32);
    return rec;
}

// Modification time of a file as the platform keeps it for these entries: local, whole even seconds.
TDateTime FileAgeOf(const QFileInfo &info)
{
    QDateTime modified = info.lastModified();
    const QTime time = modified.time();
    modified.setTime(QTime(time.hour(), time.minute(), time.second() & ~1));
    return FromQDateTime(modified);
}

} // namespace

qint64 KTSAgeFromDateTime(TDateTime value)
{
    // nearbyint rounds halves to even in the default rounding mode. Values no time stamp can hold are
    // clamped rather than converted out of range.
    const double seconds = std::nearbyint((value - kUnixEpochDays) * kSecondsPerDay);
    if (std::isnan(seconds))
        return 0;
    constexpr double kLimit = 9.2e18;
    return qint64(std::clamp(seconds, -kLimit, kLimit));
}

TDateTime KTSAgeToDateTime(qint64 age)
{
    return double(age) / kSecondsPerDay + kUnixEpochDays;
}

// --- TKTSFileInfo ---

QString TKTSFileInfo::FileName() const
{
    return FromAnsi(fName);
}

void TKTSFileInfo::SetFileName(const QString &value)
{
    fName = ToAnsi(value);
    // A name stops at its first zero byte when read back.
    fName = UpToZero(fName);
    fInfo.InfoSize = quint32(kKTSInfoRecSize + fName.size() + 1);
}

qint64 TKTSFileInfo::PreviousFooterPos() const
{
    return Join(fInfo.BFLPos, fInfo.BFHPos);
}

void TKTSFileInfo::SetPreviousFooterPos(qint64 value)
{
    Split(value, fInfo.BFLPos, fInfo.BFHPos);
}

qint64 TKTSFileInfo::FileSize() const
{
    return Join(fInfo.LLength, fInfo.HLength);
}

void TKTSFileInfo::SetFileSize(qint64 value)
{
    Split(value, fInfo.LLength, fInfo.HLength);
}

TDateTime TKTSFileInfo::FileDateTime() const
{
    return KTSAgeToDateTime(Join(fInfo.LAge, fInfo.HAge));
}

void TKTSFileInfo::SetFileDateTime(TDateTime value)
{
    Split(KTSAgeFromDateTime(value), fInfo.LAge, fInfo.HAge);
}

QByteArray TKTSFileInfo::ToBytes() const
{
    QByteArray out;
    PutId(out, fInfo.KTSID);
    PutU32(out, fInfo.InfoSize);
    PutU32(out, fInfo.LLength);
    PutU32(out, fInfo.HLength);
    PutU32(out, fInfo.Flags);
    PutU32(out, fInfo.LAge);
    PutU32(out, fInfo.HAge);
    PutU32(out, fInfo.BFLPos);
    PutU32(out, fInfo.BFHPos);
    out.append(fName);
    out.append('\0');
    return out;
}

// --- TKTSFile ---

TKTSFile::TKTSFile(QIODevice &IOStream) : KTSStream(&IOStream) {}

TKTSFile::TKTSFile(const QString &FileName, bool ReadOnly)
{
    auto file = std::make_unique<QFile>(FileName);
    const bool readOnly = ReadOnly && file->exists();
    // A file that cannot be opened leaves a closed stream: loading then fails and writing writes nothing.
    (void)file->open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    KTSStream = file.get();
    fOwnedStream = std::move(file);
}

TKTSFile::~TKTSFile() = default;

void TKTSFile::CreateKTS()
{
    FHeader = TKTSFileHeader();
    FFooter = TKTSFileFooter();
    QByteArray bytes;
    PutId(bytes, FHeader.KTSID);
    PutU32(bytes, FHeader.HeaderSize);
    KTSStream->write(bytes);
}

bool TKTSFile::AddStream(QIODevice &Source, const QString &AliasName, TDateTime DateTime, quint32 Flag)
{
    auto info = std::make_unique<TKTSFileInfo>();
    info->SetPreviousFooterPos(Join(FFooter.BFLPos, FFooter.BFHPos));
    info->SetFileName(AliasName);
    info->SetFileDateTime(DateTime);
    info->SetFileFlag(Flag);
    const qint64 size = Source.size();
    if (!Source.isSequential() && !Source.seek(0))
        return false;
    const qint64 copied = CopyBytes(Source, *KTSStream, size);
    if (copied < 0)
        return false;
    info->SetFileSize(copied);
    const qint64 infoPos = KTSStream->pos();
    if (KTSStream->write(info->ToBytes()) != info->FileInfoSize() + 1)
        return false;
    Split(infoPos, FFooter.BFLPos, FFooter.BFHPos);
    RegisterFileInfo(std::move(info));
    return copied == size;
}

bool TKTSFile::AddFile(const QString &FileName, const QString &AliasName, quint32 Flag)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return AddStream(file, AliasName, FileAgeOf(QFileInfo(file)), Flag);
}

void TKTSFile::CloseKTS()
{
    if (KTSStream->seek(KTSStream->size()))
        KTSStream->write(FooterBytes(FFooter));
}

bool TKTSFile::Load()
{
    Clear();
    QByteArray bytes;
    if (!ReadAt(*KTSStream, 0, kKTSHeaderSize, bytes))
        return false;
    FHeader.KTSID = GetId(bytes, 0);
    FHeader.HeaderSize = GetU32(bytes, 4);
    if (FHeader.KTSID != kKTSID || FHeader.HeaderSize != kKTSHeaderSize)
        return false;
    // A stream too short for a footer holds no entries.
    if (!ReadAt(*KTSStream, KTSStream->size() - kKTSFooterSize, kKTSFooterSize, bytes))
        return true;
    FFooter = ParseFooter(bytes);
    const qint64 lastInfoPos = Join(FFooter.BFLPos, FFooter.BFHPos);
    if (lastInfoPos == 0)
        return true;
    if (FFooter.FileInfoSize != kKTSInfoRecSize || !LoadChain(lastInfoPos) || !DataRangesFit()) {
        Clear();
        return false;
    }
    return true;
}

// Walks the chain from the last info record back to the first. Every record must lie between the header
// and the footer, and each previous one strictly before the one that names it, so the walk ends.
bool TKTSFile::LoadChain(qint64 lastInfoPos)
{
    qint64 limit = KTSStream->size() - kKTSFooterSize; // the record read next must end at or before this
    qint64 pos = lastInfoPos;
    QByteArray bytes;
    std::vector<std::unique_ptr<TKTSFileInfo>> found; // last entry first
    while (pos > 0) {
        if (pos < kKTSHeaderSize || pos > limit - kKTSInfoRecSize ||
            !ReadAt(*KTSStream, pos, kKTSInfoRecSize, bytes))
            return false;
        auto info = std::make_unique<TKTSFileInfo>();
        info->fInfo = ParseInfoRec(bytes);
        // A record too small to hold a name yields an entry without one.
        if (info->fInfo.InfoSize > kKTSInfoRecSize) {
            const qint64 nameSize = qint64(info->fInfo.InfoSize) - kKTSInfoRecSize;
            if (nameSize > limit - pos - kKTSInfoRecSize ||
                !ReadAt(*KTSStream, pos + kKTSInfoRecSize, nameSize, bytes))
                return false;
            info->fName = UpToZero(bytes);
        }
        limit = pos;
        pos = info->PreviousFooterPos();
        found.push_back(std::move(info));
    }
    if (pos != 0)
        return false;
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        RegisterFileInfo(std::move(*it));
    return true;
}

// Every entry's data must lie between where it starts and its own info record, so that extraction reads
// only what belongs to the entry.
bool TKTSFile::DataRangesFit() const
{
    qint64 infoPos = Join(FFooter.BFLPos, FFooter.BFHPos);
    for (int i = Count() - 1; i >= 0; --i) {
        const qint64 start = DataPosition(i);
        const qint64 size = FileInfoList[size_t(i)]->FileSize();
        if (start > infoPos || size < 0 || size > infoPos - start)
            return false;
        infoPos = FileInfoList[size_t(i)]->PreviousFooterPos();
    }
    return true;
}

QString TKTSFile::FileNames(int Index) const
{
    const TKTSFileInfo *info = FileInfos(Index);
    return info ? info->FileName() : QString();
}

TKTSFileInfo *TKTSFile::FileInfos(int Index) const
{
    return Index >= 0 && Index < Count() ? FileInfoList[size_t(Index)].get() : nullptr;
}

int TKTSFile::FileIndex(const QString &FileName) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (FileInfoList[size_t(i)]->FileName() == FileName)
            return i;
    }
    return -1;
}

qint64 TKTSFile::DataPosition(int Index) const
{
    if (Index <= 0)
        return kKTSHeaderSize;
    const TKTSFileInfo &previous = *FileInfoList[size_t(Index - 1)];
    return FileInfoList[size_t(Index)]->PreviousFooterPos() + previous.FileInfoSize() + 1;
}

bool TKTSFile::SaveStream(int Index, QIODevice &Destination)
{
    const TKTSFileInfo *info = FileInfos(Index);
    if (!info)
        return false;
    const qint64 size = info->FileSize();
    if (size == 0)
        return true;
    if (!KTSStream->seek(DataPosition(Index)))
        return false;
    return CopyBytes(*KTSStream, Destination, size) == size;
}

bool TKTSFile::SaveFile(int Index, const QString &FileName)
{
    QFile::remove(FileName);
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return SaveStream(Index, file);
}

bool TKTSFile::WriteToFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !KTSStream->seek(0))
        return false;
    const qint64 size = KTSStream->size();
    return CopyBytes(*KTSStream, file, size) == size;
}

void TKTSFile::Clear()
{
    FileInfoList.clear();
    FHeader = TKTSFileHeader();
    FFooter = TKTSFileFooter();
}

void TKTSFile::RegisterFileInfo(std::unique_ptr<TKTSFileInfo> info)
{
    FileInfoList.push_back(std::move(info));
}
