#pragma once
// The CPU-side image of sprites and masks: a plain block of 8-bit RGBA pixels (red first, rows
// top to bottom), the same byte order the image readers return and texture uploads take, so a
// frame goes from file to texture without a swap.
#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;

class CBitmap32 {
public:
    CBitmap32() = default;
    // Zero pixels of w x h; sizes below 1 become 1.
    CBitmap32(int w, int h);
    // Every pixel the colour (0xBBGGRR, red first in memory) with alpha 255; sizes below 1 become 1.
    CBitmap32(int w, int h, uint32_t colour);
    // An opaque gradient from colour1 to colour2: kind 0 horizontal, 1 vertical, 2 rectangle,
    // 3 ellipse, 4 double horizontal, 5 double vertical; any other kind is black.
    CBitmap32(int w, int h, uint32_t colour1, uint32_t colour2, int kind);
    // A copy of RGBA pixels. With keepAlpha the pixels are taken as they are; otherwise every
    // alpha becomes 255 and, with removeBackground, the bottom-left colour is cut out (then,
    // with smoothEdges, the edges are softened).
    CBitmap32(const uint8_t* rgba, int w, int h, bool removeBackground, bool smoothEdges, bool keepAlpha);
    // The w x h rectangle of the source at (x, y); invalid unless it lies inside the source.
    CBitmap32(const CBitmap32& source, int x, int y, int w, int h);
    // The stream form: version 540 (compressed pixels) or 800 (plain). The pixel block must
    // hold width x height x 4 bytes: a shorter one, a size that does not fit, or another
    // version gives an invalid bitmap.
    explicit CBitmap32(CStream* stream);

    bool IsValid() const { return m_valid; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    uint8_t* Pixels() { return m_pixels.data(); }
    const uint8_t* Pixels() const { return m_pixels.data(); }
    uint32_t ByteLength() const { return uint32_t(m_pixels.size()); }
    uint8_t Alpha(int x, int y) const { return m_pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4 + 3]; }

    void Assign(const CBitmap32& other) { *this = other; }
    // Every pixel's alpha becomes the low byte of the argument.
    void SetAlpha(int alpha);
    // Nearest-neighbour resize.
    void Stretch(int newWidth, int newHeight);
    // Each alpha limited by the brightness of the mask's pixel at the same place, over the area
    // the two share.
    void SetAlphaFromBitmap(const CBitmap32* mask);
    void RemoveBackground();
    void ImproveBoundary();
    void SmoothEdges();
    // (left, top, right, bottom) of the visible pixels; (w - 1, h - 1, 0, 0) when none is.
    void BoundingBox(int32_t out[4]) const;
    // Version 540 with the pixels compressed.
    bool SaveToStream(CStream* stream) const;
    // An 8-bit RGBA PNG file under the save area (never outside it); false when nothing was
    // written.
    bool SaveToFile(const char* name) const;
    // Drops the pixels: the bitmap becomes invalid.
    void __Free();

private:
    bool m_valid = false;
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
};
