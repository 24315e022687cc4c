#include "runner/platform/gl_view.h"

#include "runner/core/console.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/context_resources.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/gfx/gl/window_image.h"
#include "runner/gfx/image_readers.h"
#include "runner/platform/paths.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int g_ClientWidth = 0, g_ClientHeight = 0;

namespace {

// GL_LoadFunctions takes a plain lookup; the view that loads is the one whose host answers.
IShellHost* s_lookupHost = nullptr;
void* LookUp(const char* name) { return s_lookupHost ? s_lookupHost->GLProc(name) : nullptr; }

}  // namespace

GLView::~GLView() { Release(); }

bool GLView::MakeContext()
{
    ShellGLAttribs full;
    ShellGLAttribs plain;
    plain.depthBits = 0;
    plain.stencilBits = 0;
    m_context = m_host.CreateContext(full) || m_host.CreateContext(plain);
    if (!m_context) {
        dbg_csol->Output("No GL context could be made: the window stays black\n");
        return false;
    }
    s_lookupHost = &m_host;
    // A host without real GL (the fake) answers no entry points: the view still frames and
    // presents, it only issues no GL.
    if (!GL_LoadFunctions(LookUp)) dbg_csol->Output("GL entry points missing: frames are presented undrawn\n");
    s_lookupHost = nullptr;
    ReadSizes();
    m_windowKeepsFrames = GLFrame_WindowKeepsFrames();
    m_windowShowsTarget = false;
    // A test may hold the present to the swap, to see both ways give the same picture.
    const char* present = std::getenv("VX_TEST_PRESENT");
    m_presentsImage = !m_host.Headless() && !m_windowKeepsFrames && GLWindowImage_RasterisesOnCpu() &&
                      !(present && std::strcmp(present, "swap") == 0);
    m_imageWritten = false;
    return true;
}

bool GLView::InitOpenGL()
{
    if (!MakeContext()) return false;
    // The working folder's splash first, else the one beside the program.
    std::ifstream here("splash.png");
    SetSplashFile(here ? "splash.png" : Paths_ExeFolder() + "splash.png");
    m_requiresClear = true;
    return true;
}

void GLView::SetSplashFile(const std::string& path)
{
    if (!m_context) return;
    GLFrame_SplashFree(m_splash);
    m_splash = 0;
    m_splashW = m_splashH = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    uint8_t* pixels = ReadPNGFile(bytes.data(), int(bytes.size()), &w, &h, false);
    if (pixels) {
        m_splash = GLFrame_SplashUpload(pixels, w, h);
        if (m_splash) {
            m_splashW = w;
            m_splashH = h;
        }
    }
    FreePNGFile();
}

void GLView::Release()
{
    if (!m_context) return;
    GLFrame_SplashFree(m_splash);
    m_splash = 0;
    m_splashW = m_splashH = 0;
    m_primary.reset();
    m_windowShowsTarget = false;
    GL_WatchFramebuffer(-1);
    GL_ClearFunctions();
    m_host.DestroyContext();
    m_context = false;
}

bool GLView::RemakeContext()
{
    if (!m_context || m_primaryBound) return false;
    // What the drawing core holds in this context goes while it is still current: it makes again
    // in the next what it keeps copies of (textures, programs) and its surfaces come back empty.
    const bool core = GL_Loaded() && g_GraphicsInitialised;
    if (core) InvalidateOGLResources();
    GLFrame_SplashFree(m_splash);
    m_splash = 0;
    m_splashW = m_splashH = 0;
    m_primary.reset();
    GL_WatchFramebuffer(-1);
    GL_ClearFunctions();
    m_host.DestroyContext();
    m_context = false;
    const bool made = MakeContext();
    if (core && made && GL_Loaded()) Graphics::ContextRemade();
    else if (core) Graphics::ContextGone();
    if (!made) return false;
    m_requiresClear = true;
    dbg_csol->Output("GL context made anew\n");
    return true;
}

void GLView::ReadSizes()
{
    m_host.GetContentSize(&g_ClientWidth, &g_ClientHeight);
    m_host.GetDrawableSize(&g_DeviceWidth, &g_DeviceHeight);
    ShellDisplay d;
    if (m_host.GetDisplay(m_host.WindowDisplay(), &d)) {
        g_DisplayWidth = d.bounds.w;
        g_DisplayHeight = d.bounds.h;
    } else {
        g_DisplayWidth = g_DisplayHeight = 0;
    }
}

void GLView::SetRenderSize(int w, int h)
{
    if (!m_context) {
        dbg_csol->Output("Nil context detected \n");
        return;
    }
    if (w == m_renderW && h == m_renderH) return;
    m_requiresClear = true;
    m_renderW = w;
    m_renderH = h;
    // A size set from inside a frame (a step's window_set_size) leaves the frame its target to
    // finish and present; the next frame makes one of the new size.
    if (!m_primaryBound) m_primary.reset();
    m_windowShowsTarget = false;
    ReadSizes();
    dbg_csol->Output("!!!!########  rendersize=(%f,%f) - displayWidthHeight(%d,%d)\n", double(w), double(h),
                     g_DeviceWidth, g_DeviceHeight);
}

void GLView::SetWaitForVBlank(bool on)
{
    if (m_context) m_host.SetSwapInterval(on ? 1 : 0);
}

void GLView::BeginRender(bool splash)
{
    if (!m_context) return;
    m_host.GetContentSize(&g_ClientWidth, &g_ClientHeight);
    m_host.GetDrawableSize(&g_DeviceWidth, &g_DeviceHeight);
    EnsurePrimaryTarget();
    if (m_primary) {
        // A frame begun inside another draws into the same target and is presented once.
        if (!m_primaryBound) pushRenderBufferStack();
        bindFBO(int(m_primary->renderBuffer()), g_DeviceWidth, g_DeviceHeight);
        GL_WatchFramebuffer(int(m_primary->renderBuffer()));
        m_primaryBound = true;
    }
    GLFrame_Begin(g_DeviceWidth, g_DeviceHeight, m_requiresClear || splash);
    m_requiresClear = false;
    if (splash) {
        GLFrame_SplashDraw(m_splash, m_splashW, m_splashH, g_DeviceWidth, g_DeviceHeight);
        // The drawing core takes its states back from here.
        GLFrame_Begin(g_DeviceWidth, g_DeviceHeight, false);
    }
}

bool GLView::CopyTargetToWindow()
{
    // Unbound, the frame was drawn straight into the window and is swapped; or a frame begun
    // inside it has already presented the target, and a window shown by its image has nothing
    // more to show: its GL back buffer was never drawn into.
    if (!m_primaryBound) return !(m_presentsImage && m_primary);
    Graphics::Flush();
    popRenderBufferStack();
    bindFBO(0, -1, -1);
    m_primaryBound = false;
    // A window that keeps what it shows and already shows the unchanged target needs no copy:
    // handing the rasteriser a full-window copy of the same pixels every frame costs a frame of a
    // room that draws nothing several times what its step does.
    if (!g_WatchedFramebufferWritten && m_windowShowsTarget) return false;
    // Off screen nobody sees the window: its copy waits until something reads it.
    if (m_host.Headless())
        GLViewColour_PutOffPresent(m_primary->renderBuffer(), g_DeviceWidth, g_DeviceHeight, m_windowKeepsFrames);
    else if (WriteWindowImage())
        GLViewColour_ShownByImage(m_primary->renderBuffer(), g_DeviceWidth, g_DeviceHeight);
    else
        GLFrame_PresentTarget(m_primary->renderBuffer(), g_DeviceWidth, g_DeviceHeight, m_windowKeepsFrames);
    g_WatchedFramebufferWritten = false;
    m_windowShowsTarget = m_windowKeepsFrames;
    return true;
}

bool GLView::WriteWindowImage()
{
    if (!m_presentsImage) return false;
    int pitch = 0;
    uint8_t* pixels = m_host.WindowImage(g_DeviceWidth, g_DeviceHeight, &pitch);
    if (!pixels || !GLWindowImage_Read(m_primary->renderBuffer(), g_DeviceWidth, g_DeviceHeight, pixels, pitch))
        return false;
    m_imageWritten = true;
    return true;
}

void GLView::RehearseFrame(bool splash)
{
    if (!m_context || m_host.Headless()) return;
    BeginRender(splash);
    CopyTargetToWindow();
    m_imageWritten = false;
    // Drawn now, while the shell waits, rather than at the real frame's swap.
    GLFrame_HandOn();
    // Never swapped, the window shows nothing of it: the next frame is drawn and copied whole.
    m_requiresClear = true;
    m_windowShowsTarget = false;
}

bool GLView::EndRender(bool flip, bool sleepTiming, void (*waitForBlank)(int), int syncInterval)
{
    if (!m_context) return false;
    const bool presented = CopyTargetToWindow();
    if (flip) GLFrame_End(g_DeviceWidth, g_DeviceHeight);
    if (!sleepTiming && waitForBlank) waitForBlank(syncInterval);
    // Left unpresented, a window that keeps its frames still shows this one: a swap would change
    // nothing on screen and still cost the driver's flush and its check for a forked process.
    if (presented && m_imageWritten) m_host.PutWindowImage();
    else if (presented) m_host.Swap();
    m_imageWritten = false;
    return presented;
}

// The target follows the drawable: the render size is in points, and the drawable may be larger.
void GLView::EnsurePrimaryTarget()
{
    if (m_noPrimary || !GL_Loaded() || g_DeviceWidth <= 0 || g_DeviceHeight <= 0) return;
    if (m_primary && int(m_primary->width()) == g_DeviceWidth && int(m_primary->height()) == g_DeviceHeight) return;
    m_primary = std::make_unique<GLRenderTarget>(double(g_DeviceWidth), double(g_DeviceHeight));
    if (!m_primary->isOk()) {
        dbg_csol->Output("No render target for the view: frames are drawn to the window\n");
        m_primary.reset();
        m_noPrimary = true;
    }
    m_requiresClear = true;
    m_windowShowsTarget = false;
}
