// links: EGL
// A 2048 x 2048 texture page: decoding its PNG (ms per page), and the cost of its first bind,
// which decodes and uploads it (from the PNG) or uploads it (from CPU pixels), on the offscreen
// software context. Each round drops the GPU copy again, so every bind is a first one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/core/console.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kSide = 2048;

// Sprite-like content: flat areas, gradients and hard edges, so the file compresses as a real
// page does rather than as noise or as one colour.
const std::vector<uint8_t>& PagePNG()
{
    static std::vector<uint8_t> png;
    if (!png.empty()) return png;
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &px[(size_t(y) * kSide + size_t(x)) * 4];
            bool inside = ((x / 64) + (y / 64)) % 3 != 0;
            p[0] = uint8_t(x * 255 / kSide);
            p[1] = uint8_t(inside ? y & 0xFF : 0);
            p[2] = uint8_t((x ^ y) & 0x3F);
            p[3] = inside ? 255 : 0;
        }
    EncodePNG32(px.data(), kSide, kSide, &png);
    return png;
}

void BM_DecodePage(benchmark::State& state)
{
    const std::vector<uint8_t>& png = PagePNG();
    for (auto _ : state) {
        int w = 0, h = 0;
        uint8_t* p = ReadPNGFile(png.data(), int(png.size()), &w, &h, false);
        benchmark::DoNotOptimize(p);
        FreePNGFile();
    }
    state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(BM_DecodePage)->Unit(benchmark::kMillisecond);

void FirstBind(benchmark::State& state, bool fromImage)
{
    g_fInhibitDefaultOutput = true;
    OffscreenGL gl;
    if (!gl.Create(16, 16)) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    InitTextureResources();
    const std::vector<uint8_t>& png = PagePNG();
    int id;
    if (fromImage) {
        id = GR_Texture_Create(png.data(), uint32_t(png.size()), false, false);
    } else {
        int w = 0, h = 0;
        uint8_t* p = ReadPNGFile(png.data(), int(png.size()), &w, &h, false);
        id = GR_Texture_Create_And_Fill(w, h, p, uint32_t(w) * uint32_t(h) * 4);
        FreePNGFile();
    }
    Texture* t = GR_Texture_Get_Surface(id);
    for (auto _ : state) {
        Graphics::FlushTexture(t);
        Graphics::SetTexture(0, t);
        g_GL.Finish();
    }
    Graphics::SetTexture(0, nullptr);
    GR_Texture_End();
    gl.Destroy();
    g_fInhibitDefaultOutput = false;
}

void BM_FirstBindFromPNG(benchmark::State& state) { FirstBind(state, true); }
void BM_FirstBindFromPixels(benchmark::State& state) { FirstBind(state, false); }
BENCHMARK(BM_FirstBindFromPNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBindFromPixels)->Unit(benchmark::kMillisecond);

}  // namespace
