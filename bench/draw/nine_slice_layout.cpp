// links: EGL
// A nine-slice sprite whose edges and centre repeat, drawn at 400 x 300 from a 48 x 48 frame with
// borders of 16: building the layout's triangles (done once per size, frame or setting change)
// against copying the kept layout into the batch and drawing it (done every draw): time per layout.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/draw/nine_slice.h"
#include "runner/draw/sprite.h"
#include "runner/core/gc.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/frame.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kSize = 48, kBorder = 16;

struct Scene {
    OffscreenGL gl;
    CSprite* sprite = nullptr;
    bool ok = false;

    Scene()
    {
        if (!gl.Create(64, 64)) return;
        g_fGarbageCollection = false;
        g_DeviceWidth = g_DeviceHeight = 64;
        g_GraphicsInitialised = true;
        g_RenderTargetActive = 1;
        Graphics::SetViewPort(0, 0, 64, 64);
        GR_D3D_Set_View_Area(0, 0, 64, 64, 0);
        Sprite_Init();
        std::vector<uint8_t> px(size_t(kSize * kSize * 4), 0xFF);
        sprite = Sprite_Data(Sprite_Add_BIN(px.data(), kSize, kSize, 1, false, false, 0, 0));
        auto* n = new CNineSliceData();
        n->m_left = n->m_top = n->m_right = n->m_bottom = kBorder;
        n->m_enabled = true;
        for (int32_t& m : n->m_tileMode) m = NINESLICE_REPEAT;
        sprite->Set_NineSliceData(n);
        ok = sprite != nullptr;
    }
    ~Scene()
    {
        FINALIZE_Sprite_Main();
        GR_Texture_End();
        g_GraphicsInitialised = false;
    }
};

void BM_NineSliceBuildLayout(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    CNineSliceData* n = scene.sprite->m_nineSlice;
    for (auto _ : state) {
        n->GenerateCacheData(400, 300, 0, scene.sprite);
        benchmark::DoNotOptimize(n->m_positions.data());
    }
    state.counters["vertices"] = n->CacheVertexCount();
}
BENCHMARK(BM_NineSliceBuildLayout);

void BM_NineSliceDrawKeptLayout(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    CNineSliceData* n = scene.sprite->m_nineSlice;
    n->GenerateCacheData(400, 300, 0, scene.sprite);
    auto frame = [&] {
        n->DrawComplex(0, 0, 400, 300, 0, 0xFFFFFF, 1, 0, scene.sprite, false);
        Graphics::Flush();
    };
    // The first frame builds the program and the driver's code for it: not what a frame costs.
    frame();
    for (auto _ : state) frame();
}
BENCHMARK(BM_NineSliceDrawKeptLayout);

}  // namespace
