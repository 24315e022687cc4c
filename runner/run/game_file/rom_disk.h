#pragma once
// The ROM disk: a table of binary blobs linked into the executable. The table is an i32 count,
// then count entries {i32 size, i32 offset from the table's first byte}, then the blobs.
#include <cstddef>
#include <cstdint>

struct Texture;

// The runner's own table, drawn at build time (tools/romdisk): 18 blobs, 1-14 the particle
// shapes as raw 64 x 64 images, 15 the overlay font as a raw 256 x 128 image, 16 the cursor PNG;
// 0 and 17 are empty.
extern const uint8_t g_RomDiskTable[];
extern const size_t g_RomDiskTableSize;
// The overlay font's boxes for characters 32 to 136: column, row, width (the advance), height.
extern const uint8_t GeneralFontTable[];

class RomDisk {
public:
    // Also checks the table: entries whose blob lies outside the table's own bytes read as
    // missing (null, size 0), so a damaged table cannot send a reader outside it.
    static void Init(const uint8_t* table, size_t tableBytes);
    static const uint8_t* Load(int index);
    static int Size(int index);
    static bool MemoryInRomDisk(const void* p);
    // A texture decoded from blob `index`; an empty one when the table has no such blob.
    static Texture* LoadTexture(int index);

private:
    static bool Entry(int index, int32_t* size, int32_t* offset);
    static const uint8_t* ms_table;
    static size_t ms_tableBytes;
    static size_t ms_totalSize;
};
