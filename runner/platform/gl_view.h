#pragma once
// The window's GL view: it makes the one GL context (a full frame buffer, else one without depth
// and stencil), keeps the client, device and display sizes, and frames every frame.
#include <memory>
#include <string>

#include "runner/gfx/display.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/platform/shell_host.h"

// Sizes the view writes for the graphics layer (the device and display sizes live there).
extern int g_ClientWidth, g_ClientHeight;  // the window's content, in points

class GLView {
public:
    explicit GLView(IShellHost& host) : m_host(host) {}
    ~GLView();

    // Makes the context and fills the GL table from it; false when neither frame buffer can be had,
    // and every later call then does nothing.
    bool InitOpenGL();
    void Release();
    bool ContextCreated() const { return m_context; }
    // The context is lost and made anew, between frames: the drawing core lets go of what it
    // holds in the old one and makes it again in the new (see context_resources.h); the view's
    // target is made again at the next frame and the splash is gone. False, with no context
    // left, when none can be made; false, with nothing changed, inside a frame.
    bool RemakeContext();

    // The size the game draws at; an unchanged size changes nothing.
    void SetRenderSize(int w, int h);
    int RenderWidth() const { return m_renderW; }
    int RenderHeight() const { return m_renderH; }
    void SetWaitForVBlank(bool on);

    void BeginRender(bool splash);
    // Presents, whatever flip says; flip only resets the viewport for the present. waitForBlank
    // is the shell's wait for the display (skipped under sleep timing). Answers whether the
    // window was swapped: not when it keeps its frames and already shows this one.
    bool EndRender(bool flip, bool sleepTiming, void (*waitForBlank)(int), int syncInterval);
    // A frame drawn and copied into the window as a real one is, and never swapped: the driver
    // builds the programs that frame draws with now, not when it is due (see the splash's first
    // wait in shell.cpp). Nothing off screen, where no splash is drawn.
    void RehearseFrame(bool splash);
    // The reshape of a resized window: the next frame starts from a cleared buffer.
    void Reshape()
    {
        m_requiresClear = true;
        m_windowShowsTarget = false;
    }
    // A PNG file as the splash; a file that is missing or does not decode leaves none (0 x 0).
    void SetSplashFile(const std::string& path);
    int SplashWidth() const { return m_splashW; }
    int SplashHeight() const { return m_splashH; }
    // The off-screen target every frame is drawn into, of the drawable's size; null before the
    // first frame and where the driver offers no framebuffer objects (frames then go straight
    // to the window).
    GLRenderTarget* PrimaryRenderTarget() const { return m_primary.get(); }

private:
    bool MakeContext();
    void ReadSizes();
    void EnsurePrimaryTarget();
    // The end of a frame drawn into the target: the target is copied into the window unless the
    // window still shows it; false when nothing was copied.
    bool CopyTargetToWindow();
    // The target written into the window's own image (window_image.h); false when it was not and
    // the frame goes the way of a swap.
    bool WriteWindowImage();

    IShellHost& m_host;
    bool m_context = false;
    bool m_requiresClear = true;
    int m_renderW = 0, m_renderH = 0;
    unsigned m_splash = 0;
    int m_splashW = 0, m_splashH = 0;
    std::unique_ptr<GLRenderTarget> m_primary;
    bool m_primaryBound = false;
    bool m_noPrimary = false;  // the driver could not make one: draw to the window
    bool m_windowKeepsFrames = false;  // a single-buffered window: a swap leaves its pixels
    bool m_windowShowsTarget = false;  // it holds the last copy of the target, and keeps it
    bool m_presentsImage = false;  // frames go to the window's own image rather than a swap
    bool m_imageWritten = false;  // this frame's image is written and waits to be put on screen
};
