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

size_t JS_NumberToRadixText(double d, int radix, char* buf, size_t size)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Room for the longest integer part (1024 binary digits) and the fraction of the smallest
    // subnormal in radix 2, with its sign and point.
    char work[1280];
    const size_t cap = sizeof work - 1;
    size_t n = 0;
    if (std::signbit(d) && d != 0) {
        work[n++] = '-';
        d = -d;
    }
    double intPart = std::floor(d);
    double frac = d - intPart;

    char rev[1100];
    size_t r = 0;
    do {
        rev[r++] = kDigits[int(std::fmod(intPart, radix))];
        intPart = std::floor(intPart / radix);
    } while (intPart >= 1 && r < sizeof rev);
    const size_t intDigits = r;
    while (r > 0 && n < cap) work[n++] = rev[--r];

    // A double carries 53 bits; one more digit than those fill in this radix is all the fraction
    // can say, and the integer digits already count against it.
    const int maxSignificant = int(std::ceil(53.0 / std::log2(double(radix)))) + 1;
    int significant = std::floor(d) == 0 ? 0 : int(intDigits);
    if (frac != 0 && significant < maxSignificant && n < cap) {
        work[n++] = '.';
        while (frac != 0 && n < cap && significant < maxSignificant) {
            double digit;
            frac = std::modf(frac * radix, &digit);
            work[n++] = kDigits[int(digit)];
            if (significant > 0 || digit != 0) ++significant;
        }
    }
    work[n] = 0;
    return CopyFixed(work, buf, size);
}
