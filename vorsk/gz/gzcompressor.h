// Deflate and inflate of single datagrams, each one a zlib stream of its own.
#ifndef VORSK_GZ_GZCOMPRESSOR_H
#define VORSK_GZ_GZCOMPRESSOR_H

#include <memory>
#include <string>

namespace vorsk {

struct GZCompressorImpl;
struct GZDecompressorImpl;

/*!
  Deflates one message into one datagram: a zlib header, the data, a sync-flush marker,
  no end block and no checksum, so the peer can inflate each datagram on its own. The
  output buffer and the stream are reused, so steady traffic allocates nothing.
  The source is read during the call only; a negative size, or a null buffer with a
  positive size, gives Z_STREAM_ERROR and an empty dest. Nothing is reported. Not
  thread-safe.
*/
class GZCompressor {
private:
    std::unique_ptr<GZCompressorImpl> M_impl;

public:
    //! Levels above 9 deflate at 9.
    explicit GZCompressor(const int level);
    ~GZCompressor();
    GZCompressor(const GZCompressor &) = delete;
    GZCompressor & operator=(const GZCompressor &) = delete;

    //! Returns zlib's result.
    int setLevel(const int level);

    //! Replaces dest with the deflated bytes; returns the last zlib status (-4: out of memory, dest
    //! empty).
    int compress(const char * src_buf, const int src_size, std::string & dest);

    //! Capacity of the reused output buffer in bytes (0 before the first call).
    int bufferSize() const;
};

//! Inflates datagrams made as above, each with a freshly reset stream.
class GZDecompressor {
private:
    std::unique_ptr<GZDecompressorImpl> M_impl;

public:
    GZDecompressor();
    ~GZDecompressor();
    GZDecompressor(const GZDecompressor &) = delete;
    GZDecompressor & operator=(const GZDecompressor &) = delete;

    /*!
      Replaces dest with the inflated bytes; returns the last zlib status. On a data fault
      dest holds what was inflated before it (empty when memory ran out). The output is not
      bounded: the buffer grows to what the datagram inflates to and keeps that size.
    */
    int decompress(const char * src_buf, const int src_size, std::string & dest);

    //! Capacity of the reused output buffer in bytes (0 before the first call).
    int bufferSize() const;
};

} // namespace vorsk

#endif
