/*
 * Turns bytes into Base64 text and back, packing three bytes and four characters through the same
 * 24-bit word. Decoding maps characters through Sextet, whose -1 ends the text, so "=" needs no
 * case of its own. base64_decoded_length works out a decode size from the text without decoding
 * it.
 */
#include "runner/core/base64.h"

#include <cstring>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void base64_encode(const void* source, size_t length, char* target)
{
    const unsigned char* s = static_cast<const unsigned char*>(source);
    char* t = target;
    for (size_t i = 0; i < length; i += 3) {
        size_t left = length - i;
        unsigned v = s[i] << 16 | (left > 1 ? s[i + 1] << 8 : 0) | (left > 2 ? s[i + 2] : 0);
        *t++ = kAlphabet[v >> 18 & 63];
        *t++ = kAlphabet[v >> 12 & 63];
        *t++ = left > 1 ? kAlphabet[v >> 6 & 63] : '=';
        *t++ = left > 2 ? kAlphabet[v & 63] : '=';
    }
    *t = '\0';
}

size_t base64_decode(const char* text, size_t capacity, unsigned char* target, bool terminate)
{
    size_t room = terminate && capacity > 0 ? capacity - 1 : capacity;
    size_t out = 0;
    unsigned v = 0;
    int have = 0;
    for (const char* p = text; *p; ++p) {
        int s = Sextet(*p);
        if (s < 0) break;
        v = v << 6 | static_cast<unsigned>(s);
        if (++have == 4) {
            for (int k = 2; k >= 0 && out < room; --k) target[out++] = static_cast<unsigned char>(v >> (8 * k));
            v = 0;
            have = 0;
        }
    }
    if (have >= 2) {
        // Lifts a partial group to where a full one would sit: "QQ" gives 0x410, shifted to
        // 0x410000, and yields the one byte 0x41. A single leftover character has only six bits
        // and yields nothing.
        v <<= 6 * (4 - have);
        for (int k = 2; k > 3 - have && out < room; --k) target[out++] = static_cast<unsigned char>(v >> (8 * k));
    }
    if (terminate && out < capacity) target[out] = '\0';
    return out;
}

size_t base64_decoded_length(const char* text)
{
    size_t length = std::strlen(text);
    if (length == 0) return 0;
    // Start of the last group, the only one inspected: for "QUJDRA==" it is 4, one sextet follows
    // the group's first, and the answer is 3 + 1 = 4.
    size_t last = (length - 1) / 4 * 4;
    size_t n = 0;
    for (size_t i = last + 1; i < length && Sextet(text[i]) >= 0; ++i) ++n;
    return 3 * ((length - 1) / 4) + n;
}
