/*
 * Decodes UTF-8 one code point at a time and, partly on top of that, turns texts into numbers and
 * orders them. JS_DecodeUTF8 is the single decoding step behind both CCodepointIterator_UTF8 and
 * SkipNumberSpace. JS_TextToNumber accepts a text only as a whole, with white space allowed at
 * both ends, while JS_ParseIntText and JS_ParseFloatText read a leading number and ignore what
 * follows it. Digits of the hexadecimal and parseInt loops are judged by getRadixChar.
 */
#include "runner/script/text_grammar.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runner/script/utf8proc_library.h"

// The lead byte fixes the length and supplies the top bits, then each further byte adds six: E2 82
// AC goes through 2 and 0x82 to 0x20AC. Overlong forms and surrogates are not rejected, and the
// result can reach 0x1FFFFF, past the last Unicode code point.
int JS_DecodeUTF8(const char* text, uint32_t* cp)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    unsigned char c = p[0];
    int len;
    uint32_t v;
    if (c < 0x80) {
        *cp = c;
        return 1;
    } else if (c >= 0xC0 && c <= 0xDF) {
        len = 2;
        v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF7) {
        len = 4;
        v = c & 0x07;
    } else {
        // A stray continuation byte or an invalid lead byte stands for itself.
        *cp = c;
        return 1;
    }
    int i = 1;
    for (; i < len && p[i] != 0; ++i) v = (v << 6) | (p[i] & 0x3F);
    *cp = v;
    // The count is of bytes really read, not len: E2 followed by the terminator gives 1, so a
    // caller adding it lands on the terminator.
    return i;
}

// Keeps the pointer, not a copy, so the text must outlive the iterator. m_length reads m_start,
// which works because the class declares m_start first.
CCodepointIterator_UTF8::CCodepointIterator_UTF8(const char* text)
    : m_start(text ? text : ""), m_pos(0), m_length(std::strlen(m_start))
{
}

uint32_t CCodepointIterator_UTF8::GetNext()
{
    if (m_pos >= m_length) return 0;
    uint32_t cp;
    m_pos += JS_DecodeUTF8(m_start + m_pos, &cp);
    return cp;
}

bool JS_IsNumberGrammarSpace(uint32_t cp)
{
    if ((cp >= 9 && cp <= 13) || cp == 32 || cp == 160 || cp == 8232) return true;
    // The decoder can deliver values past 0x10FFFF, and those never reach the category lookup.
    // When the library is absent, 160 and 8232 still count as spaces through the test above.
    if (cp <= 160 || cp > 0x10FFFF) return false;
    const Utf8procLibrary* u = Utf8proc_Library();
    if (!u) return false;
    switch (u->category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_MC:
        return true;
    default:
        return false;
    }
}

bool JS_isWhitespace(uint32_t cp)
{
    return cp == 9 || cp == 10 || cp == 12 || cp == 13 || cp == 32 || cp == 160 || cp == 8232 || cp == 8233;
}

bool JS_IsParseSpace(char c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

int getRadixChar(char c, int radix)
{
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') v = c - 'A' + 10;
    else return -1;
    // Letters go on from 9, so 'f' is 15: a digit for radix 16, but -1 for radix 10.
    return v < radix ? v : -1;
}

bool isValidRadixChar(char c, int radix) { return getRadixChar(c, radix) >= 0; }

namespace {

const char* SkipNumberSpace(const char* p)
{
    while (*p) {
        uint32_t cp;
        int n = JS_DecodeUTF8(p, &cp);
        if (!JS_IsNumberGrammarSpace(cp)) break;
        p += n;
    }
    return p;
}

bool StartsWith(const char* p, const char* prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

}  // namespace

bool JS_TextToNumber(const char* text, bool int64ForHex, double* asReal, int64_t* asInt64)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* p = SkipNumberSpace(text ? text : "");
    if (*p == 0) {
        *asReal = 0.0;
        return false;
    }

    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        // The prefix needs at least one digit, so "0x" alone is NaN.
        if (getRadixChar(*p, 16) < 0) {
            *asReal = nan;
            return false;
        }
        uint64_t total = 0;
        for (int d; (d = getRadixChar(*p, 16)) >= 0; ++p) total = total * 16 + uint64_t(d);
        if (*SkipNumberSpace(p) != 0) {
            *asReal = nan;
            return false;
        }
        int64_t v = static_cast<int64_t>(total);
        // "0x7FFFFFFF" goes out as the real 2147483647, while "0x80000000" exceeds INT32_MAX and
        // goes out as an int64. Just one output is written, so the caller must check the return
        // value before reading either.
        if (int64ForHex || v < INT32_MIN || v > INT32_MAX) {
            *asInt64 = v;
            return true;
        }
        *asReal = double(v);
        return false;
    }

    double value;
    const char* end = p;
    if (*p == '+' && StartsWith(p, "+Infinity")) {
        value = std::numeric_limits<double>::infinity();
        end = p + 9;
    } else if (*p == '-' && StartsWith(p, "-Infinity")) {
        value = -std::numeric_limits<double>::infinity();
        end = p + 9;
    } else if (*p == 'I' && StartsWith(p, "Infinity")) {
        value = std::numeric_limits<double>::infinity();
        end = p + 8;
    } else if (*p == '+' || *p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
        char* e = nullptr;
        // With no digits to read, as in "+" or ".", strtod leaves e at p; the leftover character
        // then fails the trailing text test and the answer is NaN.
        value = std::strtod(p, &e);
        end = e;
    } else {
        *asReal = nan;
        return false;
    }
    *asReal = *SkipNumberSpace(end) == 0 ? value : nan;
    return false;
}

double JS_ParseIntText(const char* text, int radix)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* p = text ? text : "";
    while (JS_IsParseSpace(*p)) ++p;
    double sign = 1.0;
    if (*p == '+') {
        ++p;
    } else if (*p == '-') {
        sign = -1.0;
        ++p;
    }
    // The prefix is skipped for radix 0 and 16 alone: "0x1F" gives 31 with radix 0, but 0 with
    // radix 10, where reading stops at the x.
    if (radix == 0 || radix == 16) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2, radix = 16;
        else if (radix == 0) radix = 10;
    }
    if (radix < 2 || radix > 36 || getRadixChar(*p, radix) < 0) return nan;
    // Wraps like the 32-bit accumulator it models; unsigned arithmetic keeps that defined.
    uint32_t value = 0;
    for (int d; (d = getRadixChar(*p, radix)) >= 0; ++p) value = value * uint32_t(radix) + uint32_t(d);
    return sign * double(static_cast<int32_t>(value));
}

double JS_ParseFloatText(const char* text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* p = text ? text : "";
    while (JS_IsParseSpace(*p)) ++p;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an older ERANGE would otherwise
    // be taken for this call's.
    errno = 0;
    double v = std::strtod(p, &end);
    // Underflow may also report ERANGE, hence the isinf test: a tiny result is kept, while "1e999"
    // gives NaN.
    if (end == p || (errno == ERANGE && std::isinf(v))) return nan;
    return v;
}

bool JS_TextLess(const char* x, const char* y)
{
    size_t lx = std::strlen(x), ly = std::strlen(y);
    // Equal texts end here too, since y is then a prefix of x with the same length.
    if (ly <= lx && std::memcmp(x, y, ly) == 0) return false;
    if (lx < ly && std::memcmp(x, y, lx) == 0) return true;
    CCodepointIterator_UTF8 ix(x), iy(y);
    for (;;) {
        uint32_t a = ix.GetNext(), b = iy.GetNext();
        if (a != b) return a < b;
        // Different bytes can decode alike, as C1 81 and 41 both give 65, so the walk can reach
        // both ends without finding a difference.
        if (a == 0) return false;
    }
}
