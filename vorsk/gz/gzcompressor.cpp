/*
 * Deflates and inflates single messages in memory through one shared routine. Each public object
 * owns an implementation that joins a zlib stream to an output buffer; compress() and decompress()
 * hand transform() the first buffer size and the zlib functions for their direction. transform()
 * runs the message, enlarges the buffer while it is too small, copies the result to dest and
 * resets the stream for the next call. The buffer stays allocated between calls and never shrinks.
 */
#include <vorsk/gz/gzcompressor.h>

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace vorsk {

namespace {

//! The state both directions share: a zlib stream and an output buffer kept across calls.
struct GZStreamBuffer {
    z_stream M_stream;
    char * M_out_buffer;
    int M_out_size;
    // Total capacity of the buffer, not what is left of it; the free space is M_stream.avail_out.
    int M_out_avail;

    GZStreamBuffer()
        : M_out_buffer(nullptr)
        , M_out_size(0)
        , M_out_avail(0)
    {
        std::memset(&M_stream, 0, sizeof(M_stream));
        M_stream.zalloc = Z_NULL;
        M_stream.zfree = Z_NULL;
        M_stream.opaque = Z_NULL;
    }

    ~GZStreamBuffer() { std::free(M_out_buffer); }

    GZStreamBuffer(const GZStreamBuffer &) = delete;
    GZStreamBuffer & operator=(const GZStreamBuffer &) = delete;

    void rewindOutput()
    {
        M_stream.next_out = reinterpret_cast<Bytef *>(M_out_buffer);
        M_stream.avail_out = static_cast<uInt>(M_out_avail);
    }

    //! Grows the buffer by half; false (buffer unchanged) when memory runs out.
    bool grow()
    {
        // Capacities from 1 run 2, 3, 4, 6, 9; the minimum step of 1 keeps a one-byte buffer
        // growing.
        const int growth = (M_out_avail >= 2 ? static_cast<int>(M_out_avail * 0.5) : 1);
        if (M_out_avail > INT_MAX - growth) {
            return false;
        }
        char * bigger = static_cast<char *>(std::realloc(M_out_buffer, M_out_avail + growth));
        if (!bigger) {
            return false;
        }
        M_out_buffer = bigger;
        // realloc may have moved the block, so the write position is rebuilt from the base. The
        // old capacity is the right offset only because transform() calls this when the buffer is
        // full.
        M_stream.next_out = reinterpret_cast<Bytef *>(M_out_buffer + M_out_avail);
        M_stream.avail_out += static_cast<uInt>(growth);
        M_out_avail += growth;
        return true;
    }

    /*!
      Runs one whole message through the stream with a sync flush and resets it, so every
      message is an independent zlib stream. first_size is the buffer's size on first use.
    */
    int transform(const char * src_buf, const int src_size, std::string & dest,
        const long first_size, int (*process)(z_streamp, int), int (*reset)(z_streamp))
    {
        dest.clear();
        if (src_size < 0 || (src_size > 0 && !src_buf)) {
            return Z_STREAM_ERROR;
        }

        if (!M_out_buffer) {
            const long size = (first_size < 1 ? 1 : first_size > INT_MAX ? INT_MAX : first_size);
            M_out_buffer = static_cast<char *>(std::malloc(static_cast<std::size_t>(size)));
            if (!M_out_buffer) {
                return Z_MEM_ERROR;
            }
            M_out_avail = static_cast<int>(size);
            rewindOutput();
        }

        M_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(src_buf));
        M_stream.avail_in = static_cast<uInt>(src_size);
        const uLong total_out_before = M_stream.total_out;

        int status = Z_OK;
        do {
            if (M_stream.avail_out == 0 && !grow()) {
                status = Z_MEM_ERROR;
                break;
            }
            // Once the input is used up and the output flushed, a further call makes no progress
            // and gives Z_BUF_ERROR. That is therefore the usual status after success, and Z_OK is
            // never returned.
            status = process(&M_stream, Z_SYNC_FLUSH);
        } while (status == Z_OK);

        if (status != Z_MEM_ERROR) {
            M_out_size = static_cast<int>(M_stream.total_out - total_out_before);
            dest.assign(M_out_buffer, static_cast<std::size_t>(M_out_size));
            M_out_size = 0;
        }

        // Runs after failures too; without it the next message would continue this stream instead
        // of starting with its own header.
        reset(&M_stream);
        M_stream.next_in = Z_NULL;
        M_stream.avail_in = 0;
        rewindOutput();
        return status;
    }
};

int clampLevel(const int level)
{
    // Only the top is limited: 12 becomes 9, while -1, zlib's default level, passes through.
    return level >= 10 ? 9 : level;
}

} // namespace

struct GZCompressorImpl : public GZStreamBuffer {
    explicit GZCompressorImpl(const int level)
    {
        deflateInit(&M_stream, level);
        deflateParams(&M_stream, level, Z_DEFAULT_STRATEGY);
    }
    ~GZCompressorImpl() { deflateEnd(&M_stream); }
};

struct GZDecompressorImpl : public GZStreamBuffer {
    GZDecompressorImpl() { inflateInit(&M_stream); }
    ~GZDecompressorImpl() { inflateEnd(&M_stream); }
};

GZCompressor::GZCompressor(const int level)
    : M_impl(new GZCompressorImpl(clampLevel(level)))
{
}

// Defaulted here, where GZCompressorImpl is complete, because unique_ptr must see the whole type
// to delete it.
GZCompressor::~GZCompressor() = default;

int GZCompressor::setLevel(const int level)
{
    return deflateParams(&M_impl->M_stream, clampLevel(level), Z_DEFAULT_STRATEGY);
}

int GZCompressor::compress(const char * src_buf, const int src_size, std::string & dest)
{
    // Room for incompressible data: stored blocks cost a few bytes beyond the input.
    const long first_size = static_cast<long>(src_size * 1.01 + 12);
    return M_impl->transform(src_buf, src_size, dest, first_size, ::deflate, ::deflateReset);
}

int GZCompressor::bufferSize() const
{
    return M_impl->M_out_avail;
}

GZDecompressor::GZDecompressor()
    : M_impl(new GZDecompressorImpl())
{
}

GZDecompressor::~GZDecompressor() = default;

int GZDecompressor::decompress(const char * src_buf, const int src_size, std::string & dest)
{
    // Only a starting guess: a 100-byte datagram begins with 200 bytes, then 300 and 450 if it
    // inflates to more.
    const long first_size = static_cast<long>(src_size) * 2;
    return M_impl->transform(src_buf, src_size, dest, first_size, ::inflate, ::inflateReset);
}

int GZDecompressor::bufferSize() const
{
    return M_impl->M_out_avail;
}

} // namespace vorsk
