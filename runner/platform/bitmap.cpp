#include "runner/platform/bitmap.h"

#include <cstring>
#include <vector>

#include "runner/core/little_endian.h"
#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/gfx/image_readers.h"

namespace {

// Offsets in the block (the file's offsets less its two signature bytes).
constexpr int kFileSize = 0, kPixelOffset = 8, kInfoSize = 12, kWidth = 16, kHeight = 20, kPlanes = 24, kBits = 26,
              kCompression = 28;
constexpr int kInfoHeaderSize = 40;
constexpr int kSignatureBytes = 2;
// Larger sides than any texture takes are refused rather than allocated.
constexpr int kMaxSide = 32768;

void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A zeroed block of a 32-bit image with its header filled.
uint8_t* NewBlock32(int width, int height, uint32_t* length)
{
    const uint32_t size = uint32_t(width) * uint32_t(height) * 4 + kBitmapHeaderSize;
    uint8_t* block = static_cast<uint8_t*>(VXAlloc(size));
    std::memset(block, 0, size);
    LE_PutU32(block + kFileSize, size + kSignatureBytes);
    LE_PutU32(block + kPixelOffset, kBitmapHeaderSize);
    LE_PutU32(block + kInfoSize, kInfoHeaderSize);
    LE_PutU32(block + kWidth, uint32_t(width));
    LE_PutU32(block + kHeight, uint32_t(height));
    PutU16(block + kPlanes, 1);
    PutU16(block + kBits, 32);
    LE_PutU32(block + kCompression, 0);
    *length = size;
    return block;
}

// BMP files pad each row to four bytes.
int64_t FileRowBytes(int bits, int width) { return ((int64_t(width) * bits + 31) / 32) * 4; }

}  // namespace

int GetTPixelFormat(int bits)
{
    switch (bits) {
    case 1:
        return ePixelFormat_1;
    case 4:
        return ePixelFormat_4;
    case 8:
        return ePixelFormat_8;
    case 15:
        return ePixelFormat_15;
    case 16:
        return ePixelFormat_16;
    case 24:
        return ePixelFormat_24;
    default:
        return ePixelFormat_32;
    }
}

int Bitmap_BitsPerPixel(int format)
{
    static const int bits[] = {32, 1, 4, 8, 15, 16, 24, 32};
    return format >= 1 && format <= 7 ? bits[format] : 32;
}

int Bitmap_Stride(int format, int width)
{
    switch (format) {
    case ePixelFormat_1:
        return width / 8;
    case ePixelFormat_4:
        return width / 2;
    case ePixelFormat_8:
        return width;
    case ePixelFormat_15:
    case ePixelFormat_16:
        return 2 * width;
    case ePixelFormat_24:
        return 3 * width;
    default:
        return 4 * width;
    }
}

IBitmap* IBitmap::Create() { return new TBitmap(); }

TBitmap::TBitmap() { Create(); }

TBitmap::~TBitmap() { VXFree(m_block); }

void TBitmap::Create() { m_stride = Bitmap_Stride(m_format, m_width); }

void TBitmap::SetWidth(int width)
{
    m_width = width;
    Create();
    ++m_changes;
}

void TBitmap::SetHeight(int height)
{
    m_height = height;
    Create();
    ++m_changes;
}

void TBitmap::SetPixelFormat(int format)
{
    m_format = format;
    Create();
    ++m_changes;
}

uint8_t* TBitmap::LockBits(int row, uint8_t** pixels, int* stride)
{
    if (!m_block) {
        const int64_t bytes = int64_t(m_stride > 0 ? m_stride : 0) * (m_height > 0 ? m_height : 0);
        m_length = uint32_t(bytes + kBitmapHeaderSize);
        m_block = static_cast<uint8_t*>(VXAlloc(m_length));
        std::memset(m_block, 0, m_length);
        // The header describes the pixels: a copy taken from it (FromBitmap) has the same size
        // and format instead of none.
        LE_PutU32(m_block + kFileSize, m_length + kSignatureBytes);
        LE_PutU32(m_block + kPixelOffset, kBitmapHeaderSize);
        LE_PutU32(m_block + kInfoSize, kInfoHeaderSize);
        LE_PutU32(m_block + kWidth, uint32_t(m_width));
        LE_PutU32(m_block + kHeight, uint32_t(m_height));
        PutU16(m_block + kPlanes, 1);
        PutU16(m_block + kBits, uint16_t(Bitmap_BitsPerPixel(m_format)));
        m_pixels = m_block + kBitmapHeaderSize;
    }
    if (stride) *stride = m_stride;
    uint8_t* address = m_pixels + int64_t(m_stride) * row;
    if (pixels) *pixels = address;
    return address;
}

void TBitmap::Clear()
{
    VXFree(m_block);
    m_block = nullptr;
    m_pixels = nullptr;
    m_length = 0;
    ++m_changes;
}

void TBitmap::TakeHeader()
{
    m_pixels = m_block + LE_U32(m_block + kPixelOffset);
    m_width = LE_I32(m_block + kWidth);
    m_height = LE_I32(m_block + kHeight);
    m_format = GetTPixelFormat(GetU16(m_block + kBits));
    Create();
}

void TBitmap::FromBitmap(const IBitmap* other)
{
    Clear();
    if (!other || other == this) return;
    m_width = other->GetWidth();
    m_height = other->GetHeight();
    const TBitmap* source = static_cast<const TBitmap*>(other);
    if (source->m_block) {
        m_length = source->m_length;
        m_block = static_cast<uint8_t*>(VXAlloc(m_length));
        std::memcpy(m_block, source->m_block, m_length);
        TakeHeader();
    } else {
        m_format = source->m_format;
        Create();
    }
}

void TBitmap::SetDIB(uint8_t* block, uint32_t length)
{
    VXFree(m_block);
    m_block = block;
    m_length = length;
    m_pixels = block + LE_U32(block + kPixelOffset);
    m_width = LE_I32(block + kWidth);
    m_height = LE_I32(block + kHeight);
    m_format = ePixelFormat_32;
    m_stride = 4 * m_width;
    ++m_changes;
}

// The file is checked against its own size before any row is touched: a header that points
// past the data, a size that does not fit, or a palette it lacks leaves the bitmap empty. Rows
// come out top first, unpadded, with the blue and red bytes exchanged so 24- and 32-bit pixels
// are in RGB(A) order; 8-bit images become 32-bit through their palette.
void TBitmap::LoadFromStream(CStream* stream)
{
    Clear();
    if (!stream || stream->Remaining() <= 0) return;
    uint8_t signature[kSignatureBytes] = {};
    if (stream->Read(signature, kSignatureBytes) != kSignatureBytes || signature[0] != 'B' || signature[1] != 'M')
        return;
    const int64_t fileSize = stream->GetSize();
    if (fileSize < kBitmapHeaderSize + kSignatureBytes) return;
    const uint8_t* file = stream->GetMemory() + kSignatureBytes;
    const int64_t size = fileSize - kSignatureBytes;

    const int64_t pixelAt = int64_t(LE_U32(file + kPixelOffset)) - kSignatureBytes;
    const int width = LE_I32(file + kWidth), height = LE_I32(file + kHeight);
    const int bits = GetU16(file + kBits);
    const int format = GetTPixelFormat(bits);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    if (pixelAt < kBitmapHeaderSize || pixelAt > size) return;
    // A 15-bit pixel takes two bytes in the file, as a 16-bit one does.
    const int fileBits = format == ePixelFormat_15 ? 16 : Bitmap_BitsPerPixel(format);
    const int64_t rowBytes = FileRowBytes(fileBits, width);
    if (rowBytes * height > size - pixelAt) return;

    const bool expand = format == ePixelFormat_8;
    const int outFormat = expand ? ePixelFormat_32 : format;
    const int64_t stride = Bitmap_Stride(outFormat, width);
    const int64_t total = stride * height + kBitmapHeaderSize;
    uint8_t* block = static_cast<uint8_t*>(VXAlloc(size_t(total)));
    std::memset(block, 0, size_t(total));
    std::memcpy(block, file, kBitmapHeaderSize);
    LE_PutU32(block + kFileSize, uint32_t(total + kSignatureBytes));
    LE_PutU32(block + kPixelOffset, kBitmapHeaderSize);
    if (expand) PutU16(block + kBits, 32);

    // The palette lies between the information header and the pixels; indices past its end
    // read as black.
    const int64_t paletteAt = 12 + kInfoHeaderSize;
    const int64_t paletteEntries = expand ? (pixelAt - paletteAt) / 4 : 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = file + pixelAt + rowBytes * (height - 1 - y);
        uint8_t* out = block + kBitmapHeaderSize + stride * y;
        if (expand) {
            for (int x = 0; x < width; ++x) {
                const int index = in[x];
                uint8_t* p = out + 4 * x;
                if (index < paletteEntries) {
                    const uint8_t* entry = file + paletteAt + 4 * index;
                    p[0] = entry[2];
                    p[1] = entry[1];
                    p[2] = entry[0];
                }
                p[3] = 255;
            }
        } else if (format == ePixelFormat_24 || format == ePixelFormat_32) {
            const int step = format == ePixelFormat_24 ? 3 : 4;
            for (int x = 0; x < width; ++x) {
                const uint8_t* s = in + step * x;
                uint8_t* p = out + step * x;
                p[0] = s[2];
                p[1] = s[1];
                p[2] = s[0];
                if (step == 4) p[3] = s[3];
            }
        } else {
            // Never more than the file's own row, which the size check above keeps inside the data.
            std::memcpy(out, in, size_t(stride < rowBytes ? stride : rowBytes));
        }
    }
    m_block = block;
    m_length = uint32_t(total);
    TakeHeader();
    ++m_changes;
}

IBitmapLoader* IBitmapLoader::Create(const char* name) { return new BitmapLoader(name); }
IBitmapLoader* IBitmapLoader::Create(const void* data, int length) { return new BitmapLoader(data, length); }
IBitmapLoader* IBitmapLoader::Create(const uint8_t* pixels, int width, int height)
{
    return new BitmapLoader(pixels, width, height);
}

BitmapLoader::BitmapLoader(const char*) {}

BitmapLoader::BitmapLoader(const void* data, int length)
{
    if (!data || length < 8) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int width = 0, height = 0;
    if (std::memcmp(bytes, "\x89PNG", 4) == 0) {
        if (const uint8_t* pixels = ReadPNGFile(data, length, &width, &height, false)) Adopt(pixels, width, height);
        FreePNGFile();
        return;
    }
    uint8_t* pixels = nullptr;
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) pixels = ReadJPEGFile(data, length, &width, &height, false);
    else if (std::memcmp(bytes, "GIF8", 4) == 0) pixels = ReadGIFFile(data, length, &width, &height, false);
    if (pixels) Adopt(pixels, width, height);
    VXFree(pixels);
}

BitmapLoader::BitmapLoader(const uint8_t* pixels, int width, int height) { Adopt(pixels, width, height); }

BitmapLoader::~BitmapLoader() { VXFree(m_block); }

void BitmapLoader::Adopt(const uint8_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    uint32_t length = 0;
    m_block = NewBlock32(width, height, &length);
    std::memcpy(m_block + kBitmapHeaderSize, pixels, size_t(width) * size_t(height) * 4);
    m_frameCount = 1;
}

IBitmap* BitmapLoader::Create(int frame) const
{
    if (frame < 0 || frame >= m_frameCount || !m_block) return nullptr;
    const int width = LE_I32(m_block + kWidth), height = LE_I32(m_block + kHeight);
    const uint32_t length = uint32_t(width) * uint32_t(height) * 4 + kBitmapHeaderSize;
    uint8_t* copy = static_cast<uint8_t*>(VXAlloc(length));
    std::memcpy(copy, m_block, length);
    TBitmap* bitmap = new TBitmap();
    bitmap->SetDIB(copy, length);
    return bitmap;
}
