/*
 * Implements the text functions that scripts call by name: character codes, searching, slicing,
 * editing, case mapping and filtering. STRING_BUILTIN makes each handler as a wrapper that checks
 * the argument count and a body that reads its arguments and leaves its answer in result, mostly
 * through the Return helpers or VXCreateString. Script positions start at 1 and mostly count UTF-8
 * characters, so bodies shift them by one and step with the utf8 helpers, while string_count, the
 * letter and digit filters and the byte functions work on single bytes. InitStringFunctions ties
 * the names to the handlers, and no state is kept between calls.
 */
#include "runner/builtins/string_builtins.h"

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/count_limit.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/string_limit.h"
#include "runner/core/strings.h"
#include "runner/core/thread_locale.h"
#include "runner/core/utf8.h"
#include "runner/core/utf8_text.h"

// Each string built-in takes a fixed count; fewer is an error of the caller's, never a read past
// what it passed.
#define STRING_BUILTIN(name, count, text)                                     \
    static void name##_Body(RValue& result, int argc, RValue* args);          \
    void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                         \
        if (argc < (count)) {                                                 \
            VXError("incorrect number of arguments to " text);                \
            return;                                                           \
        }                                                                     \
        name##_Body(result, argc, args);                                      \
    }                                                                         \
    static void name##_Body(RValue& result, [[maybe_unused]] int argc, RValue* args)

namespace {

// Turns a null text into an empty one, so the bodies can walk the result without testing it. The
// pointer is only borrowed from the argument and is never freed here.
const char* Text(RValue* args, int n)
{
    const char* t = VXGetString(args, n);
    return t ? t : "";
}

// Releases whatever the result held before overwriting it with the number.
void ReturnReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

void ReturnText(RValue& result, const char* text, size_t bytes)
{
    // A piece cut from the middle of a longer text has no terminator of its own, and
    // VXCreateString takes a C string, so the piece is copied out first.
    std::string copy(text, bytes);
    VXCreateString(&result, copy.c_str());
}

// Takes a block from the memory manager and frees it.
void ReturnBlock(RValue& result, char* block)
{
    // The string is made before the block is freed, because it is built from the block. A null
    // block gives the empty string.
    VXCreateString(&result, block ? block : "");
    if (block) VXFree(block);
}

void ReturnChar(RValue& result, uint32_t c)
{
    // Four bytes for the longest UTF-8 character and one for the terminator.
    char buffer[5];
    char* cursor = buffer;
    utf8_add_char(&cursor, c);
    *cursor = 0;
    VXCreateString(&result, buffer);
}

// Where each character of text starts, so backward searches need no backward decoding.
std::vector<const char*> CharStarts(const char* text)
{
    // Entry i is where the character at script position i + 1 begins. For "aéb" the entries point
    // at bytes 0, 1 and 3, since é takes two bytes.
    std::vector<const char*> starts;
    for (const char* p = text; *p; p += utf8_char_bytes(p)) starts.push_back(p);
    return starts;
}

STRING_BUILTIN(F_Chr, 1, "chr")
{
    int32_t c = VXGetInt32(args, 0);
    // The comparison is signed, so negative codes come here too and keep their low seven bits: -1
    // gives 127. Code 0 gives the empty string.
    if (c < 0x80) {
        char one[2] = {(char)(c & 0x7F), 0};
        VXCreateString(&result, one);
        return;
    }
    ReturnChar(result, (uint32_t)c);
}

STRING_BUILTIN(F_AnsiChar, 1, "ansi_char")
{
    // Makes one raw byte rather than a UTF-8 character: 233 becomes the single byte 0xE9 here,
    // while chr(233) encodes it in two bytes. Only the low eight bits count, so 256 acts as 0 and
    // gives the empty string.
    char one[2] = {(char)(VXGetInt32(args, 0) & 0xFF), 0};
    VXCreateString(&result, one);
}

STRING_BUILTIN(F_Ord, 1, "ord") { ReturnReal(result, utf8_get_char(Text(args, 0))); }
STRING_BUILTIN(F_StringLength, 1, "string_length") { ReturnReal(result, utf8_strlen(Text(args, 0))); }
STRING_BUILTIN(F_StringByteLength, 1, "string_byte_length") { ReturnReal(result, (double)strlen(Text(args, 0))); }
STRING_BUILTIN(F_StringPos, 2, "string_pos") { ReturnReal(result, StringPos(Text(args, 0), Text(args, 1)) + 1); }

// The start is the number of characters to pass over, so the first position tried is start + 1.
// Looking for "a" in "abcabc" with start 1 tries positions 2 and 3 and returns 4. The result
// counts from the beginning of the text, not from the start.
STRING_BUILTIN(F_StringPosExt, 3, "string_pos_ext")
{
    const char* sub = Text(args, 0);
    const char* text = Text(args, 1);
    int start = VXGetInt32(args, 2);
    if (start < 0) {
        ReturnReal(result, 0);
        return;
    }
    int n = utf8_strlen(sub), position = start;
    const char* p = utf8_skip(text, start);
    for (; *p; p += utf8_char_bytes(p)) {
        ++position;
        if (utf8_strncmp(p, sub, n) == 0) {
            ReturnReal(result, position);
            return;
        }
    }
    ReturnReal(result, 0);
}

STRING_BUILTIN(F_StringLastPos, 2, "string_last_pos")
{
    const char* sub = Text(args, 0);
    std::vector<const char*> starts = CharStarts(Text(args, 1));
    int n = utf8_strlen(sub);
    // The test runs before the decrement, so the unsigned index goes from the last character down
    // to 0 without wrapping, and an empty text takes no turn. For "ab" in "abab" the match is at
    // index 2, so the answer is 3.
    for (size_t i = starts.size(); i-- > 0;)
        if (utf8_strncmp(starts[i], sub, n) == 0) {
            ReturnReal(result, (double)i + 1);
            return;
        }
    ReturnReal(result, 0);
}

STRING_BUILTIN(F_StringLastPosExt, 3, "string_last_pos_ext")
{
    const char* sub = Text(args, 0);
    const char* text = Text(args, 1);
    int start = VXGetInt32(args, 2);
    int subLength = utf8_strlen(sub);
    std::vector<const char*> starts = CharStarts(text);
    int textLength = (int)starts.size();
    if (start < 0 || subLength > textLength || textLength == 0) {
        ReturnReal(result, 0);
        return;
    }
    // Limits the start to the last position where the searched text still fits. For "abc" in
    // "abcabc" with start 6 that is 6 - 3 + 1 = 4, so the search begins at index 3 and returns 4.
    // With start 3 it tries positions 3, 2 and 1 and returns 1.
    int n = start < textLength - subLength + 1 ? start : textLength - subLength + 1;
    int cursor = n < 2 ? 0 : n - 1;
    for (;;) {
        if (utf8_strncmp(starts[cursor], sub, subLength) == 0) break;
        // Lowering n before the stop test is what makes a failed search that began at position 1
        // or later end on 0, the answer for not found.
        --n;
        if (cursor == 0) break;
        --cursor;
    }
    ReturnReal(result, n);
}

STRING_BUILTIN(F_StringCopy, 3, "string_copy")
{
    const char* text = Text(args, 0);
    int index = VXGetInt32(args, 1) - 1;
    int count = VXGetInt32(args, 2);
    // A position below 1 is moved to the first character without shortening the count. Both steps
    // count characters and the copy takes the bytes between them: position 2 and count 2 of "aébc"
    // spans bytes 1 to 3, which is "éb".
    const char* from = utf8_skip(text, index < 0 ? 0 : index);
    const char* to = utf8_skip(from, count < 0 ? 0 : count);
    ReturnText(result, from, to - from);
}

STRING_BUILTIN(F_StringCharAt, 2, "string_char_at")
{
    int index = VXGetInt32(args, 1);
    const char* p = utf8_skip(Text(args, 0), index < 1 ? 0 : index - 1);
    ReturnText(result, p, utf8_char_bytes(p));
}

STRING_BUILTIN(F_StringOrdAt, 2, "string_ord_at")
{
    int index = VXGetInt32(args, 1);
    const char* p = utf8_skip(Text(args, 0), index < 1 ? 0 : index - 1);
    // The terminator is no character, so a position that lands on it answers -1 instead of a code.
    ReturnReal(result, *p ? (double)utf8_get_char(p) : -1.0);
}

STRING_BUILTIN(F_StringByteAt, 2, "string_byte_at")
{
    ReturnReal(result, VXKVL_StringByteAt(Text(args, 0), VXGetInt32(args, 1)));
}

STRING_BUILTIN(F_StringSetByteAt, 3, "string_set_byte_at")
{
    std::string copy = Text(args, 0);
    int index = VXGetInt32(args, 1);
    int byte = VXGetInt32(args, 2);
    // The unchanged text is stored before the index is checked, so the result already holds a
    // string when a bad index ends the function.
    VXCreateString(&result, copy.c_str());
    if (index < 1 || index > (int)copy.size()) {
        VXError("string_set_byte_at : index beyond end of string");
        return;
    }
    // The index counts bytes, not characters. Writing 0 cuts the text off at that point, because
    // the result is made from a C string.
    copy[index - 1] = (char)(byte & 0xFF);
    VXCreateString(&result, copy.c_str());
}

STRING_BUILTIN(F_StringDelete, 3, "string_delete")
{
    // The numbers first: a reader's error must not leave the copy behind.
    const int index = VXGetInt32(args, 1), count = VXGetInt32(args, 2);
    char* text = VXStrDup(Text(args, 0));
    // Delete gets the address of the pointer and may change which block it names, so what is
    // handed over afterwards is whatever text holds then, not the first copy.
    Delete(&text, index, count);
    ReturnBlock(result, text);
}

STRING_BUILTIN(F_StringInsert, 3, "string_insert")
{
    const char* sub = Text(args, 0);
    const char* text = Text(args, 1);
    int index = VXGetInt32(args, 2) - 1;
    // The new text goes in front of the character at the given position: "X" into "abc" at 2 gives
    // "aXbc". Positions below 1 insert at the front.
    const char* at = utf8_skip(text, index < 0 ? 0 : index);
    std::string joined(text, at - text);
    joined += sub;
    joined += at;
    VXCreateString(&result, joined.c_str());
}

// Maps with the user's locale on this thread only; every character is re-encoded.
void MapCase(RValue& result, const char* text, bool toLower)
{
    VXUserLocaleScope locale;
    std::string mapped;
    for (const char* p = text; *p;) {
        uint32_t c = utf8_extract_char(&p);
        wint_t w = (wint_t)c;
        if (toLower && iswupper(w)) c = (uint32_t)towlower(w);
        if (!toLower && iswlower(w)) c = (uint32_t)towupper(w);
        // No room for a terminator is needed, as the append below is given the length. A mapped
        // character may take more or fewer bytes than the old one, so the text is built anew
        // instead of changed in place.
        char buffer[4];
        char* cursor = buffer;
        utf8_add_char(&cursor, c);
        mapped.append(buffer, cursor - buffer);
    }
    VXCreateString(&result, mapped.c_str());
}

STRING_BUILTIN(F_StringLower, 1, "string_lower") { MapCase(result, Text(args, 0), true); }
STRING_BUILTIN(F_StringUpper, 1, "string_upper") { MapCase(result, Text(args, 0), false); }

STRING_BUILTIN(F_StringRepeat, 2, "string_repeat")
{
    const char* text = Text(args, 0);
    const int64_t count = VXGetInt64(args, 1);
    if (!CountIn32Bits("string_repeat", count)) return;
    std::string repeated;
    // An empty text repeated is empty, however many times.
    if (count > 0 && *text) {
        // The size is checked before reserve asks for the memory. When either check refuses, the
        // function returns without setting the result. A count of 0 or less skips this block and
        // gives the empty string.
        if (!StringBytesAllowed("string_repeat", StringBytesOf(count, (int64_t)strlen(text)))) return;
        repeated.reserve(strlen(text) * (size_t)count);
        for (int64_t i = 0; i < count; ++i) repeated += text;
    }
    VXCreateString(&result, repeated.c_str());
}

// Going byte by byte is enough for UTF-8, because every byte of a multi-byte character lies
// outside the ASCII ranges tested and is dropped. Signs and points go as well: the digits of
// "-1.5" are "15".
void KeepBytes(RValue& result, const char* text, bool letters, bool digits)
{
    std::string kept;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool digit = c >= '0' && c <= '9';
        if ((letters && letter) || (digits && digit)) kept += c;
    }
    VXCreateString(&result, kept.c_str());
}

STRING_BUILTIN(F_StringLetters, 1, "string_letters") { KeepBytes(result, Text(args, 0), true, false); }
STRING_BUILTIN(F_StringDigits, 1, "string_digits") { KeepBytes(result, Text(args, 0), false, true); }
STRING_BUILTIN(F_StringLettersDigits, 1, "string_lettersdigits") { KeepBytes(result, Text(args, 0), true, true); }

void Replace(RValue& result, RValue* args, bool all)
{
    // StringReplace leaves its answer in out, and ReturnBlock then frees that block. If out stays
    // null the result is the empty string.
    char* out = nullptr;
    StringReplace(&out, Text(args, 0), Text(args, 1), Text(args, 2), all);
    ReturnBlock(result, out);
}

STRING_BUILTIN(F_StringReplace, 3, "string_replace") { Replace(result, args, false); }
STRING_BUILTIN(F_StringReplaceAll, 3, "string_replace_all") { Replace(result, args, true); }

STRING_BUILTIN(F_StringCount, 2, "string_count")
{
    const char* sub = Text(args, 0);
    const char* text = Text(args, 1);
    double count = 0;
    if (*text && !*sub) count = (double)strlen(text);
    // The search moves on by one byte after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa". An empty searched text must stay out of this loop, since strstr would match
    // it at every step and never return null; it is answered above with the byte length.
    if (*text && *sub)
        for (const char* p = strstr(text, sub); p; p = strstr(p + 1, sub)) ++count;
    ReturnReal(result, count);
}

STRING_BUILTIN(F_StringHashToNewline, 1, "string_hash_to_newline")
{
    const char* text = Text(args, 0);
    std::string out;
    bool escaped = false;
    for (const char* p = text; *p;) {
        uint32_t c = utf8_extract_char(&p);
        // A backslash directly before the hash keeps it as it is, and the backslash stays in the
        // text too: "a#b" becomes two lines, while "a\#b" comes out unchanged.
        if (c == '#' && !escaped) {
            out += "\r\n";
            continue;
        }
        char buffer[4];
        char* cursor = buffer;
        utf8_add_char(&cursor, c);
        out.append(buffer, cursor - buffer);
        escaped = c == '\\';
    }
    VXCreateString(&result, out.c_str());
}

}  // namespace

// Limits the position to the text instead of failing: in "abc", position 0 reads "a" (97) and
// position 9 reads "c" (99). The unsigned cast keeps bytes from 0x80 up in the range 128 to 255. A
// null text is treated as empty.
int32_t VXKVL_StringByteAt(const char* text, int index)
{
    int length = text ? (int)strlen(text) : 0;
    // The empty text has no byte to limit the position to.
    if (length == 0) return 0;
    if (index < 1) index = 1;
    if (index > length) index = length;
    return (unsigned char)text[index - 1];
}

// The counts repeat those given to STRING_BUILTIN, whose wrapper tests them on each call, so a
// changed count has to be changed in both places.
void InitStringFunctions()
{
    Function_Add("chr", F_Chr, 1, false);
    Function_Add("ansi_char", F_AnsiChar, 1, false);
    Function_Add("ord", F_Ord, 1, false);
    Function_Add("string_length", F_StringLength, 1, false);
    Function_Add("string_pos", F_StringPos, 2, false);
    Function_Add("string_pos_ext", F_StringPosExt, 3, false);
    Function_Add("string_last_pos", F_StringLastPos, 2, false);
    Function_Add("string_last_pos_ext", F_StringLastPosExt, 3, false);
    Function_Add("string_copy", F_StringCopy, 3, false);
    Function_Add("string_char_at", F_StringCharAt, 2, false);
    Function_Add("string_ord_at", F_StringOrdAt, 2, false);
    Function_Add("string_byte_length", F_StringByteLength, 1, false);
    Function_Add("string_byte_at", F_StringByteAt, 2, false);
    Function_Add("string_set_byte_at", F_StringSetByteAt, 3, false);
    Function_Add("string_delete", F_StringDelete, 3, false);
    Function_Add("string_insert", F_StringInsert, 3, false);
    Function_Add("string_lower", F_StringLower, 1, false);
    Function_Add("string_upper", F_StringUpper, 1, false);
    Function_Add("string_repeat", F_StringRepeat, 2, false);
    Function_Add("string_letters", F_StringLetters, 1, false);
    Function_Add("string_digits", F_StringDigits, 1, false);
    Function_Add("string_lettersdigits", F_StringLettersDigits, 1, false);
    Function_Add("string_replace", F_StringReplace, 3, false);
    Function_Add("string_replace_all", F_StringReplaceAll, 3, false);
    Function_Add("string_count", F_StringCount, 2, false);
    Function_Add("string_hash_to_newline", F_StringHashToNewline, 1, false);
}
