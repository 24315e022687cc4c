/*
 * Walks, decodes, encodes and compares UTF-8 text one code point at a time. LeadSize takes a
 * character's length from its first byte and utf8_char_bytes cuts that at the terminator; the
 * walks and the decoder build on these two, so they agree on where characters begin. Searches
 * return pointers into the text they were given.
 */
#include "runner/core/utf8.h"

#include <cctype>
#include <cstring>
#include <cwctype>

int utf8_char_size(uint32_t c)
{
    if (c < 0x80) return 1;
    if (c > 0xFFFF) return 4;
    return c >= 0x800 ? 3 : 2;
}

static int LeadSize(unsigned char b)
{
    // A stray byte still gets a size, so a walk moves on: 0x80 to 0x9F count as two bytes, 0xA0 to
    // 0xBF and 0xF8 upwards as three.
    if (b < 0x80) return 1;
    if ((b & 0xF8) == 0xF0) return 4;
    return (b & 0x20) ? 3 : 2;
}

int utf8_char_bytes(const char* p)
{
    if (*p == 0) return 0;
    int n = LeadSize((unsigned char)*p);
    // Looks at each promised byte in turn, so nothing after the terminator is read.
    for (int i = 1; i < n; ++i)
        if (p[i] == 0) return i;
    return n;
}

int utf8_strlen(const char* s)
{
    int count = 0;
    if (!s) return 0;
    while (*s) {
        s += utf8_char_bytes(s);
        ++count;
    }
    return count;
}

// Decodes the character of len bytes at p; bytes cut off by the terminator count as zero bits.
static uint32_t Decode(const unsigned char* p, int len)
{
    unsigned char b = p[0];
    // The size is taken from the lead byte again, not from len, so a cut character keeps its bit
    // positions: E2 82 before the terminator has len 2 but decodes as three bytes to 0x2080.
    int n = LeadSize(b);
    uint32_t b1 = len > 1 ? p[1] & 0x3F : 0, b2 = len > 2 ? p[2] & 0x3F : 0, b3 = len > 3 ? p[3] & 0x3F : 0;
    switch (n) {
    case 1:
        return b;
    case 2:
        return (uint32_t)(b & 0x1F) << 6 | b1;
    case 3:
        return (uint32_t)(b & 0x0F) << 12 | b1 << 6 | b2;
    default:
        return (uint32_t)(b & 0x07) << 18 | b1 << 12 | b2 << 6 | b3;
    }
}

uint32_t utf8_get_char(const char* p)
{
    if (*p == 0) return 0;
    return Decode((const unsigned char*)p, utf8_char_bytes(p));
}

uint32_t utf8_extract_char(const char** cursor)
{
    const char* p = *cursor;
    if (*p == 0) return 0;
    int len = utf8_char_bytes(p);
    *cursor = p + len;
    return Decode((const unsigned char*)p, len);
}

uint32_t utf8_extract_char(char** cursor)
{
    const char* p = *cursor;
    uint32_t c = utf8_extract_char(&p);
    *cursor = const_cast<char*>(p);
    return c;
}

void utf8_add_char(char** buffer, uint32_t c)
{
    unsigned char* p = (unsigned char*)*buffer;
    // Lead bits go first, then six bits per following byte: 0x20AC is written as E2 82 AC. No
    // terminator is added.
    if (c < 0x80) {
        *p++ = (unsigned char)c;
    } else if (c < 0x800) {
        *p++ = (unsigned char)(0xC0 | c >> 6);
        *p++ = (unsigned char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = (unsigned char)(0xE0 | c >> 12);
        *p++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
        *p++ = (unsigned char)(0x80 | (c & 0x3F));
    } else {
        *p++ = (unsigned char)(0xF0 | ((c >> 18) & 7));
        *p++ = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
        *p++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
        *p++ = (unsigned char)(0x80 | (c & 0x3F));
    }
    *buffer = (char*)p;
}

char* utf8_strcpy(char* dst, const char* src) { return strcpy(dst, src); }

// The result for characters beyond ASCII depends on the locale in force for the calling thread,
// through towlower.
static uint32_t Fold(uint32_t c) { return c < 0x80 ? (uint32_t)tolower((int)c) : (uint32_t)towlower((wint_t)c); }

// Compares up to limit characters (negative: no limit); fold matches case-blind.
static int Compare(const char* a, const char* b, int limit, bool fold)
{
    for (int i = 0; limit < 0 || i < limit; ++i) {
        uint32_t ca = utf8_extract_char(&a), cb = utf8_extract_char(&b);
        bool same = fold ? Fold(ca) == Fold(cb) : ca == cb;
        // Stopping when either text ends keeps both cursors from being read past their
        // terminators.
        if (!same || ca == 0 || cb == 0) return same ? 0 : (int)ca - (int)cb;
    }
    return 0;
}

int utf8_strcmp(const char* a, const char* b) { return Compare(a, b, -1, false); }
int utf8_stricmp(const char* a, const char* b) { return Compare(a, b, -1, true); }
// Compare takes a negative limit as none, so a count of zero or less is answered here.
int utf8_strncmp(const char* a, const char* b, int n) { return n <= 0 ? 0 : Compare(a, b, n, false); }

const char* utf8_strstr(const char* s, const char* t)
{
    // The limit is the length of t in characters, which makes Compare stop after a full match
    // instead of requiring s to end there too. An empty t matches at the start of a non-empty s.
    int n = utf8_strlen(t);
    for (; *s; s += utf8_char_bytes(s))
        if (utf8_strncmp(s, t, n) == 0) return s;
    return nullptr;
}

const char* utf8_strrchr(const char* s, int c1, int c2)
{
    const char* found = nullptr;
    uint32_t t1 = (unsigned char)c1, t2 = (unsigned char)c2;
    for (const char* p = s; *p; p += utf8_char_bytes(p)) {
        uint32_t c = utf8_get_char(p);
        if (c == t1 || c == t2) found = p;
    }
    return found;
}

const char* utf8_skip(const char* s, int n)
{
    while (n-- > 0 && *s) s += utf8_char_bytes(s);
    return s;
}
