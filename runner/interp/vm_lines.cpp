/*
 * Leads from a bytecode offset to a source position, and from there to the text and number of the
 * source line. DebugInfo picks the pair covering the offset; DebugLine and DebugLineNumber then
 * turn its character index into a line, the first by scanning the text, the second by searching an
 * index that Build makes once per text. That index is cached under the text's address, not its
 * contents, so a text must stay in place and unchanged once it has been looked up.
 */
#include "runner/interp/vm_lines.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/core/memory.h"
#include "runner/core/utf8.h"
#include "runner/interp/vm_buffer.h"

namespace {

struct LineEntry {
    int32_t start;  // character index
    int32_t line;
    // Borrowed from the files list of the same SScriptCacheInfo; null until a marker names a file.
    const char* file;
};

// The line index of one source text, built on first use and kept for the process.
struct SScriptCacheInfo {
    std::vector<LineEntry> entries;  // count + 1, the last one a sentinel
    // Each name has its own allocation, so the pointers in entries stay valid when this vector
    // grows.
    std::vector<std::unique_ptr<std::string>> files;
};

std::unordered_map<const void*, std::unique_ptr<SScriptCacheInfo>>& Lookup()
{
    static std::unordered_map<const void*, std::unique_ptr<SScriptCacheInfo>> s_lookup(128);
    return s_lookup;
}

// Characters of UTF-8 text: continuation bytes do not start one.
bool StartsChar(unsigned char c) { return (c & 0xc0) != 0x80; }

std::unique_ptr<SScriptCacheInfo> Build(const char* text)
{
    auto info = std::make_unique<SScriptCacheInfo>();
    info->entries.push_back({0, 1, nullptr});
    int line = 1;
    const char* file = nullptr;
    int32_t ci = 0;
    const size_t len = std::strlen(text);
    for (size_t b = 0; b < len; ++b) {
        if (!StartsChar(static_cast<unsigned char>(text[b]))) continue;
        if (text[b] == '\n') {
            // A marker line: two bytes on from the line feed, "#line <file> <number>".
            if (b + 2 < len && std::strncmp(text + b + 2, "#line ", 6) == 0) {
                const char* t = text + b + 8;
                const char* end = t;
                while (*end && *end != ' ' && *end != '\n') ++end;
                if (end > t) {
                    // The last character before the space is dropped, which removes the colon:
                    // "main: 5" gives "main".
                    info->files.push_back(std::make_unique<std::string>(t, size_t(end - t) - 1));
                    file = info->files.back()->c_str();
                }
                while (*end == ' ') ++end;
                line = std::atoi(end) - 1;
            }
            ++line;
            // The entry starts at the line feed itself, as ci has not moved past it yet.
            info->entries.push_back({ci, line, file});
        }
        ++ci;
    }
    // The sentinel's start is the character count, which closes the range of the last real entry.
    info->entries.push_back({ci, line, nullptr});
    return info;
}

}  // namespace

namespace VM {

const VMDebugInfo* DebugInfo(const VMBuffer* lineTable, int codeOffset)
{
    if (!lineTable || lineTable->m_size < 8 || !lineTable->m_pBuffer) return nullptr;
    const auto* pairs = reinterpret_cast<const uint8_t*>(lineTable->m_pBuffer);
    const int count = lineTable->m_size / 8;
    // An offset before the first pair has no source position.
    if (int32_t(VM_Load32(pairs)) > codeOffset) return nullptr;
    int found = 0;
    // The scan stops at the first larger offset, so it relies on ascending order. With offsets 0,
    // 12 and 20, offset 15 gives the pair at 12.
    for (int i = 1; i < count && int32_t(VM_Load32(pairs + 8 * i)) <= codeOffset; ++i) found = i;
    return reinterpret_cast<const VMDebugInfo*>(pairs + 8 * found);
}

const char* DebugLine(const VMDebugInfo* pair, const char* text)
{
    static char s_line[256];
    if (!pair || !text) return "<unknown source line>";
    int32_t pos;
    std::memcpy(&pos, &pair->sourcePos, 4);
    const size_t bytes = std::strlen(text);
    int32_t len = 0;
    for (size_t b = 0; b < bytes; ++b)
        if (StartsChar(static_cast<unsigned char>(text[b]))) ++len;
    // A position past the end falls back to the last character.
    const int32_t n = pos <= len ? pos : len - 1;
    size_t lineStart = 0;
    int32_t ci = 0;
    for (size_t b = 0; b < bytes && ci < n; ++b) {
        if (!StartsChar(static_cast<unsigned char>(text[b]))) continue;
        if (text[b] == '\n') lineStart = b + 1;
        ++ci;
    }
    size_t k = 0;
    // Stops at the line feed or after 255 bytes, leaving room for the terminator. The next call
    // overwrites the result.
    for (size_t b = lineStart; b < bytes && text[b] != '\n' && k < 255; ++b) s_line[k++] = text[b];
    s_line[k] = '\0';
    return s_line;
}

int DebugLineNumber(const VMDebugInfo* pair, const char* text, char** fileName)
{
    if (!pair || !text) return -1;
    auto& lookup = Lookup();
    std::unique_ptr<SScriptCacheInfo>& info = lookup[text];
    if (!info) info = Build(text);
    int32_t pos;
    std::memcpy(&pos, &pair->sourcePos, 4);
    const auto& e = info->entries;
    const int count = int(e.size()) - 1;
    int low = 0, high = count - 1;
    while (low <= high) {
        const int w = low + (high - low) / 2;
        // The sentinel makes w + 1 valid for the last real entry too. An empty range, as when the
        // text opens with a line feed, matches nothing and the search moves right.
        if (pos >= e[size_t(w)].start && pos < e[size_t(w) + 1].start) {
            // *fileName is written only if a file is in force, so the caller must set it
            // beforehand.
            if (fileName && e[size_t(w)].file) {
                const size_t n = std::strlen(e[size_t(w)].file);
                *fileName = static_cast<char*>(VXAlloc(n + 1));
                std::memcpy(*fileName, e[size_t(w)].file, n + 1);
            }
            return e[size_t(w)].line;
        }
        if (pos >= e[size_t(w)].start) low = w + 1;
        else high = w - 1;
    }
    return -1;
}

}  // namespace VM
