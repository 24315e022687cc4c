// Pixel-exact tests of two 64x64 sprites whose boxes overlap: ns per test. Each sprite is solid
// only inside a circle, and the pair is placed so the circles just miss, so every test walks the
// whole overlap (the worst case for a miss); a turned pair takes the trigonometric path.
#include <benchmark/benchmark.h>

#include <memory>

#include "runner/draw/sprite.h"
#include "runner/gfx/bitmap32.h"

namespace {

std::unique_ptr<CSprite> Disc()
{
    auto s = std::make_unique<CSprite>();
    s->m_width = s->m_height = 64;
    s->m_numb = 1;
    auto* b = new CBitmap32(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, dy = y - 32;
            b->Pixels()[(y * 64 + x) * 4 + 3] = dx * dx + dy * dy < 20 * 20 ? 255 : 0;
        }
    s->m_bitmaps.push_back(b);
    s->ComputeBoundingBox();
    s->CreateMask();
    return s;
}

void Precise(benchmark::State& state, float angle, float scale)
{
    auto a = Disc(), b = Disc();
    // Side by side, 50 pixels apart: the boxes share a 14-pixel band that the discs do not reach.
    const SSpriteRect boxA = {0, 0, 63, 63}, boxB = {50, 0, 113, 63};
    bool hit = false;
    for (auto _ : state) {
        hit = a->PreciseCollision(0, boxA, 0, 0, scale, scale, angle, b.get(), 0, boxB, 50, 0, 1, 1, 0);
        benchmark::DoNotOptimize(hit);
    }
    if (hit) state.SkipWithError("the discs were placed to miss");
    state.SetItemsProcessed(state.iterations());
}

void BM_PrecisePlain(benchmark::State& state) { Precise(state, 0, 1); }
void BM_PreciseScaled(benchmark::State& state) { Precise(state, 0, 1.01f); }
void BM_PreciseRotated(benchmark::State& state) { Precise(state, 0.5f, 1); }

BENCHMARK(BM_PrecisePlain)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PreciseScaled)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PreciseRotated)->Unit(benchmark::kNanosecond);

}  // namespace
