/*
 * Converts integers to digits, folds ASCII case in place and moves text between 8-bit and 16-bit
 * units. The case functions return the pointer they were given; the two converters return a new
 * block, or null when the allocation fails.
 */
#include "runner/core/text_utils.h"

#include <algorithm>
#include <cstring>

#include "runner/core/memory.h"

char* _itoa(int value, char* buffer, int base)
{
    if (base < 2 || base > 36) {
        buffer[0] = 0;
        return buffer;
    }
    // Symmetric table indexed by 35 + signed remainder: no negation, so the minimum converts.
    static const char digits[] = "zyxwvutsrqponmlkjihgfedcba9876543210123456789abcdefghijklmnopqrstuvwxyz";
    char* p = buffer;
    int v = value;
    // The digits come out lowest first and are reversed at the end. For -7 in base 10 the
    // remainder is -7, and digits[28] is '7'.
    do {
        int q = v / base;
        *p++ = digits[35 + (v - q * base)];
        v = q;
    } while (v != 0);
    if (value < 0) *p++ = '-';
    *p = 0;
    std::reverse(buffer, p);
    return buffer;
}

char* strlwr(char* text)
{
    for (char* p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + ('a' - 'A'));
    return text;
}

char* strupr(char* text)
{
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - ('a' - 'A'));
    return text;
}

uint16_t* ASCIIToUnicode(const char* text)
{
    size_t n = std::strlen(text);
    uint16_t* r = static_cast<uint16_t*>(VXAlloc(2 * n + 2));
    if (!r) return nullptr;
    // The unsigned cast keeps byte 0xE9 as 0x00E9 instead of sign-extending it where char is
    // signed.
    for (size_t i = 0; i < n; ++i) r[i] = static_cast<unsigned char>(text[i]);
    r[n] = 0;
    return r;
}

char* UnicodeToASCII(const uint16_t* text)
{
    size_t n = 0;
    while (text[n]) ++n;
    char* r = static_cast<char*>(VXAlloc(n + 1));
    if (!r) return nullptr;
    for (size_t i = 0; i < n; ++i) r[i] = static_cast<char>(text[i] & 0xFF);
    r[n] = 0;
    return r;
}

bool IsBigEndian() { return false; }
