/*
 * Moves data through libbz2's stream interface in fixed-size chunks. The free functions start the
 * library's stream state, feed it what they read from one QIODevice and write every output chunk
 * to another, reporting a TBZip2Outcome. TBZip2 opens any named files, turns the outcome into its
 * int codes through CodeOf, and runs each operation inside Guarded so that an exception becomes a
 * code. Compression always restarts at the source's first byte; decompression starts wherever the
 * source stands.
 */
#include "bzip2class.h"

#include <QFile>

#include <bzlib.h>

#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kWorkFactor = 30;

bool WriteAll(QIODevice &dest, const char *data, qint64 size)
{
    // An empty chunk counts as written without calling write at all.
    return size == 0 || dest.write(data, size) == size;
}

// Ends the library's stream state whatever happens.
struct TCompressGuard {
    bz_stream &stream;
    ~TCompressGuard() { BZ2_bzCompressEnd(&stream); }
};

struct TDecompressGuard {
    bz_stream &stream;
    ~TDecompressGuard() { BZ2_bzDecompressEnd(&stream); }
};

TBZip2Outcome OutcomeOf(int bzError)
{
    return bzError == BZ_MEM_ERROR ? TBZip2Outcome::OutOfMemory : TBZip2Outcome::LibraryError;
}

// Runs one compression action over the input held by stream and writes all that comes out.
TBZip2Outcome CompressStep(bz_stream &stream, int action, std::vector<char> &out, QIODevice &dest)
{
    int rc = BZ_OK;
    // The output buffer is handed over fresh on each pass, so no single write exceeds its size.
    // BZ_RUN repeats until the library has taken all the input in hand, since a full output buffer
    // stops it early. BZ_FINISH repeats until BZ_STREAM_END, because each call may leave output
    // still pending.
    do {
        stream.next_out = out.data();
        stream.avail_out = unsigned(out.size());
        rc = BZ2_bzCompress(&stream, action);
        if (rc < 0)
            return action == BZ_FINISH ? TBZip2Outcome::FinishError : OutcomeOf(rc);
        if (!WriteAll(dest, out.data(), qint64(out.size() - stream.avail_out)))
            return TBZip2Outcome::WriteError;
    } while ((action == BZ_RUN && stream.avail_in > 0) || (action == BZ_FINISH && rc != BZ_STREAM_END));
    return TBZip2Outcome::Ok;
}

int CodeOf(TBZip2Outcome outcome)
{
    switch (outcome) {
    case TBZip2Outcome::Ok:
        return TBZip2::bzrOK;
    case TBZip2Outcome::OutOfMemory:
        return TBZip2::bzrOutOfMemory;
    case TBZip2Outcome::LibraryError:
    case TBZip2Outcome::FinishError:
        return TBZip2::bzrLibraryError;
    case TBZip2Outcome::ReadError:
    case TBZip2Outcome::WriteError:
        return TBZip2::bzrStreamError;
    }
    // Reached only for a value outside the enumerators.
    return TBZip2::bzrOtherError;
}

int OpenInput(QFile &file)
{
    return file.open(QIODevice::ReadOnly) ? TBZip2::bzrOK : TBZip2::bzrCannotOpen;
}

int CreateOutput(QFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) ? TBZip2::bzrOK : TBZip2::bzrCannotCreate;
}

// Runs op, turning an allocation failure into its code so that no operation throws.
template <typename Op> int Guarded(Op op)
{
    // An allocation failure, for example the two chunk buffers of a very large BufferSize, becomes
    // bzrOutOfMemory. Anything else becomes bzrOtherError.
    try {
        return op();
    } catch (const std::bad_alloc &) {
        return TBZip2::bzrOutOfMemory;
    } catch (...) {
        return TBZip2::bzrOtherError;
    }
}

} // namespace

TBZip2Outcome BZip2CompressStream(QIODevice &source, QIODevice &dest, int blockSize100k, int chunkSize)
{
    bz_stream stream{};
    const int rc = BZ2_bzCompressInit(&stream, blockSize100k, 0, kWorkFactor);
    if (rc != BZ_OK)
        return OutcomeOf(rc);
    // Set up only after init succeeded, so the End call never runs on a stream that was not
    // started.
    TCompressGuard guard{stream};
    std::vector<char> in(static_cast<size_t>(chunkSize));
    std::vector<char> out(static_cast<size_t>(chunkSize));
    for (;;) {
        const qint64 got = source.read(in.data(), qint64(in.size()));
        if (got < 0)
            return TBZip2Outcome::ReadError;
        // A read of 0 bytes ends the input. An empty source still gets a complete, empty bzip2
        // stream from the BZ_FINISH step.
        if (got == 0)
            break;
        stream.next_in = in.data();
        stream.avail_in = unsigned(got);
        if (const TBZip2Outcome outcome = CompressStep(stream, BZ_RUN, out, dest);
            outcome != TBZip2Outcome::Ok)
            return outcome;
    }
    return CompressStep(stream, BZ_FINISH, out, dest);
}

TBZip2Outcome BZip2DecompressStream(QIODevice &source, QIODevice &dest, int chunkSize)
{
    bz_stream stream{};
    int rc = BZ2_bzDecompressInit(&stream, 0, 0);
    if (rc != BZ_OK)
        return OutcomeOf(rc);
    TDecompressGuard guard{stream};
    std::vector<char> in(static_cast<size_t>(chunkSize));
    std::vector<char> out(static_cast<size_t>(chunkSize));
    bool inputEnded = false;
    for (;;) {
        // The device is read again only after the library has used the whole chunk. After a short
        // read, nothing more is read.
        if (stream.avail_in == 0 && !inputEnded) {
            const qint64 got = source.read(in.data(), qint64(in.size()));
            if (got < 0)
                return TBZip2Outcome::ReadError;
            // A read shorter than the buffer marks the end. For example, 1000 bytes against a
            // 65536-byte buffer ends it. A source that is an exact multiple of the buffer ends on
            // the following read of 0 bytes.
            inputEnded = got < qint64(in.size());
            stream.next_in = in.data();
            stream.avail_in = unsigned(got);
        }
        stream.next_out = out.data();
        stream.avail_out = unsigned(out.size());
        rc = BZ2_bzDecompress(&stream);
        if (rc != BZ_OK && rc != BZ_STREAM_END)
            return OutcomeOf(rc);
        if (!WriteAll(dest, out.data(), qint64(out.size() - stream.avail_out)))
            return TBZip2Outcome::WriteError;
        // Bytes read past the end of the stream are taken from source but never written.
        if (rc == BZ_STREAM_END)
            return TBZip2Outcome::Ok;
        // All input used and no output produced although there was room: the stream was cut short.
        if (inputEnded && stream.avail_in == 0 && stream.avail_out > 0)
            return TBZip2Outcome::LibraryError;
    }
}

void TBZip2::SetBufferSize(int value)
{
    // fDecompressing is true only inside MemDecompressToMem.
    if (!fDecompressing && value > 0)
        FBufferSize = value;
}

int TBZip2::MemCompressToMem(QIODevice &Source, QIODevice &Dest)
{
    return Guarded([&] {
        // A device that cannot go back to its start gives bzrStreamError before anything is
        // written.
        if (!Source.seek(0))
            return bzrStreamError;
        return CodeOf(BZip2CompressStream(Source, Dest, FCompressBlockSize, FBufferSize));
    });
}

int TBZip2::MemDecompressToMem(QIODevice &Source, QIODevice &Dest)
{
    fDecompressing = true;
    const int rc = Guarded([&] { return CodeOf(BZip2DecompressStream(Source, Dest, FBufferSize)); });
    // Guarded never throws, so the flag is always cleared.
    fDecompressing = false;
    return rc;
}

int TBZip2::FileCompressToFile(const QString &Source, const QString &Dest)
{
    QFile in(Source);
    // bzrOK is 0, so any nonzero code means the open failed and is returned as is.
    if (const int rc = OpenInput(in))
        return rc;
    return MemCompressToFile(in, Dest);
}

int TBZip2::FileDecompressToFile(const QString &Source, const QString &Dest)
{
    QFile in(Source);
    if (const int rc = OpenInput(in))
        return rc;
    return MemDecompressToFile(in, Dest);
}

int TBZip2::MemCompressToFile(QIODevice &Source, const QString &Dest)
{
    QFile out(Dest);
    // Dest is truncated before any input is read, so after a failure it holds only the partial
    // output.
    if (const int rc = CreateOutput(out))
        return rc;
    return MemCompressToMem(Source, out);
}

int TBZip2::MemDecompressToFile(QIODevice &Source, const QString &Dest)
{
    QFile out(Dest);
    if (const int rc = CreateOutput(out))
        return rc;
    return MemDecompressToMem(Source, out);
}

int TBZip2::FileCompressToMem(const QString &Source, QIODevice &Dest)
{
    QFile in(Source);
    if (const int rc = OpenInput(in))
        return rc;
    return MemCompressToMem(in, Dest);
}

int TBZip2::FileDecompressToMem(const QString &Source, QIODevice &Dest)
{
    QFile in(Source);
    if (const int rc = OpenInput(in))
        return rc;
    return MemDecompressToMem(in, Dest);
}
