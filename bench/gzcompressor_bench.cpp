// Compression of single datagrams: the server's global view inflated as the coach receives
// it when compression is on, and the same view and a typical command deflated.
#include <vorsk/gz/gzcompressor.h>

#include <support/udp_peer.h>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

//! The real server's compressed see_global datagram of that zlib level header ("7801": 1,
//! "78da": 9) with its text; empty when the capture is missing.
std::pair<std::string, std::string> realView(const char header_byte)
{
    for (const auto & sample : vorsk_test::realCompressedDatagrams()) {
        if (sample.second.rfind("(see_global ", 0) == 0 && sample.first.size() > 2
            && sample.first[1] == header_byte && sample.first[2] != '\0') {
            return sample;
        }
    }
    return {};
}

void BM_InflateView(benchmark::State & state)
{
    const auto sample = realView('\x01');
    if (sample.first.empty()) {
        state.SkipWithError("compressed-samples.hex not readable");
        return;
    }
    vorsk::GZDecompressor inflater;
    std::string out;
    for (auto _ : state) {
        inflater.decompress(sample.first.data(), static_cast<int>(sample.first.size()), out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out.compare(0, sample.second.size(), sample.second) != 0) {
        state.SkipWithError("the view did not inflate to its text");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.first.size()));
}
BENCHMARK(BM_InflateView);

//! Deflates the view at the level given as the argument.
void BM_DeflateView(benchmark::State & state)
{
    const std::string text = realView('\x01').second;
    if (text.empty()) {
        state.SkipWithError("compressed-samples.hex not readable");
        return;
    }
    vorsk::GZCompressor deflater(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        deflater.compress(text.data(), static_cast<int>(text.size() + 1), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_out"] = static_cast<double>(out.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DeflateView)->Arg(1)->Arg(9);

//! What the coach sends most: a short command, here the opponents' types for its players.
void BM_DeflateCommand(benchmark::State & state)
{
    const std::string text = "(say (freeform \"(player_types (1 0) (2 17) (3 4) (4 13) (5 -1) "
                             "(6 9) (7 16) (8 2) (9 1) (10 3) (11 5))\"))";
    vorsk::GZCompressor deflater(1);
    std::string out;
    for (auto _ : state) {
        deflater.compress(text.data(), static_cast<int>(text.size() + 1), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_out"] = static_cast<double>(out.size());
}
BENCHMARK(BM_DeflateCommand);

} // namespace
