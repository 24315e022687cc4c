/*
 * Formats a tag on the stack for the installed sink, which must copy any text it keeps.
 */
#include "runner/core/debug_tag.h"

#include <cstdarg>
#include <cstdio>

DebugTagSinkFn g_pDebugTagSink = nullptr;

void Debug_RaiseTag(int kind, const char* format, ...)
{
    if (!g_pDebugTagSink) return;
    char text[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    g_pDebugTagSink(kind, text);
}
