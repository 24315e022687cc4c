// Buffers to and from files and surfaces.
#include <cstdlib>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_ranges.h"
#include "runner/data/whole_file.h"
#include "runner/gfx/surface.h"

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
    if (LoadSave::SaveFileExists(file)) bytes = LoadSave::ReadSaveFile(file, &length);
    else if (LoadSave::BundleFileExists(file)) bytes = LoadSave::ReadBundleFile(file, &length);
    if (!bytes) return false;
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

// Pixels move once the graphics layer has surfaces; until then none exists and both do nothing.
void IBuffer::GetSurface(int surface)
{
    if (!GR_Surface_Exists(surface)) return;
}

void IBuffer::SetSurface(int surface, int offset)
{
    if (!GR_Surface_Exists(surface)) return;
    int64_t bytes = static_cast<int64_t>(GR_Surface_Get_Width(surface)) * GR_Surface_Get_Height(surface) * 4;
    if (bytes + offset > size) return;
}
