#include "runner/gfx/bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "runner/core/stream.h"
#include "runner/gfx/image_readers.h"

namespace {

// Streams come from files a player can edit: a size is taken only while the pixels it implies
// stay well inside what a texture can be.
constexpr int kMaxSide = 16384;

uint32_t Colour(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

void PutPixel(uint8_t* p, uint32_t colour)
{
    p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16), p[3] = 255;
}

uint32_t Blend(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double v = std::rint((1.0 - t) * double((a >> shift) & 0xFF) + t * double((b >> shift) & 0xFF));
        out |= uint32_t(v < 0 ? 0 : v > 255 ? 255 : v) << shift;
    }
    return out;
}

}  // namespace

CBitmap32::CBitmap32(int w, int h)
    : m_valid(true), m_width(std::max(w, 1)), m_height(std::max(h, 1)), m_pixels(size_t(m_width) * size_t(m_height) * 4)
{
}

CBitmap32::CBitmap32(int w, int h, uint32_t colour) : CBitmap32(w, h)
{
    for (size_t i = 0; i < m_pixels.size(); i += 4) PutPixel(&m_pixels[i], colour);
}

CBitmap32::CBitmap32(int w, int h, uint32_t colour1, uint32_t colour2, int kind) : CBitmap32(w, h)
{
    const int W = m_width, H = m_height;
    const double half = 0.5 * double(std::min(W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &m_pixels[(size_t(y) * size_t(W) + size_t(x)) * 4];
            double t;
            switch (kind) {
            case 0:
                t = double(x) / W;
                break;
            case 1:
                t = double(y) / H;
                break;
            case 2:
                t = double(std::min(std::min(x, W - 1 - x), std::min(y, H - 1 - y))) / half;
                break;
            case 3:
                t = 0.0;
                break;
            case 4:
                t = double(std::min(x, W - 1 - x)) / (0.5 * W);
                break;
            case 5:
                t = double(std::min(y, H - 1 - y)) / (0.5 * H);
                break;
            default:
                PutPixel(p, 0);
                continue;
            }
            PutPixel(p, Blend(colour1, colour2, t));
        }
    if (kind != 3) return;
    // Ever smaller ellipses, each in the colour of its step, over the ones before.
    for (int i = 0; double(i) < half; ++i) {
        uint32_t c = Blend(colour1, colour2, double(i) / half);
        double rx = 0.5 * double(W - 2 * i), ry = 0.5 * double(H - 2 * i);
        if (rx <= 0 || ry <= 0) break;
        for (int y = i; y <= H - 1 - i; ++y)
            for (int x = i; x <= W - 1 - i; ++x) {
                double dx = (double(x) - 0.5 * W) / rx, dy = (double(y) - 0.5 * H) / ry;
                if (dx * dx + dy * dy <= 1.0) PutPixel(&m_pixels[(size_t(y) * size_t(W) + size_t(x)) * 4], c);
            }
    }
}

CBitmap32::CBitmap32(const uint8_t* rgba, int w, int h, bool removeBackground, bool smoothEdges, bool keepAlpha)
{
    if (!rgba || w <= 0 || h <= 0) return;
    m_valid = true;
    m_width = w;
    m_height = h;
    m_pixels.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
    if (!keepAlpha)
        for (size_t i = 3; i < m_pixels.size(); i += 4) m_pixels[i] = 255;
    if (removeBackground) {
        RemoveBackground();
        if (smoothEdges) SmoothEdges();
    }
}

CBitmap32::CBitmap32(const CBitmap32& source, int x, int y, int w, int h)
{
    if (!source.m_valid || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > source.m_width || y + h > source.m_height)
        return;
    m_valid = true;
    m_width = w;
    m_height = h;
    m_pixels.resize(size_t(w) * size_t(h) * 4);
    for (int row = 0; row < h; ++row)
        std::memcpy(&m_pixels[size_t(row) * size_t(w) * 4],
                    &source.m_pixels[(size_t(y + row) * size_t(source.m_width) + size_t(x)) * 4], size_t(w) * 4);
}

CBitmap32::CBitmap32(CStream* stream)
{
    if (!stream) return;
    int version = stream->ReadInteger();
    if (version != 540 && version != 800) return;
    if (version == 540 && !stream->ReadBoolean()) return;
    int w = stream->ReadInteger(), h = stream->ReadInteger();
    std::unique_ptr<CStream> block(version == 540 ? stream->ReadCompressedStream() : stream->ReadStream());
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !block) return;
    const size_t need = size_t(w) * size_t(h) * 4;
    if (size_t(block->GetSize()) < need) return;
    m_valid = true;
    m_width = w;
    m_height = h;
    m_pixels.assign(block->GetMemory(), block->GetMemory() + need);
}

void CBitmap32::SetAlpha(int alpha)
{
    for (size_t i = 3; i < m_pixels.size(); i += 4) m_pixels[i] = uint8_t(alpha);
}

void CBitmap32::__Free()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_valid = false;
}

bool CBitmap32::SaveToFile(const char* name) const
{
    if (!m_valid || !name) return false;
    return WritePNG32(name, m_pixels.data(), m_width, m_height);
}

void CBitmap32::Stretch(int newWidth, int newHeight)
{
    if (!m_valid || newWidth <= 0 || newHeight <= 0 || (newWidth == m_width && newHeight == m_height)) return;
    std::vector<uint8_t> out(size_t(newWidth) * size_t(newHeight) * 4);
    for (int y = 0; y < newHeight; ++y) {
        int sy = int(int64_t(m_height) * y / newHeight);
        for (int x = 0; x < newWidth; ++x) {
            int sx = int(int64_t(m_width) * x / newWidth);
            std::memcpy(&out[(size_t(y) * size_t(newWidth) + size_t(x)) * 4],
                        &m_pixels[(size_t(sy) * size_t(m_width) + size_t(sx)) * 4], 4);
        }
    }
    m_pixels.swap(out);
    m_width = newWidth;
    m_height = newHeight;
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32* mask)
{
    if (!mask || !mask->m_valid || !m_valid) return;
    const int w = std::min(m_width, mask->m_width), h = std::min(m_height, mask->m_height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* m = &mask->m_pixels[(size_t(y) * size_t(mask->m_width) + size_t(x)) * 4];
            uint8_t& a = m_pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4 + 3];
            a = std::min<uint8_t>(a, uint8_t((m[0] + m[1] + m[2]) / 3));
        }
}

void CBitmap32::RemoveBackground()
{
    if (!m_valid) return;
    const uint32_t background = Colour(&m_pixels[size_t(m_height - 1) * size_t(m_width) * 4]);
    for (size_t i = 0; i < m_pixels.size(); i += 4)
        if (Colour(&m_pixels[i]) == background) m_pixels[i + 3] = 0;
    ImproveBoundary();
}

void CBitmap32::ImproveBoundary()
{
    if (!m_valid) return;
    // Recoloured pixels stay transparent, so they never pass their colour on in the same pass.
    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            uint8_t* p = &m_pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
            if (p[3] != 0) continue;
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height) continue;
                const uint8_t* n = &m_pixels[(size_t(ny) * size_t(m_width) + size_t(nx)) * 4];
                if (n[3] == 0) continue;
                p[0] = n[0], p[1] = n[1], p[2] = n[2];
                break;
            }
        }
}

void CBitmap32::SmoothEdges()
{
    if (!m_valid) return;
    std::vector<uint8_t> clear(size_t(m_width) * size_t(m_height));
    for (size_t i = 0; i < clear.size(); ++i) clear[i] = m_pixels[i * 4 + 3] == 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            if (!clear[size_t(y) * size_t(m_width) + size_t(x)]) continue;
            for (int ny = std::max(0, y - 1); ny <= std::min(m_height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(m_width - 1, x + 1); ++nx) {
                    uint8_t& a = m_pixels[(size_t(ny) * size_t(m_width) + size_t(nx)) * 4 + 3];
                    if (a >= 32) a = uint8_t(a - 32);
                }
        }
}

void CBitmap32::BoundingBox(int32_t out[4]) const
{
    out[0] = out[1] = out[2] = out[3] = 0;
    if (!m_valid || m_width == 0 || m_height == 0) return;
    out[0] = m_width - 1, out[1] = m_height - 1;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            if (Alpha(x, y) == 0) continue;
            out[0] = std::min(out[0], x), out[1] = std::min(out[1], y);
            out[2] = std::max(out[2], x), out[3] = std::max(out[3], y);
        }
}

bool CBitmap32::SaveToStream(CStream* stream) const
{
    stream->WriteInteger(540);
    stream->WriteBoolean(m_valid);
    if (!m_valid) return true;
    stream->WriteInteger(m_width);
    stream->WriteInteger(m_height);
    CStream pixels(0);
    pixels.Write(m_pixels.data(), int64_t(m_pixels.size()));
    stream->WriteCompressedStream(&pixels);
    return true;
}
