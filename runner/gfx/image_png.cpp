/*
 * Reads PNG data into four-byte pixels, halves it on request, and encodes such pixels back to PNG.
 * The read functions share Read, which runs ReadPNG on a fresh state and parks a success in
 * g_pPNGFile. Until FreePNGFile or ReadPNGFileHeader releases that state, further reads return the
 * same image whatever data they are given. Both directions handle libpng errors by a jump back to
 * a setjmp in the function that made the calls. The held state is a plain global with no locking
 * here.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/gfx/image_readers.h"

int g_TextureScale = 1;
bool (*g_WriteSaveFile)(const char* name, const void* data, int length) = nullptr;

namespace {

// One decode's whole state. It lives on the heap, so what ReadPNG has stored in it is still valid
// after a libpng jump and FreePNG can release it.
struct vxPNGFile {
    int error = 0;
    const uint8_t* data = nullptr;
    size_t length = 0;
    size_t cursor = 0;
    int width = -1, height = -1;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    uint8_t* pixels = nullptr;
    // True only for a block allocated by ReadPNG; a caller's buffer is left alone by FreePNG.
    bool ownsPixels = false;
    png_bytep* rows = nullptr;
};

// The held image. It owns the pixels that ReadPNGFile returns, so callers must not free them or
// use them after the state is released.
vxPNGFile* g_pPNGFile = nullptr;

void ReadCallback(png_structp png, png_bytep out, png_size_t n)
{
    auto* f = static_cast<vxPNGFile*>(png_get_io_ptr(png));
    // A file cut short is a libpng error, never a read past the block.
    if (n > f->length - f->cursor) png_error(png, "read past the end of the image");
    std::memcpy(out, f->data + f->cursor, n);
    f->cursor += n;
}

// Accepts a state abandoned at any stage of ReadPNG, passing on only the libpng structures that
// were made.
void FreePNG(vxPNGFile* f)
{
    if (!f) return;
    if (f->png) png_destroy_read_struct(&f->png, f->info ? &f->info : nullptr, f->endInfo ? &f->endInfo : nullptr);
    if (f->ownsPixels) MemoryManager::Free(f->pixels);
    MemoryManager::Free(f->rows);
    delete f;
}

// Header and transformations; with `pixels` the whole image as well. Every failure sets the
// error flag and reports once.
bool ReadPNG(vxPNGFile* f, bool pixels, uint8_t* buffer)
{
    if (f->length < 8 || png_sig_cmp(f->data, 0, 8) != 0) {
        dbg_csol->Output("Not a PNG\n");
        f->error = 1;
        return false;
    }
    // The library's own version string: a fixed one from another libpng release is refused.
    f->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (f->png) f->info = png_create_info_struct(f->png);
    if (f->info) f->endInfo = png_create_info_struct(f->png);
    // Each structure is made only if the one before it was, so this single test covers all three.
    if (!f->endInfo) {
        f->error = 1;
        dbg_csol->Output("ReadPNG :: a PNG error occured\n");
        return false;
    }
    // From here libpng errors, including the png_error calls below and in ReadCallback, come back
    // to this branch. Nothing is freed here: the caller does that through FreePNG.
    if (setjmp(png_jmpbuf(f->png))) {
        f->error = 1;
        dbg_csol->Output("ReadPNG :: a PNG error occured\n");
        return false;
    }
    // The signature has been checked already, so the cursor skips its 8 bytes and
    // png_set_sig_bytes tells libpng not to expect them. The two must agree.
    f->cursor = 8;
    png_set_read_fn(f->png, f, ReadCallback);
    png_set_sig_bytes(f->png, 8);
    png_read_info(f->png, f->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0;
    png_get_IHDR(f->png, f->info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
    bool trns = png_get_valid(f->png, f->info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(f->png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(f->png);
    if (trns) png_set_tRNS_to_alpha(f->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(f->png);
    // A tRNS chunk counts as alpha because it is expanded into a channel above. Without either, an
    // opaque 255 is added after the colours, so RGB (10, 20, 30) becomes (10, 20, 30, 255).
    bool hasAlpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || trns;
    if (!hasAlpha) png_set_filler(f->png, 0xff, PNG_FILLER_AFTER);
    // Every consumer reads four bytes per pixel: sixteen-bit samples are taken to eight.
    if (depth == 16) png_set_strip_16(f->png);
    if (png_get_interlace_type(f->png, f->info) != PNG_INTERLACE_NONE) png_set_interlace_handling(f->png);
    // Must follow the transformations: it makes png_get_rowbytes below report the converted row
    // size.
    png_read_update_info(f->png, f->info);
    if (w == 0 || h == 0 || w > 0x7fff || h > 0x7fff) png_error(f->png, "image size out of range");
    f->width = int(w);
    f->height = int(h);
    if (!pixels) return true;
    size_t rowBytes = png_get_rowbytes(f->png, f->info);
    // Confirms the transformations gave four bytes per pixel, 400 for a width of 100. This runs
    // before any pixel is written, so a caller's buffer of the documented size is not overrun.
    if (rowBytes != size_t(w) * 4) png_error(f->png, "unexpected row size");
    if (buffer) {
        f->pixels = buffer;
    } else {
        f->pixels = static_cast<uint8_t*>(MemoryManager::Alloc(rowBytes * h, __FILE__, __LINE__, false));
        f->ownsPixels = true;
    }
    f->rows = static_cast<png_bytep*>(MemoryManager::Alloc(sizeof(png_bytep) * h, __FILE__, __LINE__, false));
    for (png_uint_32 y = 0; y < h; ++y) f->rows[y] = f->pixels + rowBytes * y;
    png_read_image(f->png, f->rows);
    return true;
}

// When an image is held, data, length, buffer and scalable are all ignored. Null or empty data
// becomes length 0, which ReadPNG refuses as not a PNG.
uint8_t* Read(const void* data, int length, int* width, int* height, uint8_t* buffer, bool scalable)
{
    if (!g_pPNGFile) {
        auto* f = new vxPNGFile;
        f->data = static_cast<const uint8_t*>(data);
        f->length = data && length > 0 ? size_t(length) : 0;
        if (!ReadPNG(f, true, buffer)) {
            FreePNG(f);
            *width = *height = -1;
            return nullptr;
        }
        g_pPNGFile = f;
        if (g_TextureScale > 1 && scalable) {
            // One halving for each factor of two: at scale 4, a 100 x 60 image goes to 50 x 30,
            // then 25 x 15. It stops early once a side is down to 1. The work is done in place, so
            // the block keeps its full allocated size.
            for (int s = g_TextureScale; s > 1 && f->width > 1 && f->height >= 2; s >>= 1) {
                HalfTextureRGBA(f->width / 2, f->height / 2, f->pixels, f->width, f->height, f->pixels);
                f->width /= 2;
                f->height /= 2;
            }
        }
    }
    *width = g_pPNGFile->width;
    *height = g_pPNGFile->height;
    return g_pPNGFile->pixels;
}

}  // namespace

uint8_t* ReadPNGFile(const void* data, int length, int* width, int* height, bool scalable)
{
    return Read(data, length, width, height, nullptr, scalable);
}

uint8_t* ReadPNGFilePreallocated(const void* data, int length, int* width, int* height, uint8_t* buffer, bool scalable)
{
    return Read(data, length, width, height, buffer, scalable);
}

bool ReadPNGFileHeader(const void* data, int length, int* width, int* height)
{
    // Reports the held image's size, after any halving, and releases it, which ends the life of
    // pixels returned by ReadPNGFile. Otherwise a temporary state reads just the header and gives
    // the unscaled size.
    if (g_pPNGFile) {
        *width = g_pPNGFile->width;
        *height = g_pPNGFile->height;
        FreePNGFile();
        return true;
    }
    auto* f = new vxPNGFile;
    f->data = static_cast<const uint8_t*>(data);
    f->length = data && length > 0 ? size_t(length) : 0;
    bool ok = ReadPNG(f, false, nullptr);
    *width = ok ? f->width : -1;
    *height = ok ? f->height : -1;
    FreePNG(f);
    return ok;
}

void FreePNGFile()
{
    FreePNG(g_pPNGFile);
    // Cleared so that the next read decodes its own data. With nothing held, the whole call does
    // nothing.
    g_pPNGFile = nullptr;
}

void HalfTextureRGBA(int dstWidth, int dstHeight, uint8_t* dst, int srcWidth, int srcHeight, const uint8_t* src)
{
    if (dstWidth <= 0 || dstHeight <= 0) return;
    // Source step per destination pixel in 16.16 fixed point. Going from 5 columns to 2 gives
    // 163840, or 2.5, so the outputs average columns 0-1 and 2-3 and column 4 is left out. Source
    // sides must stay below 65536 for the product to fit 32 bits.
    uint32_t sx = uint32_t(srcWidth) * 65536u / uint32_t(dstWidth);
    uint32_t sy = uint32_t(srcHeight) * 65536u / uint32_t(dstHeight);
    for (int j = 0; j < dstHeight; ++j) {
        int r = int((uint32_t(j) * sy) >> 16);
        // At the last row or column the neighbour is the pixel itself, which keeps the reads
        // inside the source.
        int r1 = r + 1 < srcHeight ? r + 1 : r;
        const uint8_t* row0 = src + size_t(r) * size_t(srcWidth) * 4;
        const uint8_t* row1 = src + size_t(r1) * size_t(srcWidth) * 4;
        uint8_t* out = dst + size_t(j) * size_t(dstWidth) * 4;
        for (int i = 0; i < dstWidth; ++i) {
            int c = int((uint32_t(i) * sx) >> 16);
            int c1 = c + 1 < srcWidth ? c + 1 : c;
            for (int k = 0; k < 4; ++k) {
                int sum = row0[c * 4 + k] + row0[c1 * 4 + k] + row1[c * 4 + k] + row1[c1 * 4 + k];
                // Averages each channel on its own, rounding down: 10, 20, 30 and 41 sum to 101
                // and give 25. When halving in place, writes stay behind the pixels still to be
                // read.
                out[i * 4 + k] = uint8_t(sum >> 2);
            }
        }
    }
}

namespace {
void WriteCallback(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Nothing is buffered, but libpng needs a function here: given null, its default would flush the
// vector as if it were a FILE.
void FlushCallback(png_structp) {}
}  // namespace

bool EncodePNG32(const uint8_t* pixels, int width, int height, std::vector<uint8_t>* out)
{
    out->clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        dbg_csol->Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        dbg_csol->Output("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Made before the jump point, so the error path frees what was made.
    png_bytep* rows =
        static_cast<png_bytep*>(MemoryManager::Alloc(sizeof(png_bytep) * size_t(height), __FILE__, __LINE__, false));
    // The cast only satisfies libpng's non-const row type. Rows are taken as width * 4 bytes
    // apart, without padding.
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        dbg_csol->Output("[write_png_file] Error during writing bytes\n");
        png_destroy_write_struct(&png, &info);
        MemoryManager::Free(rows);
        // WriteCallback may have appended part of a file before the error.
        out->clear();
        return false;
    }
    png_set_write_fn(png, out, WriteCallback, FlushCallback);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    MemoryManager::Free(rows);
    return true;
}

bool WritePNG32(const char* name, const uint8_t* pixels, int width, int height)
{
    // Tested first so that no encoding is done when there is nowhere to write.
    if (!name || !g_WriteSaveFile) return false;
    std::vector<uint8_t> png;
    if (!EncodePNG32(pixels, width, height, &png)) return false;
    // The bytes belong to the local vector, so the writer can use the pointer only during this
    // call.
    return g_WriteSaveFile(name, png.data(), int(png.size()));
}
