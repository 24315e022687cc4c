// links: EGL
// 100,000 live particles: one step of their system (life, motion with gravity and wobble, size,
// two-colour blend and alpha), and one draw of them as built-in shape quads through the vertex
// batch to a finished frame on the software rasteriser. The figure is ns per particle.
#include <benchmark/benchmark.h>

#include <cstring>

#include "runner/core/random.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/layer/particle_draw.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kCount = 100000, kSize = 256;

// A system of kCount particles that live far longer than any run.
int Fill()
{
    INITIALIZE_Particle_Main();
    InitRandom(5);
    int t = ParticleType_Create();
    ParticleType_Shape(t, PT_SHAPE_DISK);
    ParticleType_Size(t, 0.02f, 0.05f, 0, 0.01f);
    ParticleType_Speed(t, 0.5f, 2, 0, 0.2f);
    ParticleType_Direction(t, 0, 360, 0.5f, 5);
    ParticleType_Orientation(t, 0, 360, 1, 0, false);
    ParticleType_Gravity(t, 0.01f, 270);
    ParticleType_Color2(t, 0x0000FF, 0xFF0000);
    ParticleType_Alpha3(t, 1, 0.5f, 0);
    ParticleType_Life(t, 100000000, 100000000);
    int s = ParticleSystem_Create(-1, true);
    int e = ParticleSystem_Emitter_Create(s);
    ParticleSystem_Emitter_Region(s, e, 0, kSize, 0, kSize, PS_SHAPE_ELLIPSE, PS_DISTR_GAUSSIAN);
    ParticleSystem_Emitter_Burst(s, e, t, kCount);
    return s;
}

void BM_ParticleStep(benchmark::State& state)
{
    int s = Fill();
    for (auto _ : state) ParticleSystem_Update(s);
    state.counters["ns_per_particle"] = benchmark::Counter(double(kCount) * double(state.iterations()),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    INITIALIZE_Particle_Main();
}

Texture* Disk(int)
{
    static uint8_t pixels[64 * 64 * 4];
    std::memset(pixels, 0xFF, sizeof pixels);
    ImageInfo info{};
    return Graphics::CreateTextureFromData(pixels, 64, 64, &info, eTextureFormat_A8R8G8B8);
}

void BM_ParticleDraw(benchmark::State& state)
{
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
    int s = Fill();
    Part_CreateTextures(Disk);
    auto frame = [&] {
        ParticleSystem_Draw(s);
        Graphics::Flush();
        g_GL.Finish();
    };
    // The first frame builds the program and the driver's code for it: not what a frame costs.
    frame();
    for (auto _ : state) frame();
    state.counters["ns_per_particle"] = benchmark::Counter(double(kCount) * double(state.iterations()),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    FINALIZE_Particle_Main();
    g_GraphicsInitialised = false;
    g_DeviceWidth = g_DeviceHeight = 0;
}

}  // namespace

BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMillisecond);
