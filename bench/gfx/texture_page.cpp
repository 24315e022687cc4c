// links: EGL
// A 2048x2048 texture page: decoding its PNG into RGBA bytes, and the first bind of a texture
// made from it (decode plus upload on the software rasteriser, finished before the clock stops).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/core/console.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kPage = 2048;

// A page that compresses like packed sprites: flat runs broken by noisy patches.
const std::vector<uint8_t>& PagePNG()
{
    static std::vector<uint8_t> png;
    if (png.empty()) {
        std::vector<uint8_t> px(size_t(kPage) * kPage * 4);
        uint32_t seed = 1;
        for (int y = 0; y < kPage; ++y)
            for (int x = 0; x < kPage; ++x) {
                uint8_t* p = &px[(size_t(y) * kPage + size_t(x)) * 4];
                bool noisy = ((x >> 6) + (y >> 6)) % 3 == 0;
                seed = seed * 1664525u + 1013904223u;
                p[0] = noisy ? uint8_t(seed >> 24) : uint8_t(x >> 3);
                p[1] = noisy ? uint8_t(seed >> 16) : uint8_t(y >> 3);
                p[2] = uint8_t((x ^ y) >> 4);
                p[3] = 255;
            }
        EncodePNG32(px.data(), kPage, kPage, &png);
    }
    return png;
}

void BM_DecodePagePNG(benchmark::State& state)
{
    g_fInhibitDefaultOutput = true;
    const std::vector<uint8_t>& png = PagePNG();
    for (auto _ : state) {
        int w = 0, h = 0;
        benchmark::DoNotOptimize(ReadPNGFile(png.data(), int(png.size()), &w, &h, false));
        FreePNGFile();
    }
    state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(BM_DecodePagePNG)->Unit(benchmark::kMillisecond);

void BM_FirstBindUpload(benchmark::State& state)
{
    g_fInhibitDefaultOutput = true;
    OffscreenGL gl;
    if (!gl.Create(64, 64)) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    InitTextureResources();
    const std::vector<uint8_t>& png = PagePNG();
    int id = GR_Texture_Create(png.data(), uint32_t(png.size()), false, false);
    Texture* t = GR_Texture_Get_Surface(id);
    for (auto _ : state) {
        Graphics::SetTexture(0, t);
        g_GL.Finish();
        state.PauseTiming();
        Graphics::SetTexture(0, nullptr);
        Graphics::FlushTexture(t);
        state.ResumeTiming();
    }
    GR_Texture_End();
    gl.Destroy();
}
BENCHMARK(BM_FirstBindUpload)->Unit(benchmark::kMillisecond);

}  // namespace
