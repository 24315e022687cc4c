#pragma once
// The GL context as the drawing core sees it: what it can do (probed once the context is
// current), which kind of target is drawn to, and the window shell's small interface for making
// the context. The shell fills the interface at start-up; tests fill it with an offscreen context.
#include <cstdint>
#include <string>

// 1: a shader-capable GL context is current; 0: a context without shaders; -1: no context yet
// (headless), so user shaders are read and tabled but compiled only once a context exists.
extern int g_UsingGL2;
extern bool g_IsGLES;
extern int g_GLVersionMajor, g_GLVersionMinor;
extern char* g_GLSLVersionString;  // owned copy; null before the probe
extern int MAX_TEXTURE_SIZE;
extern bool g_SupportVBOs, g_SupportNPOT, g_Support24bitDepth, g_SupportPackedDepthStencil;
extern bool g_SupportSeparate8bitStencil, g_SupportMinMaxLOD, g_SupportLODBias, g_SupportLODBiasExt;
extern float g_MaxLODBias;
extern bool g_SupportAniso;
extern int g_MaxAniso;
// 1 while drawing to the window, -1 while a surface is the target.
extern int g_RenderTargetActive;
extern bool g_InterpolatePixels, g_KeepAspectRatio;
// Corner ids on: the low bits of red and blue of each quad corner's colour carry its index.
extern bool g_MarkVerts;
// The vertical-sync setting: 1 waits for the display, 0 does not. The shell applies it to the
// window at a display reset, and the main loop paces frames by it.
extern int g_Sync;

// What the window shell offers the drawing core. Unset, there is no window: opening one fails
// and the runner goes on headless.
struct SGraphicsPlatform {
    // Makes the game window's GL context and makes it current; false when it cannot.
    bool (*createContext)(void* window, int width, int height);
    // Looks up a GL entry point of the current context.
    void* (*getProcAddress)(const char* name);
    // The shell's part of a display reset: full screen as wished and g_Sync applied (may be null).
    void (*reset)();
};
extern SGraphicsPlatform g_GraphicsPlatform;

namespace Graphics {
// Makes the context through the shell, sets the fixed GL state the core expects, probes the
// driver and brings up the shaders. False (graphics stay down) when the shell gives no context.
bool OpenWindow(void* window, int width, int height, int flags);
// The fixed state OpenWindow gives a new context: depth range, scissor on, blending, culling,
// stencil and dither off, depth test less-or-equal.
void SetFixedGLState();
bool ShadersSupported();
// Stores the vertical-sync setting; the next display reset applies it.
void SetVSync(bool on);
// The shell's reset (platform.reset), then true.
bool GraphicsReset();
// The four corner colours of a quad drawn in colour with alpha (0-1).
const uint32_t* GetColourArray(unsigned colour, float alpha);
}  // namespace Graphics

void GetOpenGLInfo();
// The driver's vendor, renderer and version texts; empty while no context is current.
struct GLDriverTexts {
    std::string vendor, renderer, version;
};
GLDriverTexts GL_DriverTexts();
bool CheckGLVersion(int major, int minor);
bool HasExtension(const char* list, const char* name);
int Graphics_DisplayWidth();
int Graphics_DisplayHeight();
