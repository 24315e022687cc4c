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
// through g_pConsoleSink.
void TConsole::Output(const char* fmt, ...)
{
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (!g_fInhibitDefaultOutput) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    if (g_pConsoleSink) g_pConsoleSink(text, m_debug);
}

void ReportSpineError(const char* message)
{
    dbg_csol->Output("Spine Error:%s\n", message);
    std::snprintf(g_lastSpineError, sizeof g_lastSpineError, "%s", message ? message : "");
    g_totalSpineErrors++;
}
