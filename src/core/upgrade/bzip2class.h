#pragma once
// A small wrapper over libbz2's stream interface: one complete bzip2 stream in, one out, in chunks.

#include <QIODevice>
#include <QString>

// Compression block size in units of 100 000 bytes.
enum TBlockSize100k { bs1 = 1, bs2, bs3, bs4, bs5, bs6, bs7, bs8, bs9 };

// Outcome of one streaming run, for callers that report with their own result codes.
enum class TBZip2Outcome { Ok, OutOfMemory, LibraryError, ReadError, WriteError, FinishError };

// Compresses source from its position to its end into dest as one bzip2 stream (work factor 30),
// reading chunkSize bytes at a time.
TBZip2Outcome BZip2CompressStream(QIODevice &source, QIODevice &dest, int blockSize100k, int chunkSize);
// Decompresses the one bzip2 stream that starts at source's position into dest, chunkSize bytes at a time;
// input that ends before the stream does is a LibraryError.
TBZip2Outcome BZip2DecompressStream(QIODevice &source, QIODevice &dest, int chunkSize);

class TBZip2 {
public:
    // Result codes of every operation; none of them throws.
    static constexpr int bzrOK = 0;
    static constexpr int bzrOutOfMemory = -1;
    static constexpr int bzrLibraryError = 254; // the bzip2 layer reported an error (also a truncated stream)
    static constexpr int bzrCannotCreate = 252;
    static constexpr int bzrCannotOpen = 251;
    static constexpr int bzrStreamError = 250; // reading or writing a stream failed
    static constexpr int bzrOtherError = 247;

    TBZip2() = default;

    int BufferSize() const { return FBufferSize; }
    // Ignored while a decompression holds the buffer; values below 1 are ignored too.
    void SetBufferSize(int value);
    TBlockSize100k CompressBlockSize() const { return FCompressBlockSize; }
    void SetCompressBlockSize(TBlockSize100k value) { FCompressBlockSize = value; }

    // Compresses all of Source, from its first byte, into Dest at Dest's position as one bzip2 stream
    // (work factor 30, no diagnostics), BufferSize bytes at a time.
    int MemCompressToMem(QIODevice &Source, QIODevice &Dest);
    // Decompresses the bzip2 stream that starts at Source's position into Dest at Dest's position, reading
    // BufferSize bytes at a time. Output goes straight to Dest, so memory stays flat in the data size.
    // After a failure Dest holds what was decompressed before it.
    int MemDecompressToMem(QIODevice &Source, QIODevice &Dest);

    // The same with a named file on one or both sides; input files are opened read-only, outputs created.
    int FileCompressToFile(const QString &Source, const QString &Dest);
    int FileDecompressToFile(const QString &Source, const QString &Dest);
    int MemCompressToFile(QIODevice &Source, const QString &Dest);
    int MemDecompressToFile(QIODevice &Source, const QString &Dest);
    int FileCompressToMem(const QString &Source, QIODevice &Dest);
    int FileDecompressToMem(const QString &Source, QIODevice &Dest);

private:
    int FBufferSize = 65536;
    TBlockSize100k FCompressBlockSize = bs1;
    bool fDecompressing = false; // the read buffer is held
};
