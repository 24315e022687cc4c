/*
 * Turns the linked chain of running frames into an array of printable texts: the frames are
 * counted first, then the chain is walked again from the same head to fill a block of that size.
 */
#include "runner/core/stack_trace.h"

#include <cstdio>

#include "runner/core/memory.h"

SVXStackTrace* SVXStackTrace::s_pStart = nullptr;
SVXStackTrace** g_ppVXStackTrace = &SVXStackTrace::s_pStart;

int StackTrace_Count()
{
    int n = 0;
    for (SVXStackTrace* f = g_ppVXStackTrace ? *g_ppVXStackTrace : nullptr; f; f = f->pNext) ++n;
    return n;
}

char** StackTrace_Texts(int* count)
{
    int n = StackTrace_Count();
    *count = n;
    if (n == 0) return nullptr;
    char** texts = static_cast<char**>(VXAlloc(sizeof(char*) * static_cast<size_t>(n)));
    int i = 0;
    for (SVXStackTrace* f = *g_ppVXStackTrace; f && i < n; f = f->pNext, ++i) {
        const char* name = f->pName ? f->pName : "";
        // A name too long for the buffer is cut by snprintf, which still terminates the text.
        char buf[1100];
        if (f->line < 0) snprintf(buf, sizeof buf, "%s", name);
        else snprintf(buf, sizeof buf, "%s (line %d)", name, f->line);
        texts[i] = VXStrDup(buf);
    }
    return texts;
}

void StackTrace_FreeTexts(char** texts, int count)
{
    if (!texts) return;
    for (int i = 0; i < count; ++i) VXStrFree(texts[i]);
    VXFree(texts);
}
