// CPU-side images as a bitmap block: the 52 bytes of a BMP file's header without its signature,
// then unpadded pixel rows from the top. Pixels are RGBA (red first), the byte order the image
// readers give and textures take, so nothing is swapped on the way to the GPU. BitmapLoader
// wraps decoded pixels as a one-frame image for backgrounds and sprites.
#pragma once

#include <cstdint>

class CStream;

// Pixel formats by bits per pixel.
enum TPixelFormat : int {
    ePixelFormat_1 = 1,
    ePixelFormat_4 = 2,
    ePixelFormat_8 = 3,
    ePixelFormat_15 = 4,
    ePixelFormat_16 = 5,
    ePixelFormat_24 = 6,
    ePixelFormat_32 = 7,
};

constexpr int kBitmapHeaderSize = 52;  // the block's header; pixels of blocks made here follow it

int GetTPixelFormat(int bitsPerPixel);
int Bitmap_BitsPerPixel(int format);
// The row length for a width: rows are not padded.
int Bitmap_Stride(int format, int width);

class IBitmap {
public:
    virtual ~IBitmap() = default;
    // A BMP file from the stream's start; anything else, or a damaged file, leaves it empty.
    virtual void LoadFromStream(CStream* stream) = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetPixelFormat(int format) = 0;
    virtual int GetPixelFormat() const = 0;
    // The address of `row`, making a zeroed block for the current size first when there is none.
    virtual uint8_t* LockBits(int row, uint8_t** pixels, int* stride) = 0;
    virtual void UnlockBits() = 0;
    virtual void FromBitmap(const IBitmap* other) = 0;
    virtual void Clear() = 0;
    virtual void* GetNative() = 0;
    // Adopts a block from VXAlloc holding 32-bit pixels; the bitmap frees it.
    virtual void SetDIB(uint8_t* block, uint32_t length) = 0;

    static IBitmap* Create();
};

class TBitmap final : public IBitmap {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void LoadFromStream(CStream* stream) override;
    void SetWidth(int width) override;
    int GetWidth() const override { return m_width; }
    void SetHeight(int height) override;
    int GetHeight() const override { return m_height; }
    void SetPixelFormat(int format) override;
    int GetPixelFormat() const override { return m_format; }
    uint8_t* LockBits(int row, uint8_t** pixels, int* stride) override;
    void UnlockBits() override {}
    void FromBitmap(const IBitmap* other) override;
    void Clear() override;
    void* GetNative() override { return m_native; }
    void SetDIB(uint8_t* block, uint32_t length) override;

    const uint8_t* Block() const { return m_block; }
    uint32_t BlockLength() const { return m_length; }
    const uint8_t* Pixels() const { return m_pixels; }
    int GetStride() const { return m_stride; }
    int ChangeCount() const { return m_changes; }

private:
    void Create();  // recomputes the stride
    void TakeHeader();  // size, format and stride from the block's header

    uint8_t* m_block = nullptr;
    void* m_native = nullptr;
    uint8_t* m_pixels = nullptr;
    uint32_t m_length = 0;
    int32_t m_format = ePixelFormat_32;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    int32_t m_changes = -1;
};

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool Animated() const = 0;
    virtual int GetFrameCount() const = 0;
    // A new bitmap holding a copy of the frame, or null past the last frame.
    virtual IBitmap* Create(int frame) const = 0;

    // File names are not decoded at this level: the loader is empty.
    static IBitmapLoader* Create(const char* name);
    // PNG, JPEG or GIF data decoded by the image readers; empty when it cannot be decoded.
    static IBitmapLoader* Create(const void* data, int length);
    // A copy of width x height RGBA pixels.
    static IBitmapLoader* Create(const uint8_t* pixels, int width, int height);
};

class BitmapLoader final : public IBitmapLoader {
public:
    explicit BitmapLoader(const char* name);
    BitmapLoader(const void* data, int length);
    BitmapLoader(const uint8_t* pixels, int width, int height);
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;

    bool Animated() const override { return false; }
    int GetFrameCount() const override { return m_frameCount; }
    IBitmap* Create(int frame) const override;

private:
    void Adopt(const uint8_t* pixels, int width, int height);

    uint8_t* m_block = nullptr;
    int m_frame = 0;
    int m_frameCount = 0;
};
