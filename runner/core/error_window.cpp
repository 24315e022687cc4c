/*
 * Prepares an error text and sends it to the debugger or to the installed window. ShowForm lays
 * the text out, stores a copy in ErrorForm and picks the receiver; the window is standard error
 * until ErrorWindow_Set replaces it.
 */
#include "runner/core/error_window.h"

#include <cstdio>
#include <cstring>

#include "runner/core/memory.h"

namespace {

class StdErrWindow final : public IErrorWindow {
public:
    void Show(const char* text, bool) override
    {
        fputs(text ? text : "", stderr);
        fputc('\n', stderr);
        fflush(stderr);
    }
};

StdErrWindow s_stdErrWindow;
// Never null: it starts at the standard-error window and ErrorWindow_Set puts that back for null,
// so Code_Error::Show calls it unchecked.
IErrorWindow* s_window = &s_stdErrWindow;

// Keeps room for the terminator and doubles what is needed: 250 bytes held in 256 plus 7 more need
// 258, so the block becomes 516.
void AppendRaw(char*& out, size_t& len, size_t& cap, const char* s, size_t n)
{
    if (len + n + 1 > cap) {
        size_t ncap = (len + n + 1) * 2;
        out = static_cast<char*>(VXRealloc(out, ncap));
        cap = ncap;
    }
    memcpy(out + len, s, n);
    len += n;
    out[len] = '\0';
}

}  // namespace

SErrorHooks g_ErrorHooks;
Code_Error ErrorForm;

// Ownership does not move: the old window is returned, not deleted, and the new one must live as
// long as it is installed.
IErrorWindow* ErrorWindow_Set(IErrorWindow* window)
{
    IErrorWindow* old = s_window;
    s_window = window ? window : &s_stdErrWindow;
    return old;
}

IErrorWindow* ErrorWindow_Get() { return s_window; }

void Code_Error::SetText(const char* t, bool cont)
{
    if (text) VXFree(text);
    text = t ? VXStrDup(t) : nullptr;
    canContinue = cont;
}

Code_Error::~Code_Error()
{
    if (text) VXFree(text);
    text = nullptr;
}

int Code_Error::Show()
{
    s_window->Show(text ? text : "", canContinue);
    return 1;
}

char* ErrorForm_Layout(const char* text)
{
    size_t cap = 256, len = 0;
    char* out = static_cast<char*>(VXAlloc(cap));
    out[0] = '\0';
    static const char kRule[] = "___________________________________________";  // 43
    static_assert(sizeof kRule - 1 == 43);
    AppendRaw(out, len, cap, "\r\n", 2);
    AppendRaw(out, len, cap, kRule, 43);
    AppendRaw(out, len, cap, "\r\n", 2);
    const char* p = text ? text : "";
    while (*p) {
        char c = *p;
        if (c == '\t') {
            AppendRaw(out, len, cap, "       ", 7);
            ++p;
        } else if (c == '\r' || c == '\n') {
            // A line end takes one following CR or LF with it.
            char next = p[1];
            // Reading p[1] stays inside the text, since at the last character it is the
            // terminator. CR LF gives one line end, and three LFs in a row give two.
            p += (next == '\r' || next == '\n') ? 2 : 1;
            AppendRaw(out, len, cap, "\r\n", 2);
        } else {
            AppendRaw(out, len, cap, p, 1);
            ++p;
        }
    }
    return out;
}

bool ShowForm(const char* text, bool canContinue)
{
    if (g_ErrorHooks.exitFullScreen) g_ErrorHooks.exitFullScreen();
    char* laid = ErrorForm_Layout(text);
    ErrorForm.SetText(laid, canContinue);
    VXFree(laid);
    // False leaves the decision to end with the caller, while the window path below answers true.
    if (g_ErrorHooks.debuggerConnected && g_ErrorHooks.debuggerConnected()) {
        if (g_ErrorHooks.debuggerShowError) g_ErrorHooks.debuggerShowError(ErrorForm.text);
        return false;
    }
    ErrorForm.Show();
    return true;
}
