/*
 * Collects pieces in one growing heap text. Output formats into a shared scratch buffer, cutting
 * at 16383 bytes, and passes the result to Append, which enlarges the block when needed.
 */
#include "runner/core/error_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/core/memory.h"

TErrStreamConsole::TErrStreamConsole()
    : m_text(static_cast<char*>(VXAlloc(kInitialSize))), m_length(0), m_capacity(kInitialSize)
{
    m_text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { VXFree(m_text); }

void TErrStreamConsole::Append(const char* piece)
{
    if (!piece) return;
    int n = static_cast<int>(strlen(piece));
    // With 102000 bytes held in 102400, a piece of 500 gives 102502, so the block grows to 103924.
    if (m_length + n + 2 >= m_capacity) {
        int cap = m_capacity + n + 1024;
        m_text = static_cast<char*>(VXRealloc(m_text, static_cast<size_t>(cap)));
        m_capacity = cap;
    }
    memcpy(m_text + m_length, piece, static_cast<size_t>(n) + 1);
    m_length += n;
}

void TErrStreamConsole::Output(const char* fmt, ...)
{
    // Main thread only, like the rest of the error path.
    static char s_scratch[kScratchSize];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(s_scratch, sizeof s_scratch, fmt, ap);
    va_end(ap);
    Append(s_scratch);
}
