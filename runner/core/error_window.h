#pragma once
// Where a shown error goes. The desktop shell puts a real dialog here; until then, and when the
// runner is headless, the text goes to standard error. Tests install a recorder.

class IErrorWindow {
public:
    virtual ~IErrorWindow() = default;
    // Shows the laid-out text; canContinue tells whether the player may go on.
    virtual void Show(const char* text, bool canContinue) = 0;
};

// Replaces the window (null restores the standard-error one); returns the previous one.
IErrorWindow* ErrorWindow_Set(IErrorWindow* window);
IErrorWindow* ErrorWindow_Get();

// Services of the modules above core that the error path calls: the shell, the room and object
// tables, the debugger link. Each module installs its own at start-up; an unset hook does
// nothing (a name hook then answers a placeholder).
struct SErrorHooks {
    const char* (*eventName)(int type, int number) = nullptr;
    const char* (*objectName)(int index) = nullptr;
    const char* (*roomName)(int index) = nullptr;
    const char* (*timeLineName)(int index) = nullptr;
    void (*exitFullScreen)() = nullptr;
    void (*clearInput)() = nullptr;
    // Asks the main loop to end the game (the pending room becomes the end request).
    void (*endGame)() = nullptr;
    // Debugger hand-over: when connected, the error text goes to the debugger instead of the
    // window and its message loop runs until it resumes.
    bool (*debuggerConnected)() = nullptr;
    void (*debuggerShowError)(const char* text) = nullptr;
};
extern SErrorHooks g_ErrorHooks;

// The error window's record: the prepared text and whether the player may continue.
struct Code_Error {
    char* text = nullptr;
    bool canContinue = false;
    void Create() {}
    int Show();
    void SetText(const char* t, bool cont);
    ~Code_Error();
};
extern Code_Error ErrorForm;

// Lays the text out for the window and shows it; true when the game is to end.
bool ShowForm(const char* text, bool canContinue);
// The window layout alone: a new text the caller frees with VXFree.
char* ErrorForm_Layout(const char* text);
