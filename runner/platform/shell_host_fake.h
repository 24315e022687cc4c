/*
 * Stands in for a real window host with plain memory: setters store their arguments in public
 * fields, getters answer from the same fields, and no call reaches a window system. A test fills
 * the event queue, the clock, the displays and the answer queues first, runs the shell against the
 * host, then reads the recorded state. Time moves only when the shell waits or sleeps, or when the
 * test writes the clock, so runs repeat exactly. Recorded counts and lists keep growing across
 * Stop and a new Start, so a fresh object is the way to begin from nothing.
 */
#pragma once
// A host with no desktop behind it: displays, the clock and events are put in by the caller, and
// what the shell asks of the window is kept for it to read back.
#include <deque>
#include <string>
#include <vector>

#include "runner/platform/shell_host.h"

class FakeShellHost : public IShellHost {
public:
    // Injected.
    std::vector<ShellDisplay> displays{ShellDisplay{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 60.0f}};
    std::deque<ShellEvent> events;
    int64_t now = 0;
    bool refuseFullContext = false;  // the first context asked for fails, as on a poor driver
    bool refuseAnyContext = false;
    bool focus = true;
    int decorationH = 0;  // what the desktop adds above the content (it never shows in content sizes)

    // Recorded.
    bool started = false, headless = false, windowMade = false, shown = false, fullScreen = false;
    bool resizable = false, cursorShown = true;
    ShellCursor cursorShape = ShellCursor::Arrow;
    std::string title;
    int contentW = 0, contentH = 0, posX = 0, posY = 0;
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    // The interval stays -1 until SetSwapInterval runs, which tells one never set from an explicit
    // 0.
    int swapInterval = -1, swaps = 0;
    int warps = 0, warpX = 0, warpY = 0;
    std::vector<ShellGLAttribs> contextsAsked;
    bool contextMade = false;
    std::vector<std::string> messages;

    bool Start(bool h) override
    {
        started = true;
        headless = h;
        return true;
    }
    void Stop() override { started = false; }
    bool Headless() const override { return headless; }
    bool CreateWindow(const std::string& t, int w, int h, bool) override
    {
        windowMade = true;
        title = t;
        contentW = w;
        contentH = h;
        return true;
    }
    void DestroyWindow() override { windowMade = false; }
    void ShowWindow() override { shown = true; }
    void RaiseWindow() override {}
    void SetTitle(const std::string& t) override { title = t; }
    // Only the stored size changes: no Resized event is queued, so a test that needs one pushes it
    // into events itself.
    void SetContentSize(int w, int h) override
    {
        contentW = w;
        contentH = h;
    }
    void GetContentSize(int* w, int* h) override
    {
        *w = contentW;
        *h = contentH;
    }
    // Drawable and content sizes are equal here, a scale of 1, even when CreateWindow was asked
    // for high DPI.
    void GetDrawableSize(int* w, int* h) override { GetContentSize(w, h); }
    void SetPosition(int x, int y) override
    {
        posX = x;
        posY = y;
    }
    void GetPosition(int* x, int* y) override
    {
        *x = posX;
        *y = posY;
    }
    void SetResizable(bool on) override { resizable = on; }
    void SetSizeLimits(int a, int b, int c, int d) override
    {
        minW = a;
        minH = b;
        maxW = c;
        maxH = d;
    }
    bool SetFullScreen(bool on) override
    {
        // Only the flag flips; the content size stays what it was, so 640 by 480 still reads 640
        // by 480 in full screen.
        fullScreen = on;
        return true;
    }
    bool IsFullScreen() override { return fullScreen; }
    bool HasFocus() override { return focus; }
    void WarpMouse(int x, int y) override
    {
        ++warps;
        warpX = x;
        warpY = y;
    }
    void ShowCursor(bool on) override { cursorShown = on; }
    void SetCursorShape(ShellCursor shape) override { cursorShape = shape; }
    int WindowDisplay() override { return 0; }
    int DisplayCount() override { return int(displays.size()); }
    bool GetDisplay(int i, ShellDisplay* out) override
    {
        // A false return leaves *out untouched. Emptying displays makes even index 0 fail, though
        // WindowDisplay still answers 0.
        if (i < 0 || i >= int(displays.size())) return false;
        *out = displays[size_t(i)];
        return true;
    }
    bool CreateContext(const ShellGLAttribs& a) override
    {
        // Recorded before the refusal test, so failed attempts are listed too and a retry shows as
        // two entries.
        contextsAsked.push_back(a);
        // refuseFullContext goes by depth bits, not by the number of tries: a request with 24 is
        // refused each time, one with 0 succeeds.
        if (refuseAnyContext || (refuseFullContext && a.depthBits > 0)) return false;
        contextMade = true;
        return true;
    }
    void DestroyContext() override { contextMade = false; }
    void* GLProc(const char*) override { return nullptr; }
    void* NativeWindow() override { return nullptr; }
    void* NativeContext() override { return nullptr; }
    void SetSwapInterval(int i) override { swapInterval = i; }
    void Swap() override { ++swaps; }
    bool PollEvent(ShellEvent* out) override
    {
        if (events.empty()) return false;
        *out = events.front();
        events.pop_front();
        return true;
    }
    // The whole timeout always passes, even with events queued: 5 ms adds 5000 to now. Widening
    // before the multiplication keeps long waits from overflowing int.
    void WaitEvent(int ms) override { now += int64_t(ms) * 1000; }
    int64_t NowMicros() override { return now; }
    void SleepMicros(int64_t us) override
    {
        // Zero or negative sleeps are ignored, so the clock never runs backwards through this
        // call.
        if (us > 0) now += us;
    }
    void MessageBox(const std::string& c, const std::string& t) override { messages.push_back(c + ": " + t); }
    // The buttons chosen in the choice boxes, in order; none left closes the box.
    std::deque<int> choiceAnswers;
    int ChoiceBox(const std::string& c, const std::string& t, const std::vector<std::string>& buttons) override
    {
        // This local hides the member of the same name. Caption "Error", text "Bad" and buttons
        // "Quit" and "Go" are recorded as "Error: Bad [Quit|Go]".
        std::string shown = c + ": " + t + " [";
        for (size_t i = 0; i < buttons.size(); ++i) shown += (i ? "|" : "") + buttons[i];
        messages.push_back(shown + "]");
        if (choiceAnswers.empty()) return -1;
        // The answer is an index into buttons and is not checked against their count.
        const int answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }
    // The player's answers to the panels, taken in order; none left answers no or cancel.
    std::deque<bool> questionAnswers;
    std::deque<std::string> textAnswers;  // "\x1b" stands for cancel
    std::vector<std::string> prompts;  // "caption|prompt|default" per panel shown
    bool QuestionBox(const std::string& c, const std::string& t) override
    {
        prompts.push_back(c + "|" + t);
        if (questionAnswers.empty()) return false;
        bool yes = questionAnswers.front();
        questionAnswers.pop_front();
        return yes;
    }
    bool TextPrompt(const std::string& c, const std::string& p, std::string* text, bool) override
    {
        // The default is read from *text before an answer can replace it, so text must not be
        // null.
        prompts.push_back(c + "|" + p + "|" + *text);
        if (textAnswers.empty()) return false;
        std::string a = textAnswers.front();
        textAnswers.pop_front();
        // A cancel still uses up its queue entry and leaves *text as the caller had it.
        if (a == "\x1b") return false;
        *text = a;
        return true;
    }
    bool OpenURL(const std::string&) override { return false; }
    std::string Locale() override { return "en"; }
};
