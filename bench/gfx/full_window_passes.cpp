// links: EGL
// What one pass over a 1280 x 720 target costs the software rasteriser, every thread of the
// process counted, for the passes the game's frame is made of: the 320 x 180 application surface
// stretched over the target (nearest texel), the glow's blurred surface stretched over it (linear
// filtering, added), both in one program (the least the two can cost together), the target copied
// row for row into the window, and one of the glow's blur passes at 320 x 180 (a centre texel and
// four linear fetches). BM_GlowFrameFloor is the least frame that keeps the glow's picture: the
// copy of the surface into the glow's, four blur passes and the one full-target pass, each drawn
// to its end. The figure is milliseconds of CPU a pass (or a frame), the rasteriser's threads too.
//
// Closing note (29 December 2026, Mesa llvmpipe, release build). Pinned to two cores (taskset -c
// 2,3, load average 1, two runs in a row): the stretched surface 4.9-7.7 ms, the glow added
// 9.1-11.0, both in one pass 10.5-12.6, the copy into the window 4.6-5.5, a blur pass 1.3-1.5,
// the least glow frame 14.0-21.5 ms. On all 15 cores in the sweep of every bench (load 3): 6.9,
// 11.2, 10.9, 6.1, 1.9 and 21.4 ms (the wall time of the least frame 2.2 ms). So one pass over
// 1280 x 720 that reads a linearly filtered texture costs this rasteriser about twice the game's
// goal of 5 ms for its whole frame, before the blur, the game's own drawing and the window's copy:
// the goal cannot be met here with the picture the glow draws. The same-format copy of one
// framebuffer into another is a plain copy to the rasteriser (0.14 ms in a program of our own),
// but into the window it is shaded like a draw whatever the target's byte order or alpha, and the
// window's back buffer is not promised to keep its pixels after a swap, so the copy stays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/gfx/gl/private_program.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kSmallW = 320, kSmallH = 180;

const char* const kVertex =
    "#version 120\n"
    "attribute vec2 i_vPosition;\n"
    "attribute vec2 i_vUV;\n"
    "varying vec2 v_vUV;\n"
    "void main() { v_vUV = i_vUV; gl_Position = vec4(i_vPosition, 0.0, 1.0); }\n";
// The built-in textured program's work with its vertex colour white.
const char* const kTextured =
    "#version 120\n"
    "uniform sampler2D s_Base;\n"
    "uniform vec4 u_vColour;\n"
    "varying vec2 v_vUV;\n"
    "void main() { gl_FragColor = u_vColour * texture2D(s_Base, v_vUV); }\n";
const char* const kFused =
    "#version 120\n"
    "uniform sampler2D s_Base;\n"
    "uniform sampler2D s_Glow;\n"
    "uniform vec4 u_vColour;\n"
    "varying vec2 v_vUV;\n"
    "void main() { vec4 g = u_vColour * texture2D(s_Glow, v_vUV);\n"
    "    gl_FragColor = texture2D(s_Base, v_vUV) + vec4(g.rgb * g.a, g.a); }\n";
const char* const kBlur =
    "#version 120\n"
    "uniform sampler2D s_Base;\n"
    "uniform vec2 u_vStep;\n"
    "varying vec2 v_vUV;\n"
    "void main() { vec4 s = 0.4 * texture2D(s_Base, v_vUV);\n"
    "    s += 0.2 * (texture2D(s_Base, v_vUV + 1.3 * u_vStep) + texture2D(s_Base, v_vUV - 1.3 * u_vStep));\n"
    "    s += 0.1 * (texture2D(s_Base, v_vUV + 3.4 * u_vStep) + texture2D(s_Base, v_vUV - 3.4 * u_vStep));\n"
    "    gl_FragColor = s; }\n";

GLuint Texture(int w, int h, GLenum filter)
{
    std::vector<uint32_t> texels(size_t(w) * size_t(h));
    uint32_t seed = 7;
    for (uint32_t& t : texels) t = seed = seed * 1664525u + 1013904223u;
    GLuint name = 0;
    g_GL.GenTextures(1, &name);
    g_GL.BindTexture(GL_TEXTURE_2D, name);
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

GLuint Framebuffer(GLuint texture)
{
    GLuint name = 0;
    g_GL.GenFramebuffersEXT(1, &name);
    g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, name);
    g_GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    return name;
}

// The context, the programs and the textures every pass draws with.
struct Scene {
    OffscreenGL gl;
    GLuint textured = 0, fused = 0, blur = 0;
    GLuint surface = 0, glow = 0, pong = 0, target = 0;  // textures
    GLuint glowFb = 0, pongFb = 0, targetFb = 0;
    std::string error;

    bool Make()
    {
        if (!gl.Create(kWidth, kHeight)) return Fail(gl.Error());
        textured = GL_LinkPrivateProgram(kVertex, kTextured, "i_vPosition", "i_vUV");
        fused = GL_LinkPrivateProgram(kVertex, kFused, "i_vPosition", "i_vUV");
        blur = GL_LinkPrivateProgram(kVertex, kBlur, "i_vPosition", "i_vUV");
        if (!textured || !fused || !blur) return Fail("a program did not link");
        surface = Texture(kSmallW, kSmallH, GL_NEAREST);
        glow = Texture(kSmallW, kSmallH, GL_LINEAR);
        pong = Texture(kSmallW, kSmallH, GL_LINEAR);
        target = Texture(kWidth, kHeight, GL_NEAREST);
        glowFb = Framebuffer(glow);
        pongFb = Framebuffer(pong);
        targetFb = Framebuffer(target);
        if (g_GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT)
            return Fail("the target is not complete");
        g_GL.UseProgram(fused);
        g_GL.Uniform1i(g_GL.GetUniformLocation(fused, "s_Glow"), 1);
        return true;
    }
    bool Fail(const std::string& why)
    {
        error = why;
        return false;
    }

    // One quad over the whole of the framebuffer bound, w x h, with `program` sampling `texture`.
    void Quad(GLuint framebuffer, int w, int h, GLuint program, GLuint texture, bool added)
    {
        static const float pos[8] = {-1, -1, 1, -1, -1, 1, 1, 1}, uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        g_GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        g_GL.Viewport(0, 0, w, h);
        g_GL.UseProgram(program);
        g_GL.ActiveTexture(GL_TEXTURE0);
        g_GL.BindTexture(GL_TEXTURE_2D, texture);
        const GLint colour = g_GL.GetUniformLocation(program, "u_vColour");
        static const float half[4] = {1, 1, 1, 0.5f};
        if (colour >= 0) g_GL.Uniform4fv(colour, 1, half);
        if (added) {
            g_GL.Enable(GL_BLEND);
            g_GL.BlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            g_GL.Disable(GL_BLEND);
        }
        g_GL.EnableVertexAttribArray(0);
        g_GL.EnableVertexAttribArray(1);
        g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
        g_GL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, pos);
        g_GL.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, uv);
        g_GL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    void BlurPass(GLuint from, GLuint toFb, float dx, float dy)
    {
        g_GL.UseProgram(blur);
        const float step[2] = {dx / kSmallW, dy / kSmallH};
        g_GL.Uniform2fv(g_GL.GetUniformLocation(blur, "u_vStep"), 1, step);
        Quad(toFb, kSmallW, kSmallH, blur, from, false);
    }
    void FusedPass(GLuint framebuffer)
    {
        g_GL.ActiveTexture(GL_TEXTURE1);
        g_GL.BindTexture(GL_TEXTURE_2D, glow);
        Quad(framebuffer, kWidth, kHeight, fused, surface, false);
    }
};

// Each pass drawn to its end: the figure is the pass's own, not a share of a longer queue.
template <typename Pass>
void Run(benchmark::State& state, Pass pass)
{
    Scene s;
    if (!s.Make()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    // The first builds the driver's code for the pass.
    pass(s);
    g_GL.Finish();
    for (auto _ : state) {
        pass(s);
        g_GL.Finish();
    }
    if (g_GL.GetError() != GL_NO_ERROR) state.SkipWithError("GL reported an error");
}

void BM_StretchedSurface(benchmark::State& state)
{
    Run(state, [](Scene& s) { s.Quad(s.targetFb, kWidth, kHeight, s.textured, s.surface, false); });
}
void BM_GlowAdded(benchmark::State& state)
{
    Run(state, [](Scene& s) { s.Quad(s.targetFb, kWidth, kHeight, s.textured, s.glow, true); });
}
void BM_SurfaceAndGlowInOnePass(benchmark::State& state)
{
    Run(state, [](Scene& s) { s.FusedPass(s.targetFb); });
}
void BM_TargetCopiedToWindow(benchmark::State& state)
{
    Run(state, [](Scene& s) {
        g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, s.targetFb);
        g_GL.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
        g_GL.BlitFramebufferEXT(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    });
}
void BM_BlurPass(benchmark::State& state)
{
    Run(state, [](Scene& s) { s.BlurPass(s.glow, s.pongFb, 1, 0); });
}
void BM_GlowFrameFloor(benchmark::State& state)
{
    Run(state, [](Scene& s) {
        s.Quad(s.glowFb, kSmallW, kSmallH, s.textured, s.surface, false);
        for (int pair = 0; pair < 2; ++pair) {
            s.BlurPass(s.glow, s.pongFb, 1, 0);
            s.BlurPass(s.pong, s.glowFb, 0, 1);
        }
        s.FusedPass(0);
    });
}

void Cpu(benchmark::internal::Benchmark* b) { b->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond); }

}  // namespace

BENCHMARK(BM_StretchedSurface)->Apply(Cpu);
BENCHMARK(BM_GlowAdded)->Apply(Cpu);
BENCHMARK(BM_SurfaceAndGlowInOnePass)->Apply(Cpu);
BENCHMARK(BM_TargetCopiedToWindow)->Apply(Cpu);
BENCHMARK(BM_BlurPass)->Apply(Cpu);
BENCHMARK(BM_GlowFrameFloor)->Apply(Cpu);
