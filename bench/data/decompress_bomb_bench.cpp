// buffer_decompress of a one-megabyte bomb (deflated zeros that would unpack to about a
// gigabyte) at the default output limit: the time until it is refused. The goal is under one
// second; the counter ms_to_refuse is that time.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <vector>

#include "bench/support/least_work.h"
#include "runner/core/memory.h"
#include "runner/data/buffer.h"

namespace {

std::vector<uint8_t> Bomb()
{
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<uint8_t> zeros(1 << 20, 0), packed, chunk(1 << 16);
    for (int i = 0; i < 1000; ++i) {
        z.next_in = zeros.data();
        z.avail_in = uInt(zeros.size());
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            deflate(&z, i == 999 ? Z_FINISH : Z_NO_FLUSH);
            packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return packed;
}

void BM_DecompressBombRefused(benchmark::State& state)
{
    static std::vector<uint8_t> packed = Bomb();
    Buffer_Standard bomb(packed.data(), int(packed.size()), eBuffer_Format_Fixed, 1, false);
    bomb.usedSize = int(packed.size());
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int length = 0;
        uint8_t* out = bomb.Decompress(&length);
        if (out) VXFree(out);
        benchmark::DoNotOptimize(length);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_to_refuse"] = 1e3 * seconds / double(state.iterations());
    state.counters["bomb_bytes"] = double(packed.size());
}
BENCHMARK(BM_DecompressBombRefused)->Unit(benchmark::kMillisecond)->Iterations(vx_bench::Iterations(3));

}  // namespace
