/*
 * Hands out binary blobs by index from one table in memory, as pointers into it rather than
 * copies. Init must come first; until then every lookup reports a missing blob. Load and Size both
 * go through Entry, which checks the index and bounds on each call, and LoadTexture builds on
 * those two.
 */
#include "runner/run/game_file/rom_disk.h"

#include <cstring>

#include "runner/core/little_endian.h"
#include "runner/gfx/gl/texture.h"

const uint8_t* RomDisk::ms_table = nullptr;
size_t RomDisk::ms_tableBytes = 0;
size_t RomDisk::ms_totalSize = 0;

void RomDisk::Init(const uint8_t* table, size_t tableBytes)
{
    ms_table = table;
    ms_tableBytes = table ? tableBytes : 0;
    ms_totalSize = 0;
    if (!table || tableBytes < 4) return;
    int32_t count = LE_I32(table);
    for (int i = 0; i < count; ++i) {
        int32_t size, offset;
        if (Entry(i, &size, &offset)) ms_totalSize += static_cast<size_t>(size);
    }
}

bool RomDisk::Entry(int index, int32_t* size, int32_t* offset)
{
    if (!ms_table || ms_tableBytes < 4 || index < 0) return false;
    int32_t count = LE_I32(ms_table);
    if (index >= count) return false;
    // The entries follow the 4-byte count, 8 bytes each, so entry 2 starts at byte 20.
    size_t at = 4 + 8 * static_cast<size_t>(index);
    if (at + 8 > ms_tableBytes) return false;
    *size = LE_I32(ms_table + at);
    *offset = LE_I32(ms_table + at + 4);
    // Negative values must go before the casts below, which would turn them into huge sizes.
    if (*size < 0 || *offset < 0) return false;
    return static_cast<size_t>(*offset) + static_cast<size_t>(*size) <= ms_tableBytes;
}

const uint8_t* RomDisk::Load(int index)
{
    int32_t size, offset;
    return Entry(index, &size, &offset) ? ms_table + offset : nullptr;
}

int RomDisk::Size(int index)
{
    int32_t size, offset;
    return Entry(index, &size, &offset) ? size : 0;
}

bool RomDisk::MemoryInRomDisk(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return ms_table && b >= ms_table && b < ms_table + ms_totalSize;
}

Texture* RomDisk::LoadTexture(int index)
{
    const uint8_t* blob = Load(index);
    int size = Size(index);
    // A blob of size 0 is treated like a missing one and gives a 1 x 1 texture.
    if (!blob || size <= 0) return Graphics::CreateTexture(1, 1, 0, 0, eTextureFormat_A8R8G8B8);
    ImageInfo info{};
    return Graphics::CreateTextureFromFile(blob, uint32_t(size), &info, eTextureFormat_A8R8G8B8, false);
}
