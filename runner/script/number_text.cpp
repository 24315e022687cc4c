#include "runner/script/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

size_t CopyFixed(const char* text, char* buf, size_t size)
{
    size_t n = std::strlen(text);
    if (n >= size) n = size - 1;
    std::memcpy(buf, text, n);
    buf[n] = 0;
    return n;
}

// Shortest round-trip digits of a finite non-zero magnitude: digits without a point into
// `digits`, and the position of the decimal point relative to the first digit.
int ShortestDigits(double mag, char* digits, int* decpt)
{
    char sci[64];
    auto res = std::to_chars(sci, sci + sizeof sci, mag, std::chars_format::scientific);
    *res.ptr = 0;
    int n = 0;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    // Trailing zeros carry no information; the layout counts significant digits only.
    while (n > 1 && digits[n - 1] == '0') --n;
    digits[n] = 0;
    int exp = 0;
    if (*p == 'e') std::from_chars(p[1] == '+' ? p + 2 : p + 1, res.ptr, exp);
    *decpt = exp + 1;
    return n;
}

}  // namespace

size_t JS_NumberToText(double d, char* buf, size_t size)
{
    if (size == 0) return 0;
    if (std::isnan(d)) return CopyFixed("NaN", buf, size);
    if (std::isinf(d)) return CopyFixed(d > 0 ? "Infinity" : "-Infinity", buf, size);
    if (d == 0) return CopyFixed("0", buf, size);

    char digits[32];
    int decpt = 0;
    int n = ShortestDigits(std::fabs(d), digits, &decpt);

    char out[64];
    size_t o = 0;
    if (std::signbit(d)) out[o++] = '-';
    if (decpt <= -4 || decpt > n + 5) {
        out[o++] = digits[0];
        if (n > 1) {
            out[o++] = '.';
            for (int i = 1; i < n; ++i) out[o++] = digits[i];
        }
        out[o++] = 'e';
        int e = decpt - 1;
        // The exponent always carries its sign, as in 1e+21 and 1e-07.
        if (e < 0) {
            out[o++] = '-';
            e = -e;
        } else {
            out[o++] = '+';
        }
        char ed[8];
        int en = 0;
        do {
            ed[en++] = char('0' + e % 10);
            e /= 10;
        } while (e);
        if (en < 2) ed[en++] = '0';
        while (en) out[o++] = ed[--en];
    } else if (decpt <= 0) {
        out[o++] = '0';
        out[o++] = '.';
        for (int i = decpt; i < 0; ++i) out[o++] = '0';
        for (int i = 0; i < n; ++i) out[o++] = digits[i];
    } else {
        for (int i = 0; i < n; ++i) {
            out[o++] = digits[i];
            if (i + 1 == decpt && i + 1 < n) out[o++] = '.';
        }
        for (int i = n; i < decpt; ++i) out[o++] = '0';
    }
    out[o] = 0;
    return CopyFixed(out, buf, size);
}
