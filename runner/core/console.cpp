#include "runner/core/console.h"

#include <cstdarg>
#include <cstdio>

namespace {
constinit DummyConsole g_dummyConsole;
constinit TConsole g_console(true);
}  // namespace

tagIConsole* dbg_csol = &g_console;
tagIConsole* rel_csol = &g_console;
tagIConsole* init_csol = &g_dummyConsole;

bool g_fInhibitDefaultOutput = false;
ConsoleSinkFn g_pConsoleSink = nullptr;

char g_lastSpineError[1024];
int g_totalSpineErrors = 0;

// The platform shell owns where console text goes besides standard output; it hooks in
// through g_pConsoleSink. Standard output gets the whole message; the sink's copy (the output
// files, the debugger link) is cut to what its buffer holds.
void TConsole::Output(const char* fmt, ...)
{
    if (!fmt) return;
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    va_list whole;
    va_copy(whole, ap);
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (!g_fInhibitDefaultOutput) {
        if (n >= int(sizeof text)) std::vfprintf(stdout, fmt, whole);
        else std::fputs(text, stdout);
        std::fflush(stdout);
    }
    va_end(whole);
    if (g_pConsoleSink) g_pConsoleSink(text, m_debug);
}

void ReportSpineError(const char* message)
{
    dbg_csol->Output("Spine Error:%s\n", message);
    std::snprintf(g_lastSpineError, sizeof g_lastSpineError, "%s", message ? message : "");
    g_totalSpineErrors++;
}
