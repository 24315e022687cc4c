/*
 * Formats diagnostic lines and appends them to a captured string, or else prints the release ones.
 */
#include "runner/run/run_console.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Not owned: the string must outlive the capture.
std::string* s_sink = nullptr;

void Emit(bool release, const char* fmt, va_list ap)
{
    // Longer text is cut to 2047 characters.
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (s_sink)
        s_sink->append(buf);
    else if (release)
        std::fputs(buf, stdout);
}
}  // namespace

void Run_ReleaseOutput(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Emit(true, fmt, ap);
    va_end(ap);
}

void Run_DebugOutput(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Emit(false, fmt, ap);
    va_end(ap);
}

void Run_CaptureConsole(std::string* sink) { s_sink = sink; }
