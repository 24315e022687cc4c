// links: EGL
// 2D shapes through the vertex batch on the software rasteriser, in one 256x256 frame finished
// on the GPU side before the clock stops: filled rectangles of 8x8 pixels and filled circles of
// radius 6 at the start-up circle precision. The figure is shapes per second.
#include <benchmark/benchmark.h>

#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/display.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kSize = 256;

template <typename Draw>
void Run(benchmark::State& state, Draw draw)
{
    const int shapes = int(state.range(0));
    OffscreenGL gl;
    if (!gl.Create(kSize, kSize)) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    g_DeviceWidth = g_DeviceHeight = kSize;
    g_GraphicsInitialised = true;
    INITIALIZE_Graphics_Draw();
    GR_D3D_Set_View_Port(0, 0, kSize, kSize);
    GR_D3D_Set_View_Area(0, 0, kSize, kSize, 0);
    VXKVL_draw_set_colour(0x00FF80);
    auto frame = [&] {
        for (int i = 0; i < shapes; ++i) draw(float((i * 37) % (kSize - 16)), float((i * 91) % (kSize - 16)));
        Graphics::Flush();
        g_GL.Finish();
    };
    // The first frame builds the program and the driver's code for it: not what a frame costs.
    frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * shapes);
    g_GraphicsInitialised = false;
    g_DeviceWidth = g_DeviceHeight = 0;
}

void BM_FilledRectangles(benchmark::State& state)
{
    Run(state, [](float x, float y) { VXKVL_draw_rectangle(x, y, x + 7, y + 7, false); });
}

void BM_FilledCircles(benchmark::State& state)
{
    Run(state, [](float x, float y) { GR_Draw_Circle(x + 8, y + 8, 6, false); });
}

}  // namespace

BENCHMARK(BM_FilledRectangles)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilledCircles)->Arg(2000)->Unit(benchmark::kMillisecond);
