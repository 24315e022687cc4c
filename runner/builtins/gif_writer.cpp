/*
 * Keeps open GIFs in a table whose index is the id handed out, and gathers their frames in
 * giflib's in-memory structures. Gif_Open creates a growing buffer, gives its id to the library as
 * user data and installs a fixed 256-colour global map. Gif_AddFrame turns an image into palette
 * indices, by reducing the colour bits or through a map learned for that frame, and attaches them
 * to a new saved image. Finish has the library encode the lot through WriteGif into the buffer and
 * empties the slot; the buffer then goes to the caller of Gif_SaveBuffer, or into a file through
 * Gif_Save.
 */
#include "runner/builtins/gif_writer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/builtins/neuquant.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/data/buffer_handles.h"
#include "runner/gfx/gif_library.h"

namespace {

constexpr int kBufferSize = 16384;
constexpr int kPaletteSize = 256;

// A null entry is a free slot. The array grows but does not shrink, and ids are reused once their
// GIF is finished.
GifFileType** g_GifFiles = nullptr;
int g_GifCount = 0;

int WriteGif(GifFileType* gif, const GifByteType* bytes, int length)
{
    // UserData carries the buffer's id itself, cast to a pointer, and not the address of anything.
    Buffer_Write_Array(int(reinterpret_cast<intptr_t>(gif->UserData)), bytes, length);
    return length;
}

int TakeSlot()
{
    for (int i = 0; i < g_GifCount; ++i)
        if (!g_GifFiles[i]) return i;
    // With no free slot the table doubles (0, 1, 2, 4 entries) and the first new entry is
    // returned. The slot is not reserved: it stays free until the caller stores a handle in it.
    int old = g_GifCount;
    g_GifCount = old == 0 ? 1 : old * 2;
    g_GifFiles = static_cast<GifFileType**>(VXRealloc(g_GifFiles, sizeof(GifFileType*) * size_t(g_GifCount)));
    for (int i = old; i < g_GifCount; ++i) g_GifFiles[i] = nullptr;
    return old;
}

GifFileType* Lookup(int gif) { return gif >= 0 && gif < g_GifCount ? g_GifFiles[gif] : nullptr; }

// A GIF is open only once the library is: every use past Gif_Open reaches it through here.
const GifLibrary& Lib() { return *Gif_Library(); }

ColorMapObject* Map332()
{
    GifColorType colours[kPaletteSize];
    for (int i = 0; i < kPaletteSize; ++i) {
        // Unpacks the index that Gif_Index332 packs: three bits red, three green, two blue. The
        // added 0.5 picks the middle of each step, so index 224 has r = 7 and a red of 239.
        int r = i >> 5, g = (i >> 2) & 7, b = i & 3;
        colours[i].Red = GifByteType((r + 0.5) * 255 / 8);
        colours[i].Green = GifByteType((g + 0.5) * 255 / 8);
        colours[i].Blue = GifByteType((b + 0.5) * 255 / 4);
    }
    return Lib().MakeMapObject(kPaletteSize, colours);
}

// Loop for ever, then this frame's delay: giflib writes these blocks ahead of the image.
bool AddFrameBlocks(GifFileType* file, SavedImage* image, int imageIndex, int delay)
{
    static const GifByteType kLoopForever[3] = {1, 0, 0};
    static const char kNetscape[] = "NETSCAPE2.0";
    // The application block names the extension and the continuation block holds its data, so they
    // must be added in this order. 11 is the length of the name without its closing zero.
    if (Lib().AddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                                reinterpret_cast<GifByteType*>(const_cast<char*>(kNetscape))) == GIF_ERROR)
        return false;
    if (Lib().AddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3,
                                const_cast<GifByteType*>(kLoopForever)) == GIF_ERROR)
        return false;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    return Lib().EGCBToSavedExtension(&gcb, file, imageIndex) == GIF_OK;
}

// Finishes the GIF into its buffer and empties its slot: the buffer's id, or -1.
int Finish(int gif)
{
    GifFileType* file = Lookup(gif);
    if (!file) return -1;
    // The id must be read now, because the handle is gone after ESpew.
    int buffer = int(reinterpret_cast<intptr_t>(file->UserData));
    g_GifFiles[gif] = nullptr;
    // EGifSpew writes everything and closes the handle whether or not it succeeds, but leaves
    // the frames and the global map (it writes a copy of the map) to whoever made them.
    GifFileType frames{};
    // A stand-alone record takes over the frame list, so the frames can be freed after the handle
    // itself has been closed.
    frames.SavedImages = file->SavedImages;
    frames.ImageCount = file->ImageCount;
    ColorMapObject* globalMap = file->SColorMap;
    int written = Lib().ESpew(file);
    Lib().FreeSavedImages(&frames);
    Lib().FreeMapObject(globalMap);
    if (written == GIF_ERROR) {
        // A half-written buffer is of no use to the caller, so it is released here.
        FreeIBuffer(buffer);
        return -1;
    }
    return buffer;
}

}  // namespace

int Gif_Index332(uint32_t colour)
{
    int red = int(colour & 0xFF), green = int((colour >> 8) & 0xFF), blue = int((colour >> 16) & 0xFF);
    // Each channel is scaled down to its step count: red 255 gives 7 and so index 224, and white
    // gives 224 + 28 + 3 = 255.
    return (red * 8 / 256) * 32 + (green * 8 / 256) * 4 + blue * 4 / 256;
}

int Gif_Open(int width, int height, bool hasBackground, uint32_t background)
{
    if (!Gif_Library()) return -1;
    int slot = TakeSlot();
    int buffer = CreateBuffer(kBufferSize, eBuffer_Format_Grow, 1);
    if (buffer < 0) return -1;
    int error = 0;
    GifFileType* file = Lib().EOpen(reinterpret_cast<void*>(intptr_t(buffer)), WriteGif, &error);
    if (!file) {
        FreeIBuffer(buffer);
        return -1;
    }
    file->SWidth = width;
    file->SHeight = height;
    file->SColorResolution = 8;
    // The background is a palette index, not a colour; without one, index 0 is used.
    file->SBackGroundColor = hasBackground ? Gif_Index332(background) : 0;
    file->SColorMap = Map332();
    // Stored last, so an earlier failure leaves the slot free for the next GIF.
    g_GifFiles[slot] = file;
    return slot;
}

int Gif_AddFrame(int gif, const uint32_t* pixels, int surfaceWidth, int surfaceHeight, int delay, int xOffset,
                 int yOffset, bool quantise)
{
    GifFileType* file = Lookup(gif);
    if (!file) return -1;
    const int width = file->SWidth, height = file->SHeight;
    const size_t count = size_t(width) * size_t(height);
    // Plain malloc, because giflib releases RasterBits with free. The size is at least 1, so an
    // empty raster is not mistaken for a failure.
    auto* raster = static_cast<GifByteType*>(std::malloc(count ? count : 1));
    if (!raster) return -1;
    std::memset(raster, file->SBackGroundColor, count);

    // Maps a GIF pixel to the surface and reports false outside it: with xOffset 5, GIF column 0
    // shows surface column 5.
    auto inside = [&](int x, int y, uint32_t* pixel) {
        int sx = x + xOffset, sy = y + yOffset;
        if (sx < 0 || sy < 0 || sx >= surfaceWidth || sy >= surfaceHeight) return false;
        *pixel = pixels[size_t(sy) * size_t(surfaceWidth) + size_t(sx)];
        return true;
    };

    // Stays null for a frame in the fixed palette, which then uses the global map.
    ColorMapObject* localMap = nullptr;
    if (!quantise) {
        uint32_t p;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (inside(x, y, &p)) raster[size_t(y) * size_t(width) + size_t(x)] = GifByteType(Gif_Index332(p));
    } else {
        // Pixels the surface does not cover are 0 here, and they take part in the learning like
        // the others.
        std::vector<uint32_t> frame(count, 0);
        uint32_t p;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (inside(x, y, &p)) frame[size_t(y) * size_t(width) + size_t(x)] = p;
        if (count < size_t(NeuQuant::kMinPixels)) {
            std::free(raster);
            VXError("Gif too small");
            return -1;
        }
        NeuQuant quant(frame);
        // The network must learn and then build its index before palette entries and lookups are
        // valid.
        quant.learn();
        quant.inxbuild();
        GifColorType colours[kPaletteSize];
        for (int k = 0; k < kPaletteSize; ++k)
            quant.PaletteEntry(k, &colours[k].Red, &colours[k].Green, &colours[k].Blue);
        localMap = Lib().MakeMapObject(kPaletteSize, colours);
        for (size_t i = 0; i < count; ++i) raster[i] = GifByteType(quant.lookup(frame[i]));
    }

    SavedImage* image = Lib().MakeSavedImage(file, nullptr);
    if (!image) {
        std::free(raster);
        Lib().FreeMapObject(localMap);
        return -1;
    }
    image->ImageDesc.Left = image->ImageDesc.Top = 0;
    image->ImageDesc.Width = width;
    image->ImageDesc.Height = height;
    image->ImageDesc.Interlace = false;
    image->ImageDesc.ColorMap = localMap;
    // From here the saved image owns the raster, and Finish frees both together.
    image->RasterBits = raster;
    // MakeSavedImage has already raised ImageCount, so the new frame is the last index.
    AddFrameBlocks(file, image, file->ImageCount - 1, delay);
    return 0;
}

int Gif_SaveBuffer(int gif) { return Finish(gif); }

int Gif_Save(int gif, const char* fileName)
{
    int buffer = Finish(gif);
    if (buffer < 0) return -1;
    if (IBuffer* b = GetIBuffer(buffer)) b->Save(fileName, 0, -1);
    // The buffer came from Finish and belongs to this function, so it is released after saving.
    FreeIBuffer(buffer);
    return 0;
}
