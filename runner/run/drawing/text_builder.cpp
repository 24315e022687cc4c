/*
 * Builds text in a buffer that grows as formatted pieces are added, and uses that for
 * percent-encoding; the slot array, the scrambling and the random step stand apart from it. The
 * builder keeps its text terminated after each addition and frees it in its destructor, so a
 * result that must outlive it has to be copied.
 */
#include "runner/run/drawing/text_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/core/memory.h"

VXStrBuilderVX::~VXStrBuilderVX() { std::free(m_text); }

// Running out of memory ends the program, so callers need no check. The first buffer is terminated
// here so that Text() is valid at once.
void VXStrBuilderVX::Grow(uint32_t size)
{
    char* text = static_cast<char*>(std::realloc(m_text, size));
    if (!text) std::abort();
    if (!m_text) text[0] = '\0';
    m_text = text;
    m_capacity = size;
}

void VXStrBuilderVX::AddFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AddVarArgs(format, args);
    va_end(args);
}

void VXStrBuilderVX::AddVarArgs(const char* format, va_list args)
{
    uint32_t flen = static_cast<uint32_t>(std::strlen(format));
    uint32_t m = std::max<uint32_t>(flen, 16);
    // The first test guards the second: on an empty builder the unsigned subtraction would wrap to
    // a huge number.
    if (m_capacity < m_length + 1 || m_capacity - m_length - 1 < m) {
        // For a short first format m is 16, and both sizes come to 24.
        uint32_t size = (m_capacity ? m_capacity : m) * 3 / 2;
        Grow(std::max(size, (m + m_length) * 3 / 2));
    }
    for (;;) {
        // vsnprintf uses up its argument list, so each try needs a fresh copy.
        va_list copy;
        va_copy(copy, args);
        uint32_t room = m_capacity - m_length - 1;
        int n = std::vsnprintf(m_text + m_length, room + 1, format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<uint32_t>(n) <= room) {
            m_length += static_cast<uint32_t>(n);
            m_text[m_length] = '\0';
            return;
        }
        // Cuts off the partial output of the failed try before growing.
        m_text[m_length] = '\0';
        if (n < 0) return;  // a format the C library refuses: nothing is added
        uint32_t a = std::max<uint32_t>(flen, 32) * 3 / 2;
        uint32_t size = (m_capacity ? m_capacity : a) * 3 / 2;
        // Grow by at least what the formatted text needs, so the loop ends after one more try.
        Grow(std::max({size, (a + m_capacity + m_length) * 3 / 2, m_length + static_cast<uint32_t>(n) + 1}));
    }
}

char* urlEncode(const char* text)
{
    if (!text || !*text) return nullptr;
    VXStrBuilderVX b;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        // A space becomes %20; bytes are handled one at a time, so a UTF-8 character gives several
        // groups.
        if (plain) b.AddFormat("%c", c);
        else b.AddFormat("%%%02X", static_cast<unsigned>(c));
    }
    return VXStrDup(b.Text());
}

char* RemoveQuotes(char* text)
{
    for (char* p = text; p && *p; ++p)
        if (*p == '"') *p = ' ';
    return text;
}

int text_builder::cARRAY_OF_POINTERS::AddPointer(void* p)
{
    for (int i = 0; i < count; ++i) {
        if (!items[i]) {
            items[i] = p;
            return i;
        }
    }
    if (count == capacity) {
        // A growth of 0 or less would never make room, so 16 is used.
        int grown = capacity + (growth > 0 ? growth : 16);
        void** more = static_cast<void**>(std::realloc(items, sizeof(void*) * grown));
        if (!more) std::abort();
        items = more;
        capacity = grown;
    }
    items[count] = p;
    return count++;
}

void text_builder::cARRAY_OF_POINTERS::Free()
{
    std::free(items);
    items = nullptr;
    capacity = count = 0;
}

namespace {

// The one-byte key of scrambled texts; a byte that would become 0 is kept as it is, so that a
// scrambled text never ends early.
constexpr unsigned char kScrambleKey = 0x5A;
constexpr size_t kDecodeBufferSize = 4096;

// XOR undoes itself, so the same step scrambles and unscrambles: 0x41 becomes 0x1B and back.
char ScrambleByte(char c) { return static_cast<unsigned char>(c) == kScrambleKey ? c : char(c ^ kScrambleKey); }

}  // namespace

const char* DecodeString(const char* text)
{
    static char s_buffers[4][kDecodeBufferSize];
    static int s_next = 0;
    char* out = s_buffers[s_next];
    s_next = (s_next + 1) % 4;
    size_t n = 0;
    // Leaves the last byte for the terminator; a null text gives an empty one.
    for (; text && text[n] && n + 1 < kDecodeBufferSize; ++n) out[n] = ScrambleByte(text[n]);
    out[n] = '\0';
    return out;
}

std::string ScrambleString(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out) c = ScrambleByte(c);
    return out;
}

uint32_t LocalRandom(uint32_t& a, uint32_t& b)
{
    // A word that is 0 stays 0, so both need nonzero seeds. From 1 and 1 they become 36969 and
    // 18000, which form the high and low halves of the result.
    a = 36969 * (a & 0xFFFF) + (a >> 16);
    b = 18000 * (b & 0xFFFF) + (b >> 16);
    return (a << 16) | (b & 0xFFFF);
}
