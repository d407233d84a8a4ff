#pragma once
// The upgrade archive: an 8-byte header, then entry records, each followed directly by its data.
// No index and no footer; readers scan the records from offset 8. Integers are little-endian.

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

using MAGICContainer = std::array<char, 4>;

inline constexpr MAGICContainer kKTAMagic = {'@', 'K', 'T', 'A'};
inline constexpr qint64 kTarHeaderSize = 8;
inline constexpr qint64 kTarRecordSize = 34; // fixed part of an entry record, before the name

struct TTarHeader {
    MAGICContainer MAGIC = kKTAMagic;
    quint32 HeaderLength = kTarHeaderSize;
};

// Outcome of the last open.
enum TStateType {
    stNormal,   // header valid; the map holds the entries
    stBadSize,  // shorter than the header
    stBadMAGIC, // does not start with "@KTA"
    stNoFile,   // cannot be opened
    stEmpty     // exactly the header
};

// Where one entry lives and what its record says.
struct TFileInfo {
    quint32 PositionL = 0; // position of the entry's record
    quint32 PositionH = 0;
    quint32 SizeL = 0; // data size
    quint32 SizeH = 0;
    quint32 Age = 0;     // MS-DOS date (high word) and time (low word), local time
    quint32 Attribs = 0; // Windows attribute bits

    qint64 Position() const { return qint64((quint64(PositionH) << 32) | PositionL); }
    quint64 Size() const { return (quint64(SizeH) << 32) | SizeL; }
};

struct TTarMapItem {
    QString Name;
    TFileInfo Info;
};

// MS-DOS time stamps (two-second resolution, years 1980..2107) and Windows attribute bits, as far as this
// platform has them: the read-only bit follows the owner's write permission, every file is "archive".
quint32 DosDateTimeFromQDateTime(const QDateTime &value);
QDateTime DosDateTimeToQDateTime(quint32 value); // invalid for a value that is no date
inline constexpr quint32 kFileAttributeReadOnly = 0x01;
inline constexpr quint32 kFileAttributeArchive = 0x20;

class TKorvinTar {
public:
    TKorvinTar() = default;
    TKorvinTar(const TKorvinTar &) = delete;
    TKorvinTar &operator=(const TKorvinTar &) = delete;

    // Creates (or truncates) the archive and writes its header; false when it cannot be created.
    bool CreateTarFile(const QString &FileName);
    // Opens the archive, sets State and, for stNormal, scans the entries into TarMap. True when opened.
    bool OpenTarFile(const QString &FileName, QIODevice::OpenMode Mode = QIODevice::ReadOnly);
    // Appends the file under AliasFileName with its size, attributes and modification time, copied in
    // 64 KiB chunks. False when the file cannot be opened (nothing added) or the archive write failed.
    bool AddFile(const QString &FileName, const QString &AliasFileName);
    // Appends the bytes under AliasFileName; false when the archive write failed.
    bool AddBuffer(const QByteArray &buffer, const QString &AliasFileName);
    // Extracts the entry (name looked up ignoring case) into a new file with the record's time and
    // attributes. 0, or -1 when the name is unknown, the record or its data does not fit in the archive,
    // or the file cannot be written.
    int GetFile(const QString &AliasFileName, const QString &FileName);
    int GetFileAt(int Index, const QString &FileName);
    // Reads at most BufferSize bytes of the entry's data into buffer; the count read, or -1 as GetFile.
    qint64 GetBuffer(const QString &AliasFileName, QByteArray &buffer, qint64 BufferSize);
    void CloseTarFile();

    // Index in TarMap of the first entry of that name, ignoring case; -1 when there is none.
    int IndexOf(const QString &AliasFileName) const;

    std::vector<TTarMapItem> TarMap; // entries in archive order
    TStateType State = stNoFile;
    TTarHeader TarHeader;

private:
    void Scan();
    bool AppendRecord(const QString &AliasFileName, quint64 size, quint32 attribs, quint32 age,
                      qint64 &recordPos);
    // Seeks to the entry's data after checking its record; the data size, or -1.
    qint64 SeekToData(int Index);

    QFile FileHandle;
};
