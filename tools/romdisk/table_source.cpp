// The ROM disk as C++ source: the table is data the compiler sees, so the build cache keys it by
// its bytes and a changed image can never be linked stale.
#include <cstdio>

#include "tools/romdisk/images.h"

namespace {

void PutU32(std::vector<uint8_t>* out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) (*out)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void AppendArray(std::string* s, const char* declaration, const std::vector<uint8_t>& bytes)
{
    *s += declaration;
    *s += " = {";
    char number[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) *s += "\n   ";
        std::snprintf(number, sizeof number, " %u,", unsigned(bytes[i]));
        *s += number;
    }
    *s += "\n};\n";
}

}  // namespace

std::string TableSource(const std::vector<std::vector<uint8_t>>& blobs, const std::vector<uint8_t>& fontGlyphs)
{
    // i32 count, count entries {i32 size, i32 offset from the table's start}, then the blobs,
    // each starting on a 4-byte boundary.
    size_t header = 4 + 8 * blobs.size();
    std::vector<uint8_t> table(header, 0);
    PutU32(&table, 0, uint32_t(blobs.size()));
    for (size_t i = 0; i < blobs.size(); ++i) {
        while (table.size() % 4) table.push_back(0);
        PutU32(&table, 4 + 8 * i, uint32_t(blobs[i].size()));
        PutU32(&table, 8 + 8 * i, uint32_t(table.size()));
        table.insert(table.end(), blobs[i].begin(), blobs[i].end());
    }

    std::string s =
        "// Made by tools/romdisk at build time: the runner's built-in images. Do not edit.\n"
        "#include <cstddef>\n#include <cstdint>\n\n";
    AppendArray(&s, "alignas(16) extern const uint8_t g_RomDiskTable[]", table);
    s += "extern const size_t g_RomDiskTableSize = sizeof g_RomDiskTable;\n\n";
    AppendArray(&s, "extern const uint8_t GeneralFontTable[]", fontGlyphs);
    return s;
}
