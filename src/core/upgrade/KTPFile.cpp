/*
 * Adds an in-memory bzip2 stage to the base container for entries flagged compressed, and keeps a
 * second list of entries flagged special. AddStream compresses the source into a QBuffer and hands
 * that buffer to the base, so the recorded size is the compressed length. SaveStream has the base
 * copy the stored bytes into a QBuffer, then decompresses them into the destination.
 * SpecialFileList holds raw pointers to entries the base owns; it is filled by the
 * RegisterFileInfo override and emptied by Clear.
 */
#include "KTPFile.h"

#include <QBuffer>

#include <algorithm>

TKTPFile::TKTPFile(QIODevice &IOStream) : TKTSFile(IOStream) {}

TKTPFile::TKTPFile(const QString &FileName, bool ReadOnly) : TKTSFile(FileName, ReadOnly) {}

bool TKTPFile::AddStream(QIODevice &Source, const QString &AliasName, TDateTime DateTime, quint32 Flag)
{
    if (!(Flag & kKTSFlagCompressed))
        return TKTSFile::AddStream(Source, AliasName, DateTime, Flag);
    QBuffer packed;
    packed.open(QIODevice::ReadWrite);
    if (FBZip2.MemCompressToMem(Source, packed) != TBZip2::bzrOK)
        return false;
    // No rewind is needed here: the base seeks a non-sequential source such as this QBuffer back
    // to 0 before copying.
    return TKTSFile::AddStream(packed, AliasName, DateTime, Flag);
}

bool TKTPFile::SaveStream(int Index, QIODevice &Destination)
{
    const TKTSFileInfo *info = FileInfos(Index);
    if (!info || !(info->FileFlag() & kKTSFlagCompressed))
        return TKTSFile::SaveStream(Index, Destination);
    QBuffer packed;
    packed.open(QIODevice::ReadWrite);
    // The base copy leaves the buffer positioned after the last stored byte, so it is rewound
    // before decompression reads it.
    if (!TKTSFile::SaveStream(Index, packed) || !packed.seek(0))
        return false;
    return FBZip2.MemDecompressToMem(packed, Destination) == TBZip2::bzrOK;
}

bool TKTPFile::FileIsSpecial(int Index) const
{
    const TKTSFileInfo *info = FileInfos(Index);
    return info && std::find(SpecialFileList.begin(), SpecialFileList.end(), info) != SpecialFileList.end();
}

QString TKTPFile::SpecialFileNames(int Index) const
{
    const TKTSFileInfo *info = SpecialFileInfos(Index);
    return info ? info->FileName() : QString();
}

TKTSFileInfo *TKTPFile::SpecialFileInfos(int Index) const
{
    return Index >= 0 && Index < SpecialFileCount() ? SpecialFileList[size_t(Index)] : nullptr;
}

void TKTPFile::Clear()
{
    // Emptied before the base destroys the entries, so no pointer in it outlives its object.
    SpecialFileList.clear();
    TKTSFile::Clear();
}

void TKTPFile::RegisterFileInfo(std::unique_ptr<TKTSFileInfo> info)
{
    // The raw pointer is taken before the move empties info; the object stays alive because the
    // base list now owns it.
    TKTSFileInfo *entry = info.get();
    TKTSFile::RegisterFileInfo(std::move(info));
    if (entry->FileFlag() & kKTSFlagSpecial)
        SpecialFileList.push_back(entry);
}
