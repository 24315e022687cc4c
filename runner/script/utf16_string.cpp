// The UTF-16 view of script strings and the conversions between the two forms.
#include "runner/core/strings.h"
#include "runner/script/js_text_objects.h"
#include "runner/script/text_grammar.h"

#include <string>

namespace {

// The value picks the length, one to four bytes: 0x20AC falls below 0x10000 and becomes E2 82 AC.
// Surrogates are encoded like other values, in three bytes.
void AppendUTF8(std::vector<char>& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | ((cp >> 18) & 0x07)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

bool IsHigh(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// U+1F600 gives D83D and DE00: 0xF600 >> 10 is 0x3D, and the low ten bits are 0x200. second is
// written only when the answer is 2.
int CodepointToUTF16(uint32_t cp, uint16_t* first, uint16_t* second)
{
    if (cp > 0xFFFF) {
        *first = uint16_t(0xD800 | ((cp - 0x10000) >> 10));
        *second = uint16_t(0xDC00 | (cp & 0x3FF));
        return 2;
    }
    *first = uint16_t(cp);
    return 1;
}

C_UTF16String::C_UTF16String(const char* text)
{
    size_t count = 0;
    // A first walk counts units, two for each code point above 0xFFFF, so the second fills m_units
    // without reallocating.
    for (CCodepointIterator_UTF8 it(text ? text : ""); !it.AtEnd();) count += it.GetNext() > 0xFFFF ? 2 : 1;
    m_units.reserve(count);
    CCodepointIterator_UTF8 it(text ? text : "");
    while (!it.AtEnd()) {
        uint32_t cp = it.GetNext();
        if (cp == 0) break;
        uint16_t a, b;
        if (CodepointToUTF16(cp, &a, &b) == 2) {
            m_units.push_back(a);
            m_units.push_back(b);
        } else {
            m_units.push_back(a);
        }
    }
}

// Appends to out without a terminator and stops early at a zero unit.
void UTF16ToUTF8(const uint16_t* units, int count, std::vector<char>& out)
{
    for (int i = 0; i < count; ++i) {
        uint16_t u = units[i];
        if (u == 0) return;
        if (IsHigh(u)) {
            if (i + 1 == count) {
                // A high surrogate in last place has no partner to wait for and is encoded alone;
                // a low one without a high before it reaches the plain append below.
                AppendUTF8(out, u);
            } else if (IsLow(units[i + 1])) {
                AppendUTF8(out, (uint32_t(u - 0xD800) << 10) + uint32_t(units[i + 1] - 0xDC00) + 0x10000);
                ++i;
            }
            // A high surrogate before anything else is dropped; the next unit stands alone.
            continue;
        }
        AppendUTF8(out, u);
    }
}

void C_UTF16String::ToUTF8(RValue* result, int start, int count) const
{
    std::vector<char> out;
    // A range that does not fit is not clamped: start 3 with count 2 on four units gives an empty
    // string.
    if (start >= 0 && count > 0 && start + count <= length()) UTF16ToUTF8(units() + start, count, out);
    out.push_back(0);
    FREE_RValue(result);
    *result = MakeUndefined();
    VXCreateString(result, out.data());
}

// Walks from the start on each call, so the cost grows with pos. For "a", U+1F600, "b", positions
// 1 and 2 are the two surrogates and 3 is "b". A negative pos, a null text or a pos past the end
// gives 0.
uint16_t UTF8_get_U16_at_pos(const char* text, int pos)
{
    if (pos < 0 || text == nullptr) return 0;
    int index = 0;
    for (CCodepointIterator_UTF8 it(text); !it.AtEnd();) {
        uint32_t cp = it.GetNext();
        uint16_t a, b;
        int n = CodepointToUTF16(cp, &a, &b);
        if (index == pos) return a;
        if (n == 2 && index + 1 == pos) return b;
        index += n;
    }
    return 0;
}
