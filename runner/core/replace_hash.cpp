#include "runner/core/replace_hash.h"

#include <cstring>

#include "runner/core/utf8.h"

int String_Replace_Hash(char* text, bool newGeneration)
{
    if (!text) return 0;
    if (newGeneration) return utf8_strlen(text);
    const char* in = text;
    char* out = text;
    int count = 0;
    bool afterBackslash = false;
    while (*in) {
        const char* start = in;
        const uint32_t c = utf8_extract_char(&in);
        if (c == '#' && afterBackslash) {
            // The backslash already written becomes the "#".
            out[-1] = '#';
            afterBackslash = false;
            continue;
        }
        if (c == '#') {
            *out++ = '\n';
        } else {
            // The bytes as they came: a malformed sequence written out afresh could take more.
            const size_t n = size_t(in - start);
            std::memmove(out, start, n);
            out += n;
        }
        ++count;
        afterBackslash = c == '\\';
    }
    *out = '\0';
    return count;
}
