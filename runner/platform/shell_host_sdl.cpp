// The shell's host over SDL2: the one place outside the audio devices that calls SDL.
#include <atomic>
#include <chrono>
#include <thread>

#include "runner/core/console.h"
#include "runner/core/heap_ahead.h"
#include "runner/core/startup_times.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/input_keys_sdl.h"
#include "runner/platform/sdl_library.h"
#include "runner/platform/shell_host.h"
#include "runner/platform/shell_panel_process.h"
#include "runner/platform/shell_prompt_sdl.h"
#include "runner/platform/x11_window_manager.h"
#include "runner/platform/x11_window_size.h"

namespace {

// Whether the GL library is loaded: it stays loaded for the process, so a later host reuses it.
std::atomic<bool> s_glLoaded{false};

class SdlShellHost : public IShellHost {
public:
    ~SdlShellHost() override { Stop(); }

    bool Start(bool headless) override
    {
        // SDL is opened here rather than by the loader: without it nothing of the game can show.
        if (!Sdl_Library()) {
            dbg_csol->Output("Error: SDL2 could not be loaded: %s\n", Sdl_LoadError());
            return false;
        }
        // Without a display the off-screen driver still gives a real GL context, so a headless
        // run draws as a windowed one does.
        if (headless ||
            (!Sdl().getenv("DISPLAY") && !Sdl().getenv("WAYLAND_DISPLAY") && !Sdl().getenv("SDL_VIDEODRIVER")))
            Sdl().SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!Sdl().WasInit(SDL_INIT_VIDEO) && Sdl().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            // A display that is named but cannot be reached: the game still runs, off screen.
            dbg_csol->Output("SDL video could not start (%s): running off screen\n", Sdl().GetError());
            Sdl().SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (Sdl().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                dbg_csol->Output("Error: SDL video could not start: %s\n", Sdl().GetError());
                return false;
            }
        }
        m_started = true;
        // The window's own image (WindowImage) must be the desktop's: SDL's other kind draws
        // through a renderer of its own, whose GL context would take the game's place.
        Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Fingers are read as fingers; SDL's own mouse made of the first one would count twice.
        Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        const char* driver = Sdl().GetCurrentVideoDriver();
        m_headless = driver && (Sdl().strcmp(driver, "offscreen") == 0 || Sdl().strcmp(driver, "dummy") == 0);
        m_x11 = driver && Sdl().strcmp(driver, "x11") == 0;
        StartupTimes_End("video");
        LoadGL();
        return true;
    }

    void Stop() override
    {
        AwaitGL();
        // A panel nobody will answer any more closes with the game.
        if (m_panel) {
            PanelProcess_Stop(m_panel->pid);
            m_panel.reset();
        }
        DestroyContext();
        DestroyWindow();
        // Video stays up until the process ends, for the GL library kept loaded above.
        m_started = false;
    }

    bool Headless() const override { return m_headless; }

    bool CreateWindow(const std::string& title, int w, int h, bool highDpi) override
    {
        // Until the driver is loaded there is nothing else for this thread to do.
        HeapAhead_BackWhile([](void* self) { return static_cast<SdlShellHost*>(self)->m_glLoading.load(); }, this);
        AwaitGL();
        StartupTimes_End("waiting for the GL driver");
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
        if (highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        m_window = Sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!m_window) dbg_csol->Output("Error: the window could not be made: %s\n", Sdl().GetError());
        ReadServerSize();
        return m_window != nullptr;
    }

    void DestroyWindow() override
    {
        if (m_window) Sdl().DestroyWindow(m_window);
        m_window = nullptr;
        m_serverSize = false;
        m_heldFullScreen = false;
        m_imageRefused = false;
    }

    void ShowWindow() override
    {
        if (m_window) Sdl().ShowWindow(m_window);
        ReadServerSize();
    }
    void RaiseWindow() override
    {
        if (m_window) Sdl().RaiseWindow(m_window);
    }
    void SetTitle(const std::string& title) override
    {
        if (m_window) Sdl().SetWindowTitle(m_window, title.c_str());
    }
    void SetContentSize(int w, int h) override
    {
        if (m_window && !m_heldFullScreen) Sdl().SetWindowSize(m_window, w, h);
        ReadServerSize();
    }
    // On X11 the server's size, read when it may have changed (SDL's own answer can be a size the
    // window never took; SDL2 scales nothing there, so the drawable is the window's size).
    void GetContentSize(int* w, int* h) override
    {
        *w = *h = 0;
        if (m_serverSize) *w = m_serverW, *h = m_serverH;
        else if (m_window) Sdl().GetWindowSize(m_window, w, h);
    }
    void GetDrawableSize(int* w, int* h) override
    {
        *w = *h = 0;
        if (m_serverSize) *w = m_serverW, *h = m_serverH;
        else if (m_window) Sdl().GL_GetDrawableSize(m_window, w, h);
    }
    void SetPosition(int x, int y) override
    {
        if (m_window && !m_heldFullScreen) Sdl().SetWindowPosition(m_window, x, y);
    }
    void GetPosition(int* x, int* y) override
    {
        *x = *y = 0;
        if (m_window) Sdl().GetWindowPosition(m_window, x, y);
    }
    void SetResizable(bool on) override
    {
        if (m_window && !m_heldFullScreen) Sdl().SetWindowResizable(m_window, on ? SDL_TRUE : SDL_FALSE);
    }
    void SetSizeLimits(int minW, int minH, int maxW, int maxH) override
    {
        if (!m_window) return;
        Sdl().SetWindowMinimumSize(m_window, minW > 0 ? minW : 1, minH > 0 ? minH : 1);
        // SDL takes 0 as "no maximum" only for both sides at once; a large bound stands in for one.
        Sdl().SetWindowMaximumSize(m_window, maxW > 0 ? maxW : 16384, maxH > 0 ? maxH : 16384);
    }
    // Headless there is no desktop for a full-screen window to fill: the window keeps its size and
    // the host only remembers the state, so a game's full-screen setting changes nothing it draws.
    bool SetFullScreen(bool on) override
    {
        if (m_headless) {
            m_headlessFullScreen = on;
            return m_window != nullptr;
        }
        if (m_heldFullScreen) {
            if (!on) HoldFullScreen(false);
            return true;
        }
        if (m_window && on && m_x11 && !SdlFullScreen() && X11_NoWindowManager(m_window)) {
            HoldFullScreen(true);
            return true;
        }
        const bool done = m_window && Sdl().SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
        // SDL has waited a moment for a window manager to act; what the server did by then counts,
        // and a later change comes as an event.
        ReadServerSize();
        return done;
    }
    bool IsFullScreen() override
    {
        if (m_headless) return m_window && m_headlessFullScreen;
        return m_window && (m_heldFullScreen || SdlFullScreen());
    }
    bool HasFocus() override { return m_window && (Sdl().GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    void WarpMouse(int x, int y) override
    {
        if (m_window) Sdl().WarpMouseInWindow(m_window, x, y);
    }
    void ShowCursor(bool on) override { Sdl().ShowCursor(on ? SDL_ENABLE : SDL_DISABLE); }
    void SetCursorShape(ShellCursor shape) override
    {
        static const SDL_SystemCursor kShapes[] = {
            SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_SIZENESW,
            SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_WAIT,
            SDL_SYSTEM_CURSOR_NO,     SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_SIZEALL};
        int i = int(shape);
        if (i < 0 || i >= int(sizeof kShapes / sizeof kShapes[0])) return;
        // Made once per shape and kept: SDL refers to the cursor in force until another is set.
        if (!m_cursors[i]) m_cursors[i] = Sdl().CreateSystemCursor(kShapes[i]);
        if (m_cursors[i]) Sdl().SetCursor(m_cursors[i]);
    }
    int WindowDisplay() override
    {
        int i = m_window ? Sdl().GetWindowDisplayIndex(m_window) : 0;
        return i < 0 ? 0 : i;
    }

    int DisplayCount() override
    {
        int n = Sdl().GetNumVideoDisplays();
        return n < 0 ? 0 : n;
    }

    bool GetDisplay(int index, ShellDisplay* out) override
    {
        SDL_Rect r, u;
        if (Sdl().GetDisplayBounds(index, &r) != 0) return false;
        if (Sdl().GetDisplayUsableBounds(index, &u) != 0) u = r;
        out->bounds = {r.x, r.y, r.w, r.h};
        out->usable = {u.x, u.y, u.w, u.h};
        SDL_DisplayMode mode;
        const bool moded = Sdl().GetCurrentDisplayMode(index, &mode) == 0;
        out->refresh = moded ? float(mode.refresh_rate) : 0.0f;
        if (moded) {
            const int samples = SDL_ISPIXELFORMAT_ALPHA(mode.format) ? 4 : 3;
            out->bitsPerSample = int(SDL_BITSPERPIXEL(mode.format)) / samples;
        }
        float ddpi = 0, hdpi = 0, vdpi = 0;
        if (Sdl().GetDisplayDPI(index, &ddpi, &hdpi, &vdpi) == 0) {
            out->dpiX = hdpi;
            out->dpiY = vdpi;
        }
        return true;
    }

    bool CreateContext(const ShellGLAttribs& a) override
    {
        if (!m_window) return false;
        Sdl().GL_ResetAttributes();
        // Compatibility profile: the splash and the drawing core use GLSL 1.20 and client arrays.
        Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        Sdl().GL_SetAttribute(SDL_GL_RED_SIZE, a.colourBits / 3);
        Sdl().GL_SetAttribute(SDL_GL_GREEN_SIZE, a.colourBits / 3);
        Sdl().GL_SetAttribute(SDL_GL_BLUE_SIZE, a.colourBits / 3);
        Sdl().GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
        Sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
        Sdl().GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
        Sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, a.doubleBuffer ? 1 : 0);
        m_context = Sdl().GL_CreateContext(m_window);
        if (!m_context) {
            dbg_csol->Output("GL context with depth %d stencil %d refused: %s\n", a.depthBits, a.stencilBits,
                             Sdl().GetError());
            return false;
        }
        Sdl().GL_MakeCurrent(m_window, m_context);
        return true;
    }

    void DestroyContext() override
    {
        if (m_context) Sdl().GL_DeleteContext(m_context);
        m_context = nullptr;
    }

    void* GLProc(const char* name) override { return Sdl().GL_GetProcAddress(name); }
    void* NativeWindow() override { return m_window; }
    void* NativeContext() override { return m_context; }
    void SetSwapInterval(int interval) override
    {
        if (m_context) Sdl().GL_SetSwapInterval(interval);
    }
    void Swap() override
    {
        if (m_window && m_context) Sdl().GL_SwapWindow(m_window);
    }
    uint8_t* WindowImage(int w, int h, int* pitch) override
    {
        if (!m_window || m_imageRefused) return nullptr;
        // SDL makes it on first asking and again after each change of size.
        SDL_Surface* image = Sdl().GetWindowSurface(m_window);
        if (!image || !image->pixels) {
            dbg_csol->Output("The window has no image of its own (%s): frames are swapped\n", Sdl().GetError());
            m_imageRefused = true;
            return nullptr;
        }
        // Either holds each pixel's bytes as blue, green, red and a fourth on this byte order.
        const Uint32 format = image->format->format;
        if (SDL_BYTEORDER != SDL_LIL_ENDIAN ||
            (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888)) {
            m_imageRefused = true;
            return nullptr;
        }
        if (image->w != w || image->h != h) return nullptr;
        *pitch = image->pitch;
        return static_cast<uint8_t*>(image->pixels);
    }
    void PutWindowImage() override
    {
        if (m_window) Sdl().UpdateWindowSurface(m_window);
    }

    bool PollEvent(ShellEvent* out) override
    {
        // Nothing of the window exists while the driver loads, and SDL's video is the loader's
        // until then: the events wait in SDL's queue.
        if (!GLReady()) return false;
        SDL_Event e;
        for (;;) {
            PollPanelProcess();
            if (!Sdl().PollEvent(&e)) {
                if (m_panel && m_panel->text) m_panel->text->Draw();
                return false;
            }
            if (!m_panel || !m_panel->text || !m_panel->text->Owns(e)) break;
            SdlTextPanel::State state = m_panel->text->Handle(e);
            if (state != SdlTextPanel::State::Open) {
                const bool ok = state == SdlTextPanel::State::Ok;
                FinishPanel(ok, ok ? m_panel->text->Text() : std::string());
            }
        }
        Translate(e, out);
        if (e.type == SDL_WINDOWEVENT) FollowServerSize(out);
        if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) {
            // SDL gives the finger as a fraction of the window.
            int w = 0, h = 0;
            GetDrawableSize(&w, &h);
            out->kind = e.type == SDL_FINGERDOWN ? ShellEventKind::FingerDown
                        : e.type == SDL_FINGERUP ? ShellEventKind::FingerUp
                                                 : ShellEventKind::FingerMove;
            out->a = int(e.tfinger.x * float(w));
            out->b = int(e.tfinger.y * float(h));
            out->finger = int64_t(e.tfinger.fingerId);
        }
        return true;
    }

    void WaitEvent(int ms) override { Sdl().WaitEventTimeout(nullptr, ms); }

    int64_t NowMicros() override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }

    void SleepMicros(int64_t us) override
    {
        if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

    void MessageBox(const std::string& caption, const std::string& text) override
    {
        // Headless, nobody could press the button: the text goes to the console instead.
        if (m_headless ||
            Sdl().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), m_window) != 0)
            dbg_csol->Output("%s: %s\n", caption.c_str(), text.c_str());
    }

    int ChoiceBox(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override
    {
        if (m_headless) {
            dbg_csol->Output("%s: %s\n", caption.c_str(), text.c_str());
            return -1;
        }
        std::vector<SDL_MessageBoxButtonData> data(buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            data[i].buttonid = int(i);
            data[i].text = buttons[i].c_str();
        }
        // Return and Escape answer the last button, the one that only closes.
        if (!data.empty())
            data.back().flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        // Centred on the screen: placed over a small game's window the box runs off the screen.
        box.window = nullptr;
        box.title = caption.c_str();
        box.message = text.c_str();
        box.numbuttons = int(data.size());
        box.buttons = data.data();
        int hit = -1;
        if (Sdl().ShowMessageBox(&box, &hit) != 0) {
            dbg_csol->Output("%s: %s\n", caption.c_str(), text.c_str());
            return -1;
        }
        return hit;
    }

    bool QuestionBox(const std::string& caption, const std::string& text) override
    {
        return !m_headless && SdlQuestionBox(m_window, caption, text);
    }
    bool TextPrompt(const std::string& caption, const std::string& prompt, std::string* text, bool hidden) override
    {
        return !m_headless && SdlTextPrompt(caption, prompt, text, hidden);
    }

    void OpenPanel(ShellPanelKind kind, const std::string& caption, const std::string& prompt, const std::string& text,
                   ShellPanelDone done) override
    {
        if (m_headless) {
            // Nobody can answer: a message is written out and counts as seen, the rest as closed.
            if (kind == ShellPanelKind::Message) dbg_csol->Output("%s: %s\n", caption.c_str(), prompt.c_str());
            done(kind == ShellPanelKind::Message, std::string());
            return;
        }
        if (m_panel) {
            done(false, std::string());
            return;
        }
        auto panel = std::make_unique<Panel>();
        panel->kind = kind;
        panel->done = std::move(done);
        if (kind == ShellPanelKind::Text || kind == ShellPanelKind::Secret) {
            panel->text = std::make_unique<SdlTextPanel>(prompt, text, kind == ShellPanelKind::Secret);
            if (!panel->text->Open(caption)) {
                // A panel that cannot be made is a panel closed at once.
                panel->done(false, std::string());
                return;
            }
        } else if (PanelProcess_Start(kind == ShellPanelKind::Question, caption, prompt, &panel->pid)) {
            if (kind == ShellPanelKind::Message) panel->unshown = caption + ": " + prompt;
        } else {
            if (kind == ShellPanelKind::Message) dbg_csol->Output("%s: %s\n", caption.c_str(), prompt.c_str());
            panel->done(kind == ShellPanelKind::Message, std::string());
            return;
        }
        m_panel = std::move(panel);
    }

    bool OpenURL(const std::string& url) override { return Sdl().OpenURL(url.c_str()) == 0; }

    std::string Locale() override
    {
        std::string name = "en";
        SDL_Locale* list = Sdl().GetPreferredLocales();
        if (list && list[0].language) {
            name = list[0].language;
            if (list[0].country) name += std::string("-") + list[0].country;
        }
        Sdl().free(list);
        return name;
    }

private:
    bool SdlFullScreen() { return (Sdl().GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0; }
    // Full screen where no window manager could grant it. SDL, asked, would send the request to
    // nobody, wait 100 ms for the answer (at start-up, when the window is shown) and then hold
    // the window as full screen while the server keeps it as it was. The same state, without
    // the wait: the window is full screen to the game, the calls SDL passes over for a window it
    // holds full screen (its size, place and resizing) are passed over, and the size change SDL
    // tells of at each switch is told, which the server's size then answers as always.
    void HoldFullScreen(bool on)
    {
        m_heldFullScreen = on;
        ReadServerSize();
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.windowID = Sdl().GetWindowID(m_window);
        e.window.data1 = m_serverW;
        e.window.data2 = m_serverH;
        Sdl().PushEvent(&e);
    }
    void ReadServerSize()
    {
        int w = 0, h = 0;
        m_serverSize = m_x11 && X11_WindowSize(m_window, &w, &h);
        if (m_serverSize) m_serverW = w, m_serverH = h;
    }
    // Any event of the window may follow a change of its size on the server; a resize says the
    // server's size, and one that changed nothing there (SDL's own, made up at a full-screen
    // request the server did not take) is no resize.
    void FollowServerSize(ShellEvent* out)
    {
        if (!m_x11) return;
        const int w = m_serverW, h = m_serverH;
        ReadServerSize();
        if (!m_serverSize || out->kind != ShellEventKind::Resized) return;
        if (m_serverW == w && m_serverH == h && m_reportedW == w && m_reportedH == h) {
            out->kind = ShellEventKind::Other;
            return;
        }
        out->a = m_reportedW = m_serverW;
        out->b = m_reportedH = m_serverH;
    }

    // The GL library stays loaded for the life of the process: unloading it takes the driver with
    // it, whose allocations the leak checker could then no longer place. Loading it (the driver,
    // its compiler, the rasteriser's set-up) is most of a start-up's time; off screen it runs on a
    // thread while the runner reads its command line, sets up its modules and reads the game
    // file, none of which touches SDL's video. A display's driver shares its connection with the
    // window functions, so there it loads at once.
    void LoadGL()
    {
        AwaitGL();
        if (s_glLoaded.load()) return;
        if (m_headless) {
            // SDL's own thread, so that what SDL keeps per thread is freed when it ends.
            m_glLoading.store(true);
            m_glLoader = Sdl().CreateThread(LoadGLOffMainThread, "GL driver", this);
            // The controllers start beside the driver's load rather than before it: their device
            // scan is the main thread's while it would only wait for the driver. Their library
            // opens between the driver's (the loader's lock is held through each open, not the
            // whole load), so at worst it waits for the driver's longest open, still well inside
            // the load; the runner's own start after it opens no library.
            GamepadStartSdl();
            if (m_glLoader) return;
            m_glLoading.store(false);
        }
        s_glLoaded.store(Sdl().GL_LoadLibrary(nullptr) == 0);
        StartupTimes_End("GL driver");
    }
    static int LoadGLOffMainThread(void* self)
    {
        const double wall = StartupTimes_WallMs(), cpu = StartupTimes_ThreadCpuMs();
        s_glLoaded.store(Sdl().GL_LoadLibrary(nullptr) == 0);
        StartupTimes_NoteThread("GL driver", StartupTimes_WallMs() - wall, StartupTimes_ThreadCpuMs() - cpu);
        static_cast<SdlShellHost*>(self)->m_glLoading.store(false);
        return 0;
    }
    void AwaitGL()
    {
        if (!m_glLoader) return;
        Sdl().WaitThread(m_glLoader, nullptr);
        m_glLoader = nullptr;
    }
    bool GLReady()
    {
        if (m_glLoading.load()) return false;
        AwaitGL();
        return true;
    }

    struct Panel {
        ShellPanelKind kind = ShellPanelKind::Message;
        ShellPanelDone done;
        std::unique_ptr<SdlTextPanel> text;
        pid_t pid = -1;
        std::string unshown;  // a message's text, written out if its box cannot be shown
    };

    // The answer goes out once the panel is gone, so the answer may open the next panel.
    void FinishPanel(bool ok, const std::string& text)
    {
        std::unique_ptr<Panel> panel = std::move(m_panel);
        ShellPanelDone done = std::move(panel->done);
        panel.reset();
        done(ok, text);
    }

    void PollPanelProcess()
    {
        if (!m_panel || m_panel->pid <= 0) return;
        const int answer = PanelProcess_Poll(m_panel->pid);
        if (answer < 0) return;
        m_panel->pid = -1;
        if (answer == 2 && !m_panel->unshown.empty()) dbg_csol->Output("%s\n", m_panel->unshown.c_str());
        const bool message = m_panel->kind == ShellPanelKind::Message;
        FinishPanel(message || answer == 1, std::string());
    }

    static void Translate(const SDL_Event& e, ShellEvent* out)
    {
        *out = ShellEvent{};
        if (e.type == SDL_QUIT) {
            out->kind = ShellEventKind::Quit;
            return;
        }
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out->kind = e.type == SDL_KEYDOWN ? ShellEventKind::KeyDown : ShellEventKind::KeyUp;
            out->a = Key_FromScancode(e.key.keysym.scancode);
            out->b = e.key.repeat ? 1 : 0;
            if (out->a == 0) out->kind = ShellEventKind::Other;
            // Control, shift and D or A stand in for the menu items of the runner's windows.
            if (e.type == SDL_KEYDOWN && !e.key.repeat && (e.key.keysym.mod & KMOD_CTRL) &&
                (e.key.keysym.mod & KMOD_SHIFT)) {
                if (e.key.keysym.scancode == SDL_SCANCODE_D) out->kind = ShellEventKind::DebugWindow;
                if (e.key.keysym.scancode == SDL_SCANCODE_A) out->kind = ShellEventKind::AboutWindow;
            }
            return;
        case SDL_TEXTINPUT:
            out->kind = ShellEventKind::Text;
            Sdl().strlcpy(out->text, e.text.text, sizeof out->text);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out->kind = e.type == SDL_MOUSEBUTTONDOWN ? ShellEventKind::MouseDown : ShellEventKind::MouseUp;
            out->a = Button_FromSdl(e.button.button);
            return;
        case SDL_MOUSEMOTION:
            out->kind = ShellEventKind::MouseMove;
            out->a = e.motion.x;
            out->b = e.motion.y;
            return;
        case SDL_MOUSEWHEEL:
            out->kind = ShellEventKind::Wheel;
            out->a = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            return;
        default:
            break;
        }
        if (e.type != SDL_WINDOWEVENT) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out->kind = ShellEventKind::Close;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out->kind = ShellEventKind::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out->kind = ShellEventKind::FocusLost;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out->kind = ShellEventKind::Resized;
            out->a = e.window.data1;
            out->b = e.window.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out->kind = ShellEventKind::Minimised;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            out->kind = ShellEventKind::Restored;
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            out->kind = ShellEventKind::Moved;
            break;
        default:
            break;
        }
    }

    SDL_Window* m_window = nullptr;
    SDL_Cursor* m_cursors[11] = {};
    SDL_GLContext m_context = nullptr;
    bool m_started = false;
    SDL_Thread* m_glLoader = nullptr;
    std::atomic<bool> m_glLoading{false};
    bool m_headless = false;
    bool m_headlessFullScreen = false;
    bool m_heldFullScreen = false;  // full screen without SDL: no window manager to grant it (above)
    bool m_x11 = false;
    bool m_imageRefused = false;  // the window has no image of a kind a frame can be written into
    bool m_serverSize = false;  // the server's size of the window is known: m_serverW x m_serverH
    int m_serverW = 0, m_serverH = 0;
    int m_reportedW = -1, m_reportedH = -1;  // the size the last resize event said
    std::unique_ptr<Panel> m_panel;
};

}  // namespace

std::unique_ptr<IShellHost> ShellHost_CreateSdl() { return std::make_unique<SdlShellHost>(); }
