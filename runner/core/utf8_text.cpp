/*
 * Edits and searches text by character position, using the walks of utf8.h to turn positions into
 * byte addresses. Delete shortens its block in place; the other editing functions build a new
 * block with Block and put it in *out after releasing the old one. Replacement also asks the
 * string limit before it grows a result.
 */
#include "runner/core/utf8_text.h"

#include <cstring>
#include <string>

#include "runner/core/memory.h"
#include "runner/core/string_limit.h"
#include "runner/core/utf8.h"

// The source need not end after n bytes: String_Copy passes a piece from the middle of a text.
static char* Block(const char* bytes, size_t n)
{
    char* p = static_cast<char*>(VXAlloc(n + 1));
    memcpy(p, bytes, n);
    p[n] = 0;
    return p;
}

void Delete(char** text, int index, int count)
{
    if (!text || !*text || count <= 0 || index < 1) return;
    int length = utf8_strlen(*text);
    if (index > length) return;
    // Cuts the count to what is left: index 2 and count 9 on "abcde" gives 4, leaving "a".
    if (count > length - index + 1) count = length - index + 1;
    char* from = const_cast<char*>(utf8_skip(*text, index - 1));
    const char* to = utf8_skip(from, count);
    // The ranges may overlap, hence memmove; the extra byte carries the terminator along.
    memmove(from, to, strlen(to) + 1);
}

// The result is gathered in work and *out is released only at the end, so text may point into
// *out, and a refused length leaves *out as it was.
void StringReplace(char** out, const char* text, const char* sub, const char* rep, bool all)
{
    if (!text) return;
    std::string work;
    work.reserve(strlen(text) + 1);
    size_t subBytes = sub ? strlen(sub) : 0;
    if (subBytes == 0) {
        work = text;
    } else {
        size_t repBytes = rep ? strlen(rep) : 0;
        // A replacement that grows the text is sized first (at most this many occurrences), so a
        // result past the bound is refused before any of the copying.
        if (all && repBytes > subBytes) {
            const size_t textBytes = strlen(text);
            int64_t count = 0;
            for (size_t i = 0; i + subBytes <= textBytes;) {
                if (text[i] == *sub && memcmp(text + i, sub, subBytes) == 0) {
                    ++count;
                    i += subBytes;
                } else {
                    ++i;
                }
            }
            // A total that comes out negative is passed on as INT64_MAX, so that it cannot pass
            // for a small size.
            int64_t bytes = int64_t(textBytes) + StringBytesOf(count, int64_t(repBytes - subBytes));
            if (!StringBytesAllowed("string_replace", bytes < 0 ? INT64_MAX : bytes)) return;
        }
        const char* p = text;
        while (*p) {
            if (*p == *sub && strncmp(p, sub, subBytes) == 0) {
                // Each replacement may grow the text; the bound holds before the copy that passes it.
                if (!StringBytesAllowed("string_replace", int64_t(work.size() + repBytes))) return;
                work.append(rep ? rep : "", repBytes);
                p += subBytes;
                // For a single replacement the rest is appended byte for byte, without being
                // rebuilt.
                if (!all) {
                    work.append(p);
                    break;
                }
                continue;
            }
            if ((unsigned char)*p < 0x80) {
                work += *p++;
                continue;
            }
            // Copied characters are rebuilt from their code points, so every output is well formed
            // by the runner's rule.
            char buffer[4];
            char* cursor = buffer;
            utf8_add_char(&cursor, utf8_extract_char(&p));
            work.append(buffer, cursor - buffer);
        }
    }
    if (out && *out) VXFree(*out);
    *out = Block(work.data(), work.size());
}

int StringPos(const char* sub, const char* text)
{
    if (!sub || !text || !*sub || !*text) return -1;
    // The index counts characters, not bytes: "b" in "aéb" is found at 2, although it lies at byte
    // 3.
    int n = utf8_strlen(sub), index = 0;
    unsigned char first = (unsigned char)*sub;
    for (const char* p = text; *p; p += utf8_char_bytes(p), ++index) {
        // Two different ASCII bytes never decode alike; anything else takes the full comparison.
        unsigned char b = (unsigned char)*p;
        if (b != first && b < 0x80 && first < 0x80) continue;
        if (utf8_strncmp(p, sub, n) == 0) return index;
    }
    return -1;
}

// The old block is freed before text is read, so text must not point into it. A negative index or
// count is taken as 0; index 1 and count 3 on "héllo" give "éll".
void String_Copy(char** out, const char* text, int index, int count)
{
    if (*out) VXFree(*out);
    const char* from = utf8_skip(text ? text : "", index < 0 ? 0 : index);
    const char* to = utf8_skip(from, count < 0 ? 0 : count);
    *out = Block(from, to - from);
}

void String_Add(char** out, const char* text)
{
    // Both parts are copied before the old block is freed, so here text may point into *out.
    std::string joined(*out ? *out : "");
    joined += text ? text : "";
    if (*out) VXFree(*out);
    *out = Block(joined.data(), joined.size());
}

char* UTF8ToASCII(const char* text)
{
    if (!text || !*text) return nullptr;
    std::string ascii;
    for (const char* p = text; *p;) {
        uint32_t c = utf8_extract_char(&p);
        // Other characters are dropped, not replaced: "aéb" gives "ab", and a text without ASCII
        // gives an empty block, not null.
        if (c < 0x80) ascii += (char)c;
    }
    return Block(ascii.data(), ascii.size());
}
