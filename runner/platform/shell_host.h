#pragma once
// The narrow door between the application shell and the desktop: window, displays, GL context,
// event pump, message box, clock, URL and locale. The state machine, window sizing and frame
// presentation are written against it, so they run on the fake host in tests as on the real one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ShellRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct ShellDisplay {
    ShellRect bounds;  // the whole display, in desktop coordinates with display 0 at the origin
    ShellRect usable;  // less the panels and docks of the desktop
    float refresh = 0;  // Hz; 0 when the display does not say
    float dpiX = 0, dpiY = 0;  // dots per inch; 0 when the display does not say
    int bitsPerSample = 0;  // of each colour of its pixels; 0 when the display does not say
};

// What the window and view hear from the desktop.
enum class ShellEventKind {
    Quit,  // the user or the system asks the program to end
    Close,  // the main window is being closed
    FocusGained,
    FocusLost,
    Resized,  // a, b: the new content size
    Minimised,
    Restored,
    Moved,  // the window may now be on another display
    KeyDown,  // a: key code, b: 1 for a repeat
    KeyUp,  // a: key code
    Text,  // text: the characters typed
    MouseDown,  // a: button 1 to 5
    MouseUp,
    MouseMove,  // a, b: the pointer in content points
    Wheel,  // a: > 0 up, < 0 down
    FingerDown,  // a, b: a touch-screen finger in drawable pixels; finger: its id
    FingerMove,
    FingerUp,
    // The desktop's commands for the runner's own windows (its shortcut keys, as menus would be).
    DebugWindow,
    AboutWindow,
    Other,
};

// The panels of the scripts' asynchronous dialogs.
enum class ShellPanelKind { Text, Secret, Question, Message };
// ok: OK or yes; text: the entered text (empty unless ok).
using ShellPanelDone = std::function<void(bool ok, const std::string& text)>;

// The desktop's own pointer shapes a game may ask for.
enum class ShellCursor { Arrow, Cross, Beam, SizeNESW, SizeNS, SizeNWSE, SizeWE, Wait, No, Hand, SizeAll };

struct ShellEvent {
    ShellEventKind kind = ShellEventKind::Other;
    int a = 0, b = 0;
    int64_t finger = 0;
    char text[32] = {};
};

// The frame buffer a context is asked for; the shell tries a full one first, then one without
// depth and stencil.
struct ShellGLAttribs {
    int colourBits = 24, alphaBits = 8, depthBits = 24, stencilBits = 8;
    bool doubleBuffer = true;
};

class IShellHost {
public:
    virtual ~IShellHost() = default;

    // Brings up the video side; headless asks for the off-screen driver. False when no video
    // driver at all can start.
    virtual bool Start(bool headless) = 0;
    virtual void Stop() = 0;
    virtual bool Headless() const = 0;

    // The main window starts hidden; Show makes it visible once its first frame is drawn.
    virtual bool CreateWindow(const std::string& title, int w, int h, bool highDpi) = 0;
    virtual void DestroyWindow() = 0;
    virtual void ShowWindow() = 0;
    virtual void RaiseWindow() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetContentSize(int w, int h) = 0;
    virtual void GetContentSize(int* w, int* h) = 0;
    virtual void GetDrawableSize(int* w, int* h) = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual void GetPosition(int* x, int* y) = 0;
    virtual void SetResizable(bool on) = 0;
    // Content-size limits; 0 means none.
    virtual void SetSizeLimits(int minW, int minH, int maxW, int maxH) = 0;
    virtual bool SetFullScreen(bool on) = 0;
    virtual bool IsFullScreen() = 0;
    virtual bool HasFocus() = 0;
    virtual void WarpMouse(int x, int y) = 0;
    virtual void ShowCursor(bool on) = 0;
    virtual void SetCursorShape(ShellCursor shape) = 0;
    virtual int WindowDisplay() = 0;

    virtual int DisplayCount() = 0;
    virtual bool GetDisplay(int index, ShellDisplay* out) = 0;

    virtual bool CreateContext(const ShellGLAttribs& attribs) = 0;
    virtual void DestroyContext() = 0;
    virtual void* GLProc(const char* name) = 0;
    // The window and GL context as the desktop layer knows them, for native code; null without.
    virtual void* NativeWindow() = 0;
    virtual void* NativeContext() = 0;
    virtual void SetSwapInterval(int interval) = 0;
    virtual void Swap() = 0;
    // The window's own image of w x h pixels, for a frame drawn by a GL on the CPU to be written
    // into (each pixel the bytes blue, green, red, alpha; rows top first, *pitch bytes apart), and
    // put on screen by PutWindowImage in place of a swap. Null where the window has none of that
    // size and kind (a host without one, a size changing under it): the frame is swapped.
    virtual uint8_t* WindowImage(int w, int h, int* pitch)
    {
        (void)w, (void)h, (void)pitch;
        return nullptr;
    }
    virtual void PutWindowImage() {}

    // One pending event into out; false when none is queued.
    virtual bool PollEvent(ShellEvent* out) = 0;
    // Blocks up to ms for the next event (a minimised window idles here).
    virtual void WaitEvent(int ms) = 0;

    virtual int64_t NowMicros() = 0;
    virtual void SleepMicros(int64_t us) = 0;

    virtual void MessageBox(const std::string& caption, const std::string& text) = 0;
    // An information box with its buttons left to right; waits for one and answers its index, or
    // -1 when the box was closed otherwise or cannot be shown.
    virtual int ChoiceBox(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons)
    {
        MessageBox(caption, text);
        return -1;
    }
    // The dialog panels. Each waits for the player's answer; the shell never calls them headless.
    // QuestionBox: true for yes. TextPrompt: true for OK, with the entered text in *text (which
    // comes in as the default); hidden shows no characters, for a password.
    virtual bool QuestionBox(const std::string& caption, const std::string& text) = 0;
    virtual bool TextPrompt(const std::string& caption, const std::string& prompt, std::string* text, bool hidden) = 0;
    // A panel that does not hold the game: it opens and returns at once, and done hears the
    // player's answer from the event pump once the panel is closed. One panel is open at a time;
    // asked for a second meanwhile, the host answers it as closed. A host without panels of its
    // own shows the waiting forms above and answers before it returns. Secret texts are never
    // shown or written anywhere.
    virtual void OpenPanel(ShellPanelKind kind, const std::string& caption, const std::string& prompt,
                           const std::string& text, ShellPanelDone done)
    {
        std::string answer = text;
        switch (kind) {
        case ShellPanelKind::Text:
        case ShellPanelKind::Secret: {
            const bool ok = TextPrompt(caption, prompt, &answer, kind == ShellPanelKind::Secret);
            done(ok, ok ? answer : std::string());
            return;
        }
        case ShellPanelKind::Question:
            done(QuestionBox(caption, prompt), std::string());
            return;
        case ShellPanelKind::Message:
            MessageBox(caption, prompt);
            done(true, std::string());
            return;
        }
    }
    virtual bool OpenURL(const std::string& url) = 0;
    // "en-GB" style; "en" when the desktop names none.
    virtual std::string Locale() = 0;
};

// The real host over SDL2.
std::unique_ptr<IShellHost> ShellHost_CreateSdl();
