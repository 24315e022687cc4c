#pragma once
// Making values strings, the C-string utilities, the string nursery and the string builder.
#include <cstdint>

#include "runner/core/value.h"

struct VXRValue;
typedef _RefThing<const char*> RefString;

// Releases v, then makes it a string with its own copy of text (null gives a holder without
// text). Flags end as 0.
void VXCreateString(RValue* v, const char* text);
// Releases v, then makes it share holder (whose count rises).
void VXCreateString(RValue* v, RefString* holder);
// For a value known to hold nothing that needs release; the flags are left as they were.
void VXSetString(RValue* v, const char* text);
void VXSetString(RValue* v, RefString* holder);

// The text of a string value, or null (no holder or no text).
const char* VXStringText(const RValue* v);

int VXstrnlen(const char* s, int n);
// A new block holding a then b; a copy of the one present when the other is null; null for
// both null. The caller frees it.
char* VXKVL_AddString(const char* a, const char* b);

// The nursery: short-lived texts that stay valid until the next NurseryReset.
extern char* g_pStringNursery;
extern char* g_pCurrStringNursery;
extern int g_nStringNurserySize;
void NurseryReset();
void NurseryCheck();
char* NurseryAlloc(int n);

// A growable text; zero-initialise it and free m_buffer with VXFree when done.
struct VXStrBuilder {
    char* m_buffer;
    int32_t m_capacity;
    int32_t m_length;

    // Makes room for need more bytes; answers where the next text goes.
    char* ensureSpace(int need);
    VXStrBuilder& operator<<(const VXRValue& v);
    // Appends the text; a null text appends nothing.
    VXStrBuilder& operator<<(const char* text);
    const char* c_str() const { return m_buffer ? m_buffer : ""; }
};
