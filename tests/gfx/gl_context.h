#pragma once
// A real GL context with no display: EGL on Mesa's surfaceless platform over the software
// rasteriser, a compatibility-profile context (GLSL 1.20 and client-side arrays) current on a
// small pbuffer that plays the window. Tests and benches that need pixels use it; link with EGL.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"

class OffscreenGL {
public:
    // Makes the context current and brings up the drawing core on it; false (see Error()) when
    // the machine has no EGL or software GL. With bringUpCore false only the context is made, as
    // the window shell does before the core opens its window on it.
    bool Create(int width, int height, bool bringUpCore = true)
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay) return Fail("no eglGetPlatformDisplayEXT");
        // One display for the process: terminating it unloads the driver, whose allocations the
        // leak checker could then no longer place.
        static EGLDisplay s_display = EGL_NO_DISPLAY;
        if (s_display == EGL_NO_DISPLAY) {
            EGLDisplay d = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) return Fail("no EGL display");
            s_display = d;
        }
        m_display = s_display;
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT,
                                        EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_ALPHA_SIZE,
                                        8,
                                        EGL_DEPTH_SIZE,
                                        24,
                                        EGL_STENCIL_SIZE,
                                        8,
                                        EGL_NONE};
        EGLConfig config;
        EGLint found = 0;
        if (!eglChooseConfig(m_display, configAttribs, &config, 1, &found) || found < 1) return Fail("no EGL config");
        if (!eglBindAPI(EGL_OPENGL_API)) return Fail("no desktop GL API");
        const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                         EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
        if (m_context == EGL_NO_CONTEXT) return Fail("no GL context");
        const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttribs);
        if (m_surface == EGL_NO_SURFACE) return Fail("no pbuffer");
        if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) return Fail("cannot make current");
        if (!GL_LoadFunctions([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }))
            return Fail("GL entry points missing");
        m_width = width;
        m_height = height;
        if (!bringUpCore) return true;
        g_UsingGL2 = 1;
        g_GL.Viewport(0, 0, width, height);
        // Clip space is the pbuffer until a test sets a transform of its own.
        for (vxMatrix& m : m_CurrentMatrix) m.SetIdentity();
        g_States.Reset();
        g_States.Force();
        InitShaderManagerResources();
        InitVertexBuilderResources();
        return true;
    }

    void Destroy()
    {
        if (m_display == EGL_NO_DISPLAY) return;
        Graphics::ResetVBuffers();
        DeleteVertexBuilderResources();
        Shader_FreeUserShaders();
        DeleteShaderManagerResources();
        g_bForceSurfaceFlush = true;
        Graphics::TextureFlush(true);
        g_bForceSurfaceFlush = false;
        FreeTextureResources();
        VertexBatch_FreeStorage();
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
        if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
        m_display = EGL_NO_DISPLAY;
        m_surface = EGL_NO_SURFACE;
        m_context = EGL_NO_CONTEXT;
        GL_ClearFunctions();
        g_UsingGL2 = -1;
    }

    ~OffscreenGL() { Destroy(); }

    // The pixel at (x, y) counted from the bottom-left, as 0xAABBGGRR.
    uint32_t Pixel(int x, int y) const
    {
        uint8_t p[4] = {};
        g_GL.Finish();
        g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
        g_GL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    // Every pixel as Pixel gives it, rows from the bottom: for comparing two drawings whole.
    std::vector<uint32_t> BottomUpPixels() const
    {
        std::vector<uint32_t> out(size_t(m_width) * size_t(m_height));
        g_GL.Finish();
        g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
        g_GL.ReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    // Every pixel, RGBA, rows from the top.
    std::vector<uint8_t> TopDownPixels() const
    {
        g_GL.Finish();
        const size_t row = size_t(m_width) * 4;
        std::vector<uint8_t> rows(row * size_t(m_height)), out(rows.size());
        g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
        g_GL.ReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < m_height; ++y)
            std::copy_n(rows.begin() + ptrdiff_t(size_t(y) * row), row,
                        out.begin() + ptrdiff_t(size_t(m_height - 1 - y) * row));
        return out;
    }

    void Clear(float r, float g, float b, float a)
    {
        g_GL.ClearColor(r, g, b, a);
        g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const char* what)
    {
        m_error = what;
        return false;
    }

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
    int m_width = 0, m_height = 0;
    std::string m_error;
};
