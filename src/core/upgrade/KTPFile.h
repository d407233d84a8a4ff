#pragma once
// The packed-file container with meaning for two flags: compressed entries are stored as bzip2 streams
// and unpacked on extraction; special entries are also listed in a second list.

#include "KTSFile.h"
#include "bzip2class.h"

#include <vector>

class TKTPFile : public TKTSFile {
public:
    explicit TKTPFile(QIODevice &IOStream);
    explicit TKTPFile(const QString &FileName, bool ReadOnly = false);

    // With the compressed flag, Source is compressed (from its first byte) into a temporary memory stream
    // and that is added; a failed compression adds nothing and gives false.
    bool AddStream(QIODevice &Source, const QString &AliasName, TDateTime DateTime, quint32 Flag) override;
    // A compressed entry is written decompressed; false when the stored stream is not a whole bzip2
    // stream (Destination then holds what was decompressed before the error).
    bool SaveStream(int Index, QIODevice &Destination) override;

    bool FileIsSpecial(int Index) const;
    int SpecialFileCount() const { return int(SpecialFileList.size()); }
    QString SpecialFileNames(int Index) const;       // empty when out of range
    TKTSFileInfo *SpecialFileInfos(int Index) const; // nullptr when out of range

    void Clear() override;

    TBZip2 &BZip2() { return FBZip2; }

protected:
    void RegisterFileInfo(std::unique_ptr<TKTSFileInfo> info) override;

private:
    TBZip2 FBZip2;
    std::vector<TKTSFileInfo *> SpecialFileList; // not owning; same objects as the entry list
};
