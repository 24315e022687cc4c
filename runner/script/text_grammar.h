#pragma once
// Text-level pieces of the object model's conversions: UTF-8 walking, white-space sets, the
// number grammar of ToNumber and the digit loops of parseInt and parseFloat. No script values
// here, so the object model and the standard objects share them without pulling in the runtime.
#include <cstddef>
#include <cstdint>

// Walks a NUL-terminated UTF-8 text by lead byte, without validating continuation bytes, but it
// never steps past the terminator: a sequence cut short by the NUL yields what it has.
class CCodepointIterator_UTF8 {
public:
    explicit CCodepointIterator_UTF8(const char* text);
    // The next code point, or 0 at the end of the text.
    uint32_t GetNext();
    // Byte offset of the next code point GetNext would return.
    size_t Position() const { return m_pos; }
    bool AtEnd() const { return m_start[m_pos] == 0; }

private:
    const char* m_start;
    size_t m_pos;
    size_t m_length;
};

// Decodes one code point at p (which must not be at the NUL) and answers its byte length.
int JS_DecodeUTF8(const char* p, uint32_t* cp);

// White space of the ToNumber string grammar (includes Unicode separators and format marks).
bool JS_IsNumberGrammarSpace(uint32_t cp);
// White space as the standard objects test it.
bool JS_isWhitespace(uint32_t cp);
// White space that parseInt and parseFloat skip (bytes, not code points).
bool JS_IsParseSpace(char c);

// Value of a digit valid below the radix (either case), or -1.
int getRadixChar(char c, int radix);
bool isValidRadixChar(char c, int radix);

// The ToNumber grammar over a text. Answers true when the value is an int64 (hexadecimal text
// that does not fit a signed 32-bit integer, or any hexadecimal text when int64ForHex is set);
// then *asInt64 holds it, otherwise *asReal holds the number (NaN for text that is no number).
bool JS_TextToNumber(const char* text, bool int64ForHex, double* asReal, int64_t* asInt64);

// parseInt over a text with a radix from 2 to 36, or 0 for the default radix (10, with "0x"
// switching to 16). Answers NaN when no digit starts the text.
double JS_ParseIntText(const char* text, int radix);
// parseFloat over a text.
double JS_ParseFloatText(const char* text);

// The relational order of two texts: true when x sorts before y.
bool JS_TextLess(const char* x, const char* y);
