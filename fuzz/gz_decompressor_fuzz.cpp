// Any bytes as a compressed datagram, inflated by one long-lived decompressor as the
// client keeps it. The same bytes as text are then deflated and inflated again: after
// whatever garbage came before, the pair must still give back exactly what went in.
#include "fuzz_support.h"

#include <vorsk/gz/gzcompressor.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    static vorsk::GZDecompressor inflater;
    static vorsk::GZCompressor deflater(1);
    static std::string text;
    static std::string packed;
    static std::string unpacked;

    const char * bytes = reinterpret_cast<const char *>(data);
    inflater.decompress(bytes, static_cast<int>(size), text);

    if (size > 0) {
        deflater.setLevel(data[0] % 10);
    }
    deflater.compress(bytes, static_cast<int>(size), packed);
    inflater.decompress(packed.data(), static_cast<int>(packed.size()), unpacked);
    if (unpacked != vorsk_fuzz::asText(data, size)) {
        std::abort();
    }
    return 0;
}
