/*
 * Brings up the GL context through the shell's callbacks, probes what the driver can do and hands
 * out quad corner colours. OpenWindow sets the order: make the context, load the entry points, set
 * the fixed state, probe, then build the shader and vertex resources. The probe leaves its results
 * in globals whose starting values stand wherever the driver gives no answer. GetColourArray needs
 * no context and keeps its colours in static arrays.
 */
#include "runner/gfx/gl/context.h"

#include <cstring>

#include "runner/core/console.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/vertex_batch.h"

int g_UsingGL2 = -1;
bool g_IsGLES = false;
int g_GLVersionMajor = 1, g_GLVersionMinor = 0;
char* g_GLSLVersionString = nullptr;
int MAX_TEXTURE_SIZE = 2048;
bool g_SupportVBOs = true, g_SupportNPOT = true, g_Support24bitDepth = true, g_SupportPackedDepthStencil = true;
bool g_SupportSeparate8bitStencil = false, g_SupportMinMaxLOD = true, g_SupportLODBias = true;
bool g_SupportLODBiasExt = false;
float g_MaxLODBias = 4.0f;
bool g_SupportAniso = false;
int g_MaxAniso = 1;
int g_RenderTargetActive = 1;
bool g_InterpolatePixels = false, g_KeepAspectRatio = false;
bool g_MarkVerts = false;
int g_Sync = 1;
SGraphicsPlatform g_GraphicsPlatform = {};

namespace {

// Null when the driver has no answer, so callers test it before printing or copying.
const char* GLText(GLenum name)
{
    const GLubyte* s = g_GL.GetString(name);
    return s ? reinterpret_cast<const char*>(s) : nullptr;
}

// Allocated with new[], so the owner must release it with delete[], as GetOpenGLInfo does. The
// text must not be null.
char* CopyText(const char* s)
{
    size_t n = std::strlen(s) + 1;
    char* out = new char[n];
    std::memcpy(out, s, n);
    return out;
}

// The first two arrays hold white at the alpha in s_colArrayAlpha, without and with corner ids;
// s_custom is rebuilt for each request in another colour.
uint32_t s_unmarked[4], s_marked[4], s_custom[4];
float s_colArrayAlpha = -1.0f;  // nothing built yet: the first white request builds the arrays

}  // namespace

bool CheckGLVersion(int major, int minor)
{
    return g_GLVersionMajor > major || (g_GLVersionMajor == major && g_GLVersionMinor >= minor);
}

// A plain substring search, used on the version string as well as on extension lists. A null list,
// as from a driver that gave no text, counts as not having the name.
bool HasExtension(const char* list, const char* name)
{
    if (!list || !name) return false;
    return std::strstr(list, name) != nullptr;
}

GLDriverTexts GL_DriverTexts()
{
    // The entry points can stay loaded after ContextGone has set g_UsingGL2 to -1, so both are
    // checked before GL is called.
    GLDriverTexts t;
    if (g_UsingGL2 < 0 || !g_GL.GetString) return t;
    auto text = [](GLenum name) {
        const char* s = GLText(name);
        return std::string(s ? s : "");
    };
    t.vendor = text(GL_VENDOR);
    t.renderer = text(GL_RENDERER);
    t.version = text(GL_VERSION);
    return t;
}

void GetOpenGLInfo()
{
    const char* version = GLText(GL_VERSION);
    dbg_csol->Output("OpenGL: version string %s\n", version ? version : "");
    // The copy from an earlier probe is released first, so the probe can run again for a new
    // context.
    delete[] g_GLSLVersionString;
    g_GLSLVersionString = nullptr;
    const char* vendor = GLText(GL_VENDOR);
    dbg_csol->Output("OpenGL: vendor string %s\n", vendor ? vendor : "");
    // Starting from zero shows whether the driver answered; if it did not, the default size stays.
    GLint maxSize = 0;
    g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0) MAX_TEXTURE_SIZE = maxSize;

    // Only a shader context is asked for its GLSL version. Any other gets the text "0", so
    // g_GLSLVersionString is never null once the probe is done.
    const char* glsl = g_UsingGL2 == 1 ? GLText(GL_SHADING_LANGUAGE_VERSION) : "0";
    if (!glsl) {
        dbg_csol->Output("Error finding GLSL version, using 0\n");
        glsl = "0";
    } else if (g_UsingGL2 == 1) {
        dbg_csol->Output("OpenGL GLSL: version string %s\n", glsl);
    }
    g_GLSLVersionString = CopyText(glsl);

    // Only the embedded version strings are recognised; a desktop context keeps 1.0 and the
    // capabilities it starts with.
    if (HasExtension(version, "OpenGL ES-CM 1.1")) g_GLVersionMajor = 1, g_GLVersionMinor = 1;
    if (HasExtension(version, "OpenGL ES 2.0")) g_GLVersionMajor = 2, g_GLVersionMinor = 0;
    if (CheckGLVersion(1, 1)) {
        g_SupportVBOs = true;
        dbg_csol->Output("OpenGL: VBOs supported\n");
        if (CheckGLVersion(2, 0)) {
            g_SupportNPOT = true;
            dbg_csol->Output("OpenGL: Non-power-of-two textures supported\n");
        }
    }

    // The extension tests below only raise flags: a name that is not listed leaves its flag at the
    // starting value.
    const char* ext = GLText(GL_EXTENSIONS);
    if (HasExtension(ext, "GL_OES_depth24")) {
        g_Support24bitDepth = true;
        dbg_csol->Output("OpenGL: 24bit depth supported\n");
    }
    if (HasExtension(ext, "GL_OES_packed_depth_stencil")) {
        g_SupportPackedDepthStencil = true;
        dbg_csol->Output("OpenGL: packed 24bit depth/8bit stencil supported\n");
    }
    if (HasExtension(ext, "GL_OES_stencil8")) {
        g_SupportSeparate8bitStencil = true;
        dbg_csol->Output("OpenGL: seperate 8bit stencil supported\n");
    }
    if (g_IsGLES && g_GLVersionMajor == 1 && g_GLVersionMinor >= 1 && HasExtension(ext, "GL_EXT_texture_lod_bias")) {
        g_SupportLODBiasExt = true;
        GLint bias = 0;
        g_GL.GetIntegerv(GL_MAX_TEXTURE_LOD_BIAS, &bias);
        g_MaxLODBias = float(bias);
        dbg_csol->Output("Max mip bias = %f\n", double(g_MaxLODBias));
    } else if (!g_IsGLES && CheckGLVersion(1, 4)) {
        g_MaxLODBias = 16.0f;
    }
    if (HasExtension(ext, "GL_EXT_texture_filter_anisotropic")) {
        // Errors left by earlier calls are drained first, so that the check after the probe
        // reports only the calls made here.
        while (g_GL.GetError() != GL_NO_ERROR) {}
        GLuint scratch = 0;
        // Being listed is not enough: the parameter must also be accepted, which is tried on a
        // scratch texture so that no real one is changed. Afterwards the active unit has texture 0
        // bound, whatever it held before.
        g_GL.GenTextures(1, &scratch);
        g_GL.BindTexture(GL_TEXTURE_2D, scratch);
        g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
        if (g_GL.GetError() == GL_NO_ERROR) {
            g_SupportAniso = true;
            GLint maxAniso = 1;
            g_GL.GetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
            g_MaxAniso = maxAniso;
            dbg_csol->Output("Anisotropic filtering supported, max aniso %d\n", g_MaxAniso);
        }
        g_GL.BindTexture(GL_TEXTURE_2D, 0);
        g_GL.DeleteTextures(1, &scratch);
    }
    if (HasExtension(ext, "GL_OES_texture_npot")) {
        g_SupportNPOT = true;
        dbg_csol->Output("OpenGL: Non-power-of-two textures supported (through extension)\n");
    }
}

int Graphics_DisplayWidth() { return g_DisplayWidth; }
int Graphics_DisplayHeight() { return g_DisplayHeight; }

namespace Graphics {

bool OpenWindow(void* window, int width, int height, int flags)
{
    // Without a context nothing may call GL: graphics stay down rather than report a window.
    if (!g_GraphicsPlatform.createContext || !g_GraphicsPlatform.getProcAddress) return false;
    // The context must be current before its entry points can be looked up. g_GraphicsInitialised
    // is raised only after both steps, so a failure in either leaves it as it was.
    if (!g_GraphicsPlatform.createContext(window, width, height)) return false;
    if (!GL_LoadFunctions(g_GraphicsPlatform.getProcAddress)) return false;
    g_GraphicsInitialised = true;
    // Only the "no context yet" value is replaced; a shell that has already set 0 keeps its
    // context without shaders. This has to come before GetOpenGLInfo, which reads it.
    if (g_UsingGL2 < 0) g_UsingGL2 = 1;
    SetFixedGLState();
    GetOpenGLInfo();
    // Two bits of flags are read here: 24, for example, turns on both interpolation and the kept
    // aspect ratio.
    g_InterpolatePixels = (flags & 8) != 0;
    g_KeepAspectRatio = (flags & 16) != 0;
    if (g_UsingGL2 == 1) {
        InitShaderManagerResources();
        InitVertexBuilderResources();
    }
    return true;
}

// These calls go straight to GL, past the g_States cache, so callers must make the cache send its
// states again, as ContextRemade does with Force.
void SetFixedGLState()
{
    g_GL.DepthRange(0.0, 1.0);
    // NormalClear counts on the scissor test being on: it turns it off only around a whole-target
    // clear.
    g_GL.Enable(GL_SCISSOR_TEST);
    g_GL.Disable(GL_BLEND);
    g_GL.Disable(GL_CULL_FACE);
    g_GL.Disable(GL_STENCIL_TEST);
    g_GL.Disable(GL_DITHER);
    g_GL.DepthFunc(GL_LEQUAL);
}

bool ShadersSupported() { return g_UsingGL2 == 1; }

void SetVSync(bool on) { g_Sync = on ? 1 : 0; }

bool GraphicsReset()
{
    if (g_GraphicsPlatform.reset) g_GraphicsPlatform.reset();
    return true;
}

// The result points into a static array that a later call may overwrite, so the corners must be
// read before the next request. The top byte of colour is ignored; alpha comes from the argument
// alone.
const uint32_t* GetColourArray(unsigned colour, float alpha)
{
    if ((colour & 0xFFFFFF) == 0xFFFFFF) {
        // Sprites are mostly drawn white: those arrays are kept until the alpha changes.
        float d = alpha - s_colArrayAlpha;
        if (d > 0.0001f || d < -0.0001f) {
            int a = int(alpha * 255.0f);
            // Alpha is cut to a whole byte and clamped: 0.5 gives 127, so c is 0x7FFFFFFF.
            uint32_t c = a >= 256 ? 0xFFFFFFFFu : a < 0 ? 0x00FFFFFFu : uint32_t(a) << 24 | 0xFFFFFFu;
            for (uint32_t& v : s_unmarked) v = c;
            // Bit 0 (red) holds the low bit of the corner index and bit 16 (blue) the high one.
            // Opaque white gives 0xFFFEFFFE, 0xFFFEFFFF, 0xFFFFFFFE and 0xFFFFFFFF for corners 0
            // to 3.
            s_marked[0] = c & ~0x10001u;
            s_marked[1] = c & ~0x10000u;
            s_marked[2] = c & ~0x1u;
            s_marked[3] = c;
            s_colArrayAlpha = alpha;
        }
        return g_MarkVerts ? s_marked : s_unmarked;
    }
    int a = int(alpha * 255.0f);
    if (a < 0) a = 0;
    if (a > 255) a = 255;
    uint32_t c = (colour & 0xFFFFFFu) | uint32_t(a) << 24;
    if (g_MarkVerts) {
        // Same corner ids as for white, but the bits must be set as well as cleared, since the
        // colour may hold either value there.
        s_custom[0] = c & ~0x10001u;
        s_custom[1] = (c & ~0x10001u) | 0x1u;
        s_custom[2] = (c & ~0x10001u) | 0x10000u;
        s_custom[3] = c | 0x10001u;
    } else {
        for (uint32_t& v : s_custom) v = c;
    }
    return s_custom;
}

}  // namespace Graphics
