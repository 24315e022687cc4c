// links: EGL
// Textured quads through the vertex batch to one flush on the software rasteriser: 10,000 quads
// of 26x37 pixels in one 800x600 frame, finished on the GPU side before the clock stops. The
// figure is quads per millisecond.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kQuadW = 26, kQuadH = 37;

void BM_BatchQuads(benchmark::State& state)
{
    const int quads = int(state.range(0));
    OffscreenGL gl;
    if (!gl.Create(kWidth, kHeight)) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    // Pixels to clip space, for row vectors.
    float* wvp = m_CurrentMatrix[4].m;
    for (int i = 0; i < 16; ++i) wvp[i] = 0;
    wvp[0] = 2.0f / kWidth;
    wvp[5] = -2.0f / kHeight;
    wvp[10] = 1;
    wvp[12] = -1;
    wvp[13] = 1;
    wvp[15] = 1;
    ++g_MatrixSetID;

    std::vector<uint8_t> texels(size_t(kQuadW * kQuadH * 4));
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7);
    GLuint name = 0;
    g_GL.GenTextures(1, &name);
    g_GL.BindTexture(GL_TEXTURE_2D, name);
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kQuadW, kQuadH, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    Texture texture;
    texture.glName = name;

    std::vector<float> xs(static_cast<size_t>(quads)), ys(static_cast<size_t>(quads));
    uint32_t seed = 12345;
    for (int i = 0; i < quads; ++i) {
        seed = seed * 1664525u + 1013904223u;
        xs[size_t(i)] = float(seed % (kWidth - kQuadW));
        seed = seed * 1664525u + 1013904223u;
        ys[size_t(i)] = float(seed % (kHeight - kQuadH));
    }

    // One frame of the quads, waited for; its batch count is the frame's.
    auto frame = [&] {
        int before = g_numVertexBatches;
        gl.Clear(0, 0, 0, 1);
        for (int i = 0; i < quads; ++i) {
            float x0 = xs[size_t(i)], y0 = ys[size_t(i)], x1 = x0 + kQuadW, y1 = y0 + kQuadH;
            auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, &texture, kLayoutTexture, 6));
            v[0] = {x0, y0, 0, 0xFFFFFFFF, 0, 0};
            v[1] = {x1, y0, 0, 0xFFFFFFFF, 1, 0};
            v[2] = {x1, y1, 0, 0xFFFFFFFF, 1, 1};
            v[3] = {x0, y0, 0, 0xFFFFFFFF, 0, 0};
            v[4] = {x1, y1, 0, 0xFFFFFFFF, 1, 1};
            v[5] = {x0, y1, 0, 0xFFFFFFFF, 0, 1};
        }
        Graphics::Flush();
        g_GL.Finish();
        return g_numVertexBatches - before;
    };
    // The first frame builds the program and the driver's code for it: not what a frame costs.
    int batches = frame();
    for (auto _ : state) batches = frame();
    state.counters["quads_per_ms"] =
        benchmark::Counter(double(quads) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
    state.counters["batches_per_frame"] = double(batches);
    g_GL.DeleteTextures(1, &name);
    gl.Destroy();
}

}  // namespace

BENCHMARK(BM_BatchQuads)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
