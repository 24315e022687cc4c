/*
 * Copies a block of surface pixels row by row into a new bitmap, then frees the block.
 */
#include "runner/platform/surface_bitmap.h"

#include <cstring>

#include "runner/core/memory.h"
#include "runner/gfx/surface.h"
#include "runner/platform/bitmap.h"

IBitmap* GR_Surface_Screenshot_Bitmap(int id, int x, int y, int w, int h)
{
    uint8_t* block = GR_Surface_Screenshot_Part(id, x, y, w, h);
    if (!block) return nullptr;
    IBitmap* bitmap = IBitmap::Create();
    bitmap->SetPixelFormat(ePixelFormat_32);
    bitmap->SetWidth(w);
    bitmap->SetHeight(h);
    const size_t row = size_t(w) * 4;
    for (int r = 0; r < h; ++r) {
        uint8_t* pixels = nullptr;
        int stride = 0;
        bitmap->LockBits(r, &pixels, &stride);
        // The bitmap's rows may be longer than the block's, which are packed at w * 4 bytes, so
        // each is copied separately; a row that is too short is skipped.
        if (pixels && size_t(stride) >= row) std::memcpy(pixels, block + size_t(r) * row, row);
        bitmap->UnlockBits();
    }
    MemoryManager::Free(block);
    return bitmap;
}
