/*
 * Checks that the compressor turns each message into a zlib stream that can be inflated alone, and
 * that the decompressor restores it whatever it was fed before. Compressor output is verified in
 * two ways: against plain zlib through a separate inflate helper, and by round trips through the
 * decompressor. Random bytes stand for data that will not shrink, repeated text for data that
 * shrinks well. The buffer tests pin exact sizes, so a change to the starting size or growth
 * factor fails here.
 */
#include <vorsk/gz/gzcompressor.h>

#include <support/udp_peer.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

using vorsk::GZCompressor;
using vorsk::GZDecompressor;

namespace {

// The same seed gives the same bytes on every platform, because the mt19937 sequence is fixed by
// the standard, so size-dependent checks are repeatable.
std::string randomBytes(const std::size_t n, const unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char & c : s) {
        c = static_cast<char>(gen() & 0xff);
    }
    return s;
}

std::string text(const std::size_t n)
{
    std::string s;
    while (s.size() < n) {
        s += "(see_global 151 ((g r) 52.5 0) ((b) -3.46678 24.3366) ";
    }
    s.resize(n);
    return s;
}

//! Inflates one datagram with a brand-new zlib stream, independent of our classes.
std::string inflateFresh(const std::string & datagram)
{
    z_stream zs = {};
    EXPECT_EQ(inflateInit(&zs), Z_OK);
    // Deflate expands at most about 1032 to 1, so 1100 times the input leaves room for the whole
    // message in a single call.
    std::string out(datagram.size() * 1100 + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(datagram.data()));
    zs.avail_in = static_cast<uInt>(datagram.size());
    zs.next_out = reinterpret_cast<Bytef *>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&zs, Z_SYNC_FLUSH);
    // Z_STREAM_END is rejected too: a datagram ends at a flush point, not with a final block.
    EXPECT_TRUE(status == Z_OK || status == Z_BUF_ERROR) << status;
    EXPECT_EQ(zs.avail_in, 0u);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

// Walks the growth steps with the fraction dropped, e.g. 315 + 157 = 472, then 472 + 236 = 708.
// Start from at least 2, since half of 1 truncates to 0 and the loop would stop advancing.
bool isGrowthSequenceMember(const int first, const int size)
{
    for (int s = first; s <= size; s += static_cast<int>(s * 0.5)) {
        if (s == size) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(GZCompressor, BufferStartsAtOnePercentPlusTwelveAndGrowsByHalves)
{
    GZCompressor deflater(9);
    std::string out;
    EXPECT_EQ(deflater.bufferSize(), 0);
    deflater.compress(text(300).data(), 300, out);
    // 300 + 3 (one percent) + 12 = 315.
    EXPECT_EQ(deflater.bufferSize(), 315);
    EXPECT_EQ(inflateFresh(out), text(300));

    // 600 incompressible bytes need about 612: 315 -> 472 -> 708.
    const std::string noise = randomBytes(600, 1);
    // Z_BUF_ERROR accompanies complete output here, as the inflate check below shows, so callers
    // cannot read it as a failure.
    EXPECT_EQ(deflater.compress(noise.data(), 600, out), Z_BUF_ERROR);
    EXPECT_EQ(deflater.bufferSize(), 708);
    EXPECT_EQ(inflateFresh(out), noise);

    // The buffer keeps its largest size.
    deflater.compress("(done)", 7, out);
    EXPECT_EQ(deflater.bufferSize(), 708);
    EXPECT_EQ(inflateFresh(out), std::string("(done)\0", 7));
}

TEST(GZCompressor, EveryMessageIsAnIndependentStream)
{
    GZCompressor deflater(6);
    const std::vector<std::string> messages = { "(say \"abc\")", text(2000), "(eye on)", "" };
    for (const std::string & m : messages) {
        std::string out;
        deflater.compress(m.data(), static_cast<int>(m.size()), out);
        // Two header bytes plus the four-byte flush marker; this also keeps size() - 4 below from
        // wrapping around.
        ASSERT_GE(out.size(), 6u);
        EXPECT_EQ(out.substr(0, 2), "\x78\x9c");
        // The marker is the length and complement of an empty stored block. The explicit length 4
        // is needed because the literal begins with NULs.
        EXPECT_EQ(out.substr(out.size() - 4), std::string("\0\0\xff\xff", 4));
        EXPECT_EQ(inflateFresh(out), m);
    }
}

TEST(GZCompressor, LevelsAboveNineDeflateAtNine)
{
    const std::string m = text(500);
    const std::vector<std::pair<int, std::string>> headers
        = { { 1, "\x78\x01" }, { 6, "\x78\x9c" }, { 9, "\x78\xda" }, { 12, "\x78\xda" } };
    std::string at9;
    GZCompressor(9).compress(m.data(), 500, at9);
    for (const auto & h : headers) {
        GZCompressor deflater(h.first);
        std::string out;
        deflater.compress(m.data(), 500, out);
        EXPECT_EQ(out.substr(0, 2), h.second) << h.first;
        // The header gives only a coarse level class, so equality with the level 9 bytes is what
        // proves the clamp.
        if (h.first >= 9) {
            EXPECT_EQ(out, at9) << h.first;
        }
    }

    GZCompressor deflater(1);
    EXPECT_EQ(deflater.setLevel(12), Z_OK);
    std::string out;
    deflater.compress(m.data(), 500, out);
    EXPECT_EQ(out, at9);
}

TEST(GZDecompressor, BufferStartsAtTwiceTheDatagramAndGrowsByHalves)
{
    // Stored blocks: find a payload whose datagram is exactly 100 bytes.
    GZCompressor stored(0);
    std::string datagram, payload;
    // At level 0 each extra payload byte lengthens the datagram by one, so the search can hit 100
    // exactly, leaving payload and datagram from the same pass.
    for (std::size_t n = 50; n < 100 && datagram.size() != 100; ++n) {
        payload = randomBytes(n, 7);
        stored.compress(payload.data(), static_cast<int>(n), datagram);
    }
    ASSERT_EQ(datagram.size(), 100u);

    GZDecompressor inflater;
    std::string out;
    inflater.decompress(datagram.data(), 100, out);
    EXPECT_EQ(inflater.bufferSize(), 200);
    EXPECT_EQ(out, payload);

    // A highly compressible message must grow the buffer many times.
    GZDecompressor grower;
    const std::string big(6000, 'a');
    GZCompressor(9).compress(big.data(), 6000, datagram);
    ASSERT_LT(datagram.size(), 100u);
    grower.decompress(datagram.data(), static_cast<int>(datagram.size()), out);
    EXPECT_EQ(out, big);
    EXPECT_GE(grower.bufferSize(), 6000);
    EXPECT_TRUE(isGrowthSequenceMember(static_cast<int>(datagram.size()) * 2, grower.bufferSize()))
        << grower.bufferSize();
}

TEST(GZDecompressor, RoundTripsEverySizeWithReusedObjects)
{
    GZCompressor deflater(3);
    GZDecompressor inflater;
    std::string packed, unpacked;
    // Steps by 1 up to 300, then by 97. As 97 is odd, parity keeps alternating, so both random and
    // text messages occur among the larger sizes.
    for (std::size_t n = 0; n <= 9000; n += (n < 300 ? 1 : 97)) {
        const std::string m = (n % 2 ? randomBytes(n, static_cast<unsigned>(n)) : text(n));
        deflater.compress(m.data(), static_cast<int>(m.size()), packed);
        inflater.decompress(packed.data(), static_cast<int>(packed.size()), unpacked);
        ASSERT_EQ(unpacked, m) << n;
    }
}

TEST(GZDecompressor, InflatesTheRealServerCaptures)
{
    const auto samples = vorsk_test::realCompressedDatagrams();
    ASSERT_EQ(samples.size(), 21u);
    GZDecompressor reused;
    std::string out;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const std::string & datagram = samples[k].first;
        const std::string & expected = samples[k].second;
        ASSERT_GT(datagram.size(), 6u);
        reused.decompress(datagram.data(), static_cast<int>(datagram.size()), out);
        // The server ends each text with a NUL (one reply also with a newline before it).
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), '\0');
        std::string text_part = out.substr(0, out.find('\0'));
        if (!text_part.empty() && text_part.back() == '\n') {
            text_part.pop_back();
        }
        EXPECT_EQ(text_part, expected) << "sample " << k;

        // A new object must agree with the reused one, which shows that nothing carries over
        // between datagrams.
        GZDecompressor fresh;
        std::string fresh_out;
        fresh.decompress(datagram.data(), static_cast<int>(datagram.size()), fresh_out);
        EXPECT_EQ(fresh_out, out);
    }
}

TEST(GZDecompressor, GarbageNeverBreaksTheNextDatagram)
{
    std::string good;
    GZCompressor(5).compress("(ok eye on)", 12, good);

    // The cases stop the stream at different points: "x" is 0x78, a valid first header byte, so it
    // ends mid-header; the half datagram is cut short; the doubled one puts a second header where
    // a block should start.
    const std::vector<std::string> garbage = {
        "",
        "x",
        randomBytes(8192, 3),
        std::string("\x78\x9c", 2) + randomBytes(500, 4),
        good.substr(0, good.size() / 2),
        std::string(8192, '\0'),
        good + good,
    };
    GZDecompressor inflater;
    std::string out;
    for (std::size_t k = 0; k < garbage.size(); ++k) {
        inflater.decompress(garbage[k].data(), static_cast<int>(garbage[k].size()), out);
        // Only the output size is bounded for garbage; its status and content are left open.
        EXPECT_LE(out.size(), garbage[k].size() * 1100 + 16) << k;
        inflater.decompress(good.data(), static_cast<int>(good.size()), out);
        EXPECT_EQ(out, std::string("(ok eye on)\0", 12)) << "after garbage " << k;
    }
    // out still holds the last good text here, so the call itself must clear it.
    EXPECT_NE(inflater.decompress(nullptr, 0, out), Z_OK);
    EXPECT_TRUE(out.empty());
}
