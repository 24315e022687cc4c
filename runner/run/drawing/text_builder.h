#pragma once
// A growable printf-style text builder (system allocator), percent-encoding, and small text and
// pointer-array helpers.
#include <cstdarg>
#include <cstdint>
#include <string>

class VXStrBuilderVX {
public:
    VXStrBuilderVX() = default;
    ~VXStrBuilderVX();
    VXStrBuilderVX(const VXStrBuilderVX&) = delete;
    VXStrBuilderVX& operator=(const VXStrBuilderVX&) = delete;

    void AddFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddVarArgs(const char* format, va_list args);
    const char* Text() const { return m_text ? m_text : ""; }
    uint32_t Length() const { return m_length; }
    uint32_t Capacity() const { return m_capacity; }

private:
    void Grow(uint32_t size);

    char* m_text = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
};

// A new copy (VXFree it) of the text with every byte but letters, digits and "-._~" as %XX;
// null for an empty text.
char* urlEncode(const char* text);
// Turns every double quote into a space, in place; answers the text.
char* RemoveQuotes(char* text);

// Pointers in slots; an emptied (null) slot is reused before the array grows. In a namespace of
// its own: the variable names' table of the same name (runner/core) is another type, and two
// types of one name would share their inline members across the program.
namespace text_builder {
struct cARRAY_OF_POINTERS {
    int capacity = 0;
    int count = 0;
    int growth = 16;
    void** items = nullptr;

    int AddPointer(void* p);  // answers the slot used
    void Free();
};
}  // namespace text_builder

// The unscrambled copy of a text scrambled by ScrambleString, in the next of four buffers taken in
// turn: it stays as it is until the fourth call after this one. Cut at 4,095 bytes.
const char* DecodeString(const char* text);
// The scrambled form DecodeString reads, the same length as the text.
std::string ScrambleString(const char* text);

// A two-word multiply-with-carry generator; a and b are its state.
uint32_t LocalRandom(uint32_t& a, uint32_t& b);
