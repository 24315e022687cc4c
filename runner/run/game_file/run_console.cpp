/*
 * Formats diagnostic lines and sends them to a captured string if one is set, else to the matching
 * console if it exists.
 */
#include "runner/run/game_file/run_console.h"

#include <cstdarg>
#include <cstdio>

#include "runner/core/console.h"

namespace {
// Not owned: the string must outlive the capture.
std::string* s_sink = nullptr;

void Emit(tagIConsole* console, const char* fmt, va_list ap)
{
    // Longer lines are cut to 2047 characters.
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (s_sink) s_sink->append(buf);
    else if (console) console->Output("%s", buf);
}
}  // namespace

void Run_ReleaseOutput(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Emit(rel_csol, fmt, ap);
    va_end(ap);
}

void Run_DebugOutput(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Emit(dbg_csol, fmt, ap);
    va_end(ap);
}

void Run_CaptureConsole(std::string* sink) { s_sink = sink; }
