/*
 * Turns hex fixture lines into raw datagrams and wraps the library's compressor and decompressor
 * for single datagrams. The sample reader takes its lines from realServerLines() and decodes them
 * with fromHex(). The deflating and inflating helpers build a new codec object per call, so no
 * stream state carries over.
 */
#include <support/compressed_samples.h>

#include <support/fixture_lines.h>

#include <vorsk/gz/gzcompressor.h>

namespace vorsk_test {

std::string fromHex(const std::string & hex)
{
    auto nibble = [](const char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string bytes;
    // An odd last digit is dropped: "4a5" gives the single byte 0x4a.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = nibble(hex[i]);
        const int lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            break;
        }
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

std::vector<std::pair<std::string, std::string>> realCompressedDatagrams()
{
    const std::vector<std::string> lines = realServerLines("compressed-samples.hex");
    std::vector<std::pair<std::string, std::string>> samples;
    // Lines alternate hex, text; a last line without a partner is ignored.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        samples.emplace_back(fromHex(lines[i]), lines[i + 1]);
    }
    return samples;
}

std::string deflate(const std::string & text)
{
    vorsk::GZCompressor deflater(1);
    std::string out;
    // The + 1 takes in the NUL after the text, which inflate() cuts at.
    deflater.compress(text.c_str(), static_cast<int>(text.size() + 1), out);
    return out;
}

std::string inflate(const std::string & bytes)
{
    vorsk::GZDecompressor inflater;
    std::string out;
    inflater.decompress(bytes.data(), static_cast<int>(bytes.size()), out);
    return out.substr(0, out.find('\0'));
}

} // namespace vorsk_test
