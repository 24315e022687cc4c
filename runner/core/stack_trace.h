#pragma once
// Frames of the compiled functions that are running, innermost first. A compiled function puts
// one on its stack on entry; the destructor unlinks it, so a script error unwinding through the
// function leaves the chain exactly as it was before the call.

struct SVXStackTrace {
    SVXStackTrace* pNext;  // the caller's frame
    const char* pName;  // the compiled function's name
    int line;  // current line; negative when the frame has no line

    static SVXStackTrace* s_pStart;

    explicit SVXStackTrace(const char* name, int ln = -1) : pNext(s_pStart), pName(name), line(ln) { s_pStart = this; }
    ~SVXStackTrace() { s_pStart = pNext; }
    SVXStackTrace(const SVXStackTrace&) = delete;
    SVXStackTrace& operator=(const SVXStackTrace&) = delete;
};

// The head the error path walks; the compiled game's tables may point it elsewhere.
extern SVXStackTrace** g_ppVXStackTrace;

// Number of frames on the chain.
int StackTrace_Count();
// New texts, one per frame, innermost first: "%s (line %d)" or the name alone. The caller owns
// the block and every text in it (VXStrFree each, then VXFree the block). Null when empty.
char** StackTrace_Texts(int* count);
void StackTrace_FreeTexts(char** texts, int count);
