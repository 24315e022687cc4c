#pragma once
// The ROM disk: a table of binary blobs linked into the executable. The table is an i32 count,
// then count entries {i32 size, i32 offset from the table's first byte}, then the blobs.
#include <cstddef>
#include <cstdint>

class RomDisk {
public:
    // Also checks the table: entries whose blob lies outside the table's own bytes read as
    // missing (null, size 0), so a damaged table cannot send a reader outside it.
    static void Init(const uint8_t* table, size_t tableBytes);
    static const uint8_t* Load(int index);
    static int Size(int index);
    static bool MemoryInRomDisk(const void* p);

private:
    static bool Entry(int index, int32_t* size, int32_t* offset);
    static const uint8_t* ms_table;
    static size_t ms_tableBytes;
    static size_t ms_totalSize;
};
