/*
 * Decodes JPEG data, and the first image of GIF data, into four-byte pixels. Each reader zeroes
 * the sizes, fetches its library's function table, gives up with null without it, and sets the
 * sizes only once the block is complete. libjpeg reports a fatal error by jumping back into
 * ReadJPEGFile, while giflib returns status values that ReadGIFFile tests. No state is kept here
 * between calls.
 */
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/gfx/gif_library.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/jpeg_library.h"

namespace {

// libjpeg's standard error manager ends the process; this one jumps back to the reader.
struct JpegError {
    // Must stay the first member: JpegErrorExit casts the library's jpeg_error_mgr pointer back to
    // JpegError to reach the jump buffer.
    jpeg_error_mgr mgr;
    jmp_buf back;
};

// libjpeg requires that error_exit does not return, so this logs the message and leaves through
// longjmp, which lands in the setjmp branch of ReadJPEGFile.
void JpegErrorExit(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    dbg_csol->Output("ReadJPEGFile :: %s\n", text);
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->back, 1);
}

// Drops warnings and trace messages, so data that libjpeg can recover from still yields an image.
void JpegQuiet(j_common_ptr, int) {}

}  // namespace

uint8_t* ReadJPEGFile(const void* data, int length, int* width, int* height, bool)
{
    *width = *height = 0;
    if (!data || length <= 0) return nullptr;
    const JpegLibrary* jpeg = Jpeg_Library();
    if (!jpeg) return nullptr;
    jpeg_decompress_struct cinfo;
    JpegError err;
    // std_error fills in the whole manager, so the two overrides have to come after it.
    cinfo.err = jpeg->std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegQuiet;
    // Written only before the jump point or through the volatile pointers, so both paths see them.
    uint8_t* volatile block = nullptr;
    uint8_t* volatile row = nullptr;
    // Set before the first call that can fail. Whichever of the two blocks had been allocated by
    // then is released here.
    if (setjmp(err.back)) {
        jpeg->destroy_decompress(&cinfo);
        MemoryManager::Free(row);
        MemoryManager::Free(block);
        *width = *height = 0;
        return nullptr;
    }
    jpeg->CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
    // The whole block is the source: a cut-off file ends in libjpeg's own fake end marker.
    jpeg->mem_src(&cinfo, static_cast<const unsigned char*>(data), static_cast<unsigned long>(length));
    int header;
    do {
        header = jpeg->read_header(&cinfo, TRUE);
    } while (header == JPEG_HEADER_TABLES_ONLY);
    if (header != JPEG_HEADER_OK) {
        jpeg->destroy_decompress(&cinfo);
        return nullptr;
    }
    jpeg->start_decompress(&cinfo);
    // The output fields hold their final values only after start_decompress, so the buffers are
    // sized from here on.
    int w = int(cinfo.output_width), h = int(cinfo.output_height), n = cinfo.output_components;
    // Texture slots measure images in 16-bit sizes; nothing larger is ever drawn.
    if ((n != 1 && n != 3 && n != 4) || w > 0x7fff || h > 0x7fff) {
        jpeg->destroy_decompress(&cinfo);
        return nullptr;
    }
    // Holds one decoded scanline of n bytes per pixel, which the loop widens to four.
    row = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(w) * size_t(n), __FILE__, __LINE__, false));
    block = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, false));
    while (int(cinfo.output_scanline) < h) {
        // Worked out before read_scanlines, which advances output_scanline. At width 100, scanline
        // 2 starts at byte 800.
        uint8_t* out = block + size_t(cinfo.output_scanline) * size_t(w) * 4;
        JSAMPROW rows[1] = {row};
        jpeg->read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < w; ++x, out += 4) {
            const uint8_t* in = row + x * n;
            if (n == 1) {
                out[0] = out[1] = out[2] = in[0];
                out[3] = 255;
            } else if (n == 3) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            } else {
                std::memcpy(out, in, 4);
            }
        }
    }
    jpeg->finish_decompress(&cinfo);
    jpeg->destroy_decompress(&cinfo);
    // No libjpeg call follows, so the error branch can no longer run and free the row a second
    // time.
    MemoryManager::Free(row);
    *width = w;
    *height = h;
    return block;
}

namespace {

struct GifSource {
    const uint8_t* data;
    size_t length;
    size_t cursor;
};

// giflib's input callback: it copies at most what is left and returns that count. With length 10,
// cursor 8 and n 5 it gives 2 bytes, and later calls give 0, which giflib takes as a failed read.
int GifRead(GifFileType* gif, GifByteType* out, int n)
{
    auto* s = static_cast<GifSource*>(gif->UserData);
    size_t left = s->length - s->cursor;
    size_t take = n < 0 ? 0 : size_t(n) < left ? size_t(n) : left;
    std::memcpy(out, s->data + s->cursor, take);
    s->cursor += take;
    return int(take);
}

}  // namespace

uint8_t* ReadGIFFile(const void* data, int length, int* width, int* height, bool)
{
    *width = *height = 0;
    if (!data || length <= 0) return nullptr;
    const GifLibrary* lib = Gif_Library();
    if (!lib) return nullptr;
    GifSource src{static_cast<const uint8_t*>(data), size_t(length), 0};
    int error = 0;
    GifFileType* gif = lib->DOpen(&src, GifRead, &error);
    if (!gif) return nullptr;
    // DSlurp decodes the whole file in one go. The screen size, not the first image's own size,
    // becomes the size of the result.
    if (lib->DSlurp(gif) != GIF_OK || gif->ImageCount < 1 || gif->SWidth <= 0 || gif->SHeight <= 0 ||
        gif->SWidth > 0x7fff || gif->SHeight > 0x7fff) {
        lib->DCloseFile(gif, &error);
        return nullptr;
    }
    const SavedImage& image = gif->SavedImages[0];
    int transparent = -1;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& e = image.ExtensionBlocks[i];
        // In a graphics control extension, bit 0 of the first byte says that a transparent index
        // is present and the fourth byte holds it. If several blocks qualify, the last one wins;
        // with none, -1 matches no index.
        if (e.Function == GRAPHICS_EXT_FUNC_CODE && e.ByteCount == 4 && (e.Bytes[0] & 1)) transparent = e.Bytes[3];
    }
    int w = gif->SWidth, h = gif->SHeight;
    // Pixels that the raster does not cover are not written below, so they keep what this
    // allocation gave them.
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, true));
    const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : image.ImageDesc.ColorMap;
    if (map && image.RasterBits) {
        // The first image may be smaller than the screen: its raster is placed at its own
        // position, clipped to the screen, and never read past.
        int iw = image.ImageDesc.Width, ih = image.ImageDesc.Height;
        int left = image.ImageDesc.Left, top = image.ImageDesc.Top;
        for (int y = 0; y < ih; ++y) {
            int sy = top + y;
            // With top at -2, raster rows 0 and 1 are skipped and row 2 lands on screen row 0.
            if (sy < 0 || sy >= h) continue;
            for (int x = 0; x < iw; ++x) {
                int sx = left + x;
                if (sx < 0 || sx >= w) continue;
                int index = image.RasterBits[size_t(y) * size_t(iw) + size_t(x)];
                // An index past the map's colours takes the last one rather than reading past it.
                int entry = index < map->ColorCount ? index : map->ColorCount - 1;
                uint8_t* out = block + (size_t(sy) * size_t(w) + size_t(sx)) * 4;
                // Reached when the map has no colours: the clamp then gives -1.
                if (entry < 0) continue;
                out[0] = map->Colors[entry].Red;
                out[1] = map->Colors[entry].Green;
                out[2] = map->Colors[entry].Blue;
                // Compares the raw index, not the clamped entry, so an out-of-range index does not
                // turn transparent by sharing the last colour.
                out[3] = index == transparent ? 0 : 255;
            }
        }
    }
    // Closing frees the colour map and the raster, so it waits until the pixels have been copied.
    lib->DCloseFile(gif, &error);
    *width = w;
    *height = h;
    return block;
}
