#pragma once
// The packed-file container: a header, then per entry its data followed by an info record, then a footer.
// Info records are chained backwards and the footer points at the last one, so a reader finds every entry
// from the end. All integers are little-endian; 64-bit values are stored as low and high 32-bit halves.
// Streams are QIODevice objects; sizes and positions are 64-bit.

#include "UTypes.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

using TKTSID = std::array<char, 4>;

inline constexpr TKTSID kKTSID = {'K', 'T', 'S', '1'};
inline constexpr qint64 kKTSHeaderSize = 8;
inline constexpr qint64 kKTSInfoRecSize = 36; // fixed part of an info record, before the name
inline constexpr qint64 kKTSFooterSize = 28;

// Entry flags; other bits are stored and returned unchanged.
inline constexpr quint32 kKTSFlagCompressed = 1; // the stored data is a bzip2 stream of the content
inline constexpr quint32 kKTSFlagSpecial = 2;    // listed in the special-file list as well

struct TKTSFileHeader {
    TKTSID KTSID = kKTSID;
    quint32 HeaderSize = kKTSHeaderSize;
};

struct TKTSFileInfoRec {
    TKTSID KTSID = kKTSID;
    quint32 InfoSize = kKTSInfoRecSize + 1; // whole record: fixed part + name bytes + terminator
    quint32 LLength = 0;                    // stored data length
    quint32 HLength = 0;
    quint32 Flags = 0;
    quint32 LAge = 0; // time stamp
    quint32 HAge = 0;
    quint32 BFLPos = 0; // position of the previous entry's info record, 0 for the first entry
    quint32 BFHPos = 0;
};

struct TKTSFileFooter {
    quint32 IsCRC = 0; // no checksum is ever computed or checked
    quint32 CRC = 0;
    quint32 BFLPos = 0; // position of the last info record, 0 without entries
    quint32 BFHPos = 0;
    quint32 FileInfoSize = kKTSInfoRecSize;
    quint32 FooterSize = kKTSFooterSize;
    TKTSID KTSID = kKTSID;
};

// Time stamp of an entry: signed seconds since 1970-01-01 in local time, rounded half to even.
qint64 KTSAgeFromDateTime(TDateTime value);
TDateTime KTSAgeToDateTime(qint64 age);

// One entry's info record with its name (single-byte code page, held without the terminator).
class TKTSFileInfo {
public:
    TKTSFileInfo() = default;

    QString FileName() const;
    void SetFileName(const QString &value); // also sets InfoSize
    QByteArray FileNameBytes() const { return fName; }
    qint64 PreviousFooterPos() const;
    void SetPreviousFooterPos(qint64 value);
    qint64 FileSize() const; // stored (possibly compressed) length
    void SetFileSize(qint64 value);
    int FileInfoSize() const { return int(kKTSInfoRecSize + fName.size()); }
    TDateTime FileDateTime() const;
    void SetFileDateTime(TDateTime value);
    quint32 FileFlag() const { return fInfo.Flags; }
    void SetFileFlag(quint32 value) { fInfo.Flags = value; }

    const TKTSFileInfoRec &Info() const { return fInfo; }
    // The record as stored: 36 fixed bytes, the name, one zero byte.
    QByteArray ToBytes() const;

private:
    friend class TKTSFile;
    TKTSFileInfoRec fInfo;
    QByteArray fName;
};

class TKTSFile {
public:
    // Works on the given stream without owning it.
    explicit TKTSFile(QIODevice &IOStream);
    // Opens (or creates) the file and owns it: read-only when ReadOnly and the file exists, else read/write.
    explicit TKTSFile(const QString &FileName, bool ReadOnly = false);
    virtual ~TKTSFile();
    TKTSFile(const TKTSFile &) = delete;
    TKTSFile &operator=(const TKTSFile &) = delete;

    // Starts writing: resets header and footer and writes the 8 header bytes at the stream's position.
    void CreateKTS();
    // Appends one entry: Source's bytes from its start, then the info record. False when Source gave fewer
    // bytes than its size or the container could not be written; the record then states the bytes really
    // copied, so the container stays readable.
    virtual bool AddStream(QIODevice &Source, const QString &AliasName, TDateTime DateTime, quint32 Flag);
    // Adds a file under AliasName with its modification time (local, two-second resolution).
    // A missing or unreadable file adds nothing and gives false.
    bool AddFile(const QString &FileName, const QString &AliasName, quint32 Flag);
    // Appends the footer; a container being written is complete only after this.
    void CloseKTS();

    // Reads header, footer and the chain of info records. False for a bad header, or for a chain that does
    // not describe a well-formed container (loop, position outside the stream, record sizes that do not
    // fit, data ranges that overlap); the list is then empty. Never reads outside the stream.
    bool Load();

    int Count() const { return int(FileInfoList.size()); }
    QString FileNames(int Index) const;       // empty when out of range
    TKTSFileInfo *FileInfos(int Index) const; // nullptr when out of range
    qint64 Size() const { return KTSStream->size(); }
    int FileIndex(const QString &FileName) const; // last exact (case-sensitive) match, or -1

    // Writes the entry's stored bytes into Destination at its position; out of range does nothing.
    // True when the whole entry was written.
    virtual bool SaveStream(int Index, QIODevice &Destination);
    // Replaces the file by the entry (through SaveStream); failures give false and are otherwise silent.
    bool SaveFile(int Index, const QString &FileName);
    // Copies the whole container stream into a new file; false on failure.
    bool WriteToFile(const QString &FileName);

    // Empties the list and resets header and footer without writing; the stream is untouched.
    virtual void Clear();

    const TKTSFileHeader &Header() const { return FHeader; }
    const TKTSFileFooter &Footer() const { return FFooter; }

protected:
    // Registers a new entry at the end of the list (loading registers them in container order).
    virtual void RegisterFileInfo(std::unique_ptr<TKTSFileInfo> info);
    // Where the entry's stored bytes begin.
    qint64 DataPosition(int Index) const;
    QIODevice &Stream() const { return *KTSStream; }

private:
    bool LoadChain(qint64 lastInfoPos);
    bool DataRangesFit() const;

    std::unique_ptr<QIODevice> fOwnedStream; // set when the container owns its stream
    QIODevice *KTSStream = nullptr;
    TKTSFileHeader FHeader;
    TKTSFileFooter FFooter;
    std::vector<std::unique_ptr<TKTSFileInfo>> FileInfoList;
};
