// Splitting a text into lines: explicit breaks (a CR LF or LF CR pair counts once), and word
// wrapping to a width, where a word wider than the width stands whole on a line of its own.
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/core/replace_hash.h"
#include "runner/core/utf8.h"
#include "runner/draw/font.h"
#include "runner/draw/text.h"

bool IsBreakableCharacter(uint32_t c)
{
    return c == 0 || (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200D) || c == 0x2028 || c == 0x2029 || c == 0x205F ||
           c == 0x3000;
}

namespace {

bool IsBreak(uint32_t c) { return c == 10 || c == 13; }

}  // namespace

void Split_TextBlock(const char* text, int wrapWidth, TStringList* list, CFontKV* font, bool newGeneration)
{
    if (!text) return;
    list->Clear();
    std::string copy;
    if (!newGeneration) {
        copy = text;
        String_Replace_Hash(copy.data(), false);
        copy.resize(std::strlen(copy.c_str()));
        text = copy.c_str();
    }
    std::vector<uint32_t>& b = list->buffer;
    for (const char* p = text; *p;) b.push_back(utf8_extract_char(&p));
    const int n = int(b.size());
    b.push_back(0);
    if (n == 0) return;

    uint32_t lastBreak = 0;  // the kind of break that ended the previous line
    int p = 0;
    if (wrapWidth < 0) {
        while (p < n) {
            int q = p;
            while (q < n && !IsBreak(b[size_t(q)])) ++q;
            if ((b[size_t(p)] == 13 && lastBreak == 10) || (b[size_t(p)] == 10 && lastBreak == 13)) {
                b[size_t(p)] = 0;
                ++p;
                continue;
            }
            list->lines.push_back(size_t(p));
            lastBreak = q < n ? b[size_t(q)] : 0;
            b[size_t(q)] = 0;
            p = q + 1;
        }
        return;
    }

    const int W = wrapWidth;
    while (p < n) {
        int start = p;
        while (start < n && b[size_t(start)] == 32) ++start;
        int q = start, sum = 0;
        if (W > 0 && font)
            while (q < n && !IsBreak(b[size_t(q)])) {
                sum += font->GetShift(b[size_t(q)]);
                ++q;
                if (sum >= W) break;
            }
        if (q == p && q < n && ((b[size_t(q)] == 13 && lastBreak == 10) || (b[size_t(q)] == 10 && lastBreak == 13))) {
            b[size_t(q)] = 0;
            p = q + 1;
            continue;
        }
        if (sum > W) --q;
        if (q < n && IsBreak(b[size_t(q)])) {
            list->lines.push_back(size_t(p));
            lastBreak = b[size_t(q)];
            b[size_t(q)] = 0;
            p = q + 1;
            continue;
        }
        lastBreak = 0;
        if (q == p) {
            const char* stack = g_TextHooks.callStack ? g_TextHooks.callStack() : "";
            rel_csol->Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", text, W, stack);
            return;
        }
        int end, next;  // the line is [p, end); the next one starts at next
        if (q >= n) {
            end = n;
            next = n;
        } else if (IsBreakableCharacter(b[size_t(q)])) {
            end = q;
            next = q + 1;
        } else {
            int s = q - 1;
            while (s > p && b[size_t(s)] != 32) --s;
            if (s > p) {
                end = s;
                next = s + 1;
            } else {
                int e = q;
                while (!IsBreakableCharacter(b[size_t(e)])) ++e;  // the terminating 0 stops it
                end = e;
                next = e + 1;
            }
        }
        // Breakable characters at the end of the line go, unless nothing else is left.
        int trimmed = end;
        while (trimmed > p && IsBreakableCharacter(b[size_t(trimmed - 1)])) --trimmed;
        if (trimmed > p) end = trimmed;
        list->lines.push_back(size_t(p));
        if (end < n) b[size_t(end)] = 0;
        if (next - 1 < n && next - 1 >= end) b[size_t(next - 1)] = 0;
        p = next;
    }
}
