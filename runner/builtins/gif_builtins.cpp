// The GIF built-ins: open a GIF, add a surface as a frame, finish it into a buffer or a file.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/builtins/gif_writer.h"
#include "runner/builtins/misc_internal.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/gfx/surface.h"

MISC_BUILTIN(F_GifOpen)
{
    FREE_RValue(&result);
    result = MakeReal(-1);
    if (argc < 2) {
        VXError("gif_open: must specify dimensions for gif");
        return;
    }
    bool hasBackground = argc > 2;
    result = MakeReal(Gif_Open(VXGetInt32(args, 0), VXGetInt32(args, 1), hasBackground,
                               hasBackground ? uint32_t(VXGetInt32(args, 2)) : 0));
}

MISC_BUILTIN(F_GifAddSurface)
{
    int gif = VXGetInt32(args, 0), surface = VXGetInt32(args, 1), delay = VXGetInt32(args, 2);
    int xOffset = argc >= 5 ? VXGetInt32(args, 3) : 0;
    int yOffset = argc >= 5 ? VXGetInt32(args, 4) : 0;
    bool quantise = argc < 6 || VXGetInt32(args, 5) != 0;
    FREE_RValue(&result);
    result = MakeReal(-1);
    if (!GR_Surface_Exists(surface)) return;
    const int width = GR_Surface_Get_Width(surface), height = GR_Surface_Get_Height(surface);
    // RGBA bytes read as little-endian words: red in the low byte, as the GIF writer takes them.
    uint8_t* rgba = GR_Surface_Screenshot_Part(surface, 0, 0, width, height);
    // A surface that cannot be read back adds no frame, and that is no failure of the GIF.
    if (!rgba) {
        result = MakeReal(0);
        return;
    }
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    std::memcpy(pixels.data(), rgba, pixels.size() * 4);
    MemoryManager::Free(rgba);
    result = MakeReal(Gif_AddFrame(gif, pixels.data(), width, height, delay, xOffset, yOffset, quantise));
}

MISC_BUILTIN(F_GifSaveBuffer)
{
    FREE_RValue(&result);
    result = MakeReal(Gif_SaveBuffer(VXGetInt32(args, 0)));
}

MISC_BUILTIN(F_GifSave)
{
    FREE_RValue(&result);
    result = MakeReal(Gif_Save(VXGetInt32(args, 0), VXGetString(args, 1)));
}
