// Buffers to and from files and surfaces.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_ranges.h"
#include "runner/data/whole_file.h"
#include "runner/gfx/gl/pixels.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"

bool IBuffer::Save(const char* file, int offset, int n)
{
    BufferRange r = Buffer_UsedRange(this, offset, n);
    return LoadSave::WriteFile(file, data + r.offset, static_cast<int>(r.size));
}

bool IBuffer::Load(const char* file, int sourceOffset, int n, int destinationOffset)
{
    if (!file || strncmp(file, "http://", 7) == 0 || strncmp(file, "https://", 8) == 0) return false;
    int length = 0;
    uint8_t* bytes = nullptr;
    // A part of the file is read as that part alone: a bounded read of a huge file stays small.
    const bool part = n > 0 && sourceOffset >= 0;
    if (LoadSave::SaveFileExists(file))
        bytes =
            part ? LoadSave::ReadSaveFilePart(file, sourceOffset, n, &length) : LoadSave::ReadSaveFile(file, &length);
    else if (LoadSave::BundleFileExists(file))
        bytes = part ? LoadSave::ReadBundleFilePart(file, sourceOffset, n, &length)
                     : LoadSave::ReadBundleFile(file, &length);
    if (!bytes) return false;
    if (part) sourceOffset = 0;
    if (length <= 0) {
        std::free(bytes);
        return false;
    }
    try {
        CopyMemoryToBuffer(this, bytes, length, sourceOffset, n, destinationOffset,
                           format == eBuffer_Format_Grow || size == 0, format == eBuffer_Format_Wrap, false);
    } catch (...) {
        std::free(bytes);
        throw;
    }
    std::free(bytes);
    return true;
}

// The surface's RGBA pixels, top row first, appended at the buffer's position a row at a time:
// a grow buffer grows, any other stops at the first row that does not fit whole. The position
// moves past what was written and the used size follows it.
void IBuffer::GetSurface(int surface)
{
    if (!GR_Surface_Exists(surface) || position < 0) return;
    int w = GR_Surface_Get_Width(surface), h = GR_Surface_Get_Height(surface);
    if (w <= 0 || h <= 0 || w > INT32_MAX / 4) return;
    uint8_t* pixels = GR_Surface_Screenshot_Part(surface, 0, 0, w, h);
    if (!pixels) return;
    const int row = w * 4;
    for (int y = 0; y < h; ++y)
        if (WriteArray(eBuffer_U8, pixels + static_cast<size_t>(y) * static_cast<size_t>(row), row) != 0) break;
    MemoryManager::Free(pixels);
}

// The whole surface from the bytes at offset; nothing when the buffer holds fewer.
void IBuffer::SetSurface(int surface, int offset)
{
    if (!GR_Surface_Exists(surface) || offset < 0) return;
    int w = GR_Surface_Get_Width(surface), h = GR_Surface_Get_Height(surface);
    int64_t bytes = static_cast<int64_t>(w) * h * 4;
    if (bytes + offset > size) return;
    Graphics::Surface_SetRect(data + offset, GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface)), 0, 0, w, h);
}
