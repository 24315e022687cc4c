// What vector data needs made once at load: gradient ramps, decoded bitmaps and collision masks.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/draw/vector_sprite.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"

namespace {

uint32_t Channel(uint32_t c, int i) { return (c >> (8 * i)) & 0xFFu; }

// Pixels of one bitmap item (RGBA, width x height), empty when it does not decode.
std::vector<uint8_t> DecodeBitmap(const SWF_DictionaryItem& b, const SVectorDataBlocks& blocks, int* w, int* h)
{
    std::vector<uint8_t> px;
    const uint8_t* colour = b.blocks[0];
    const uint32_t colourBytes = b.blockBytes[0];
    auto fromReader = [&](uint8_t* decoded, bool malloced) {
        if (!decoded || *w <= 0 || *h <= 0) return;
        px.assign(decoded, decoded + size_t(*w) * size_t(*h) * 4);
        if (malloced) VXFree(decoded);
    };
    switch (b.bitmapKind) {
    case 0:
        if (blocks.jpegTableBytes > 0) {
            // The tables end their own image and the data begins one: joined, the two markers go.
            std::vector<uint8_t> whole(blocks.jpegTables, blocks.jpegTables + blocks.jpegTableBytes);
            const uint8_t* data = colour;
            uint32_t n = colourBytes;
            if (whole.size() >= 2 && whole[whole.size() - 2] == 0xFF && whole.back() == 0xD9 && n >= 2 &&
                data[0] == 0xFF && data[1] == 0xD8) {
                whole.resize(whole.size() - 2);
                data += 2;
                n -= 2;
            }
            whole.insert(whole.end(), data, data + n);
            fromReader(ReadJPEGFile(whole.data(), int(whole.size()), w, h, false), true);
            break;
        }
        [[fallthrough]];
    case 1:
        fromReader(ReadJPEGFile(colour, int(colourBytes), w, h, false), true);
        break;
    case 2: {
        fromReader(ReadJPEGFile(colour, int(colourBytes), w, h, false), true);
        if (px.empty()) break;
        std::vector<uint8_t> alpha(size_t(*w) * size_t(*h));
        uLongf got = uLongf(alpha.size());
        if (uncompress(alpha.data(), &got, b.blocks[1], uLong(b.blockBytes[1])) != Z_OK) break;
        for (size_t i = 0; i < size_t(got); ++i) px[i * 4 + 3] = alpha[i];
        break;
    }
    case 3: {
        uint8_t* decoded = ReadPNGFile(colour, int(colourBytes), w, h, false);
        fromReader(decoded, false);
        FreePNGFile();
        break;
    }
    case 4:
        fromReader(ReadGIFFile(colour, int(colourBytes), w, h, false), true);
        break;
    case 5:
    case 8: {
        *w = b.width;
        *h = b.height;
        if (*w <= 0 || *h <= 0) break;
        const size_t row = (size_t(*w) + 3) & ~size_t(3);
        const size_t colours = b.blockBytes[2] / 4;
        px.assign(size_t(*w) * size_t(*h) * 4, 0);
        for (int y = 0; y < *h; ++y)
            for (int x = 0; x < *w; ++x) {
                const size_t at = size_t(y) * row + size_t(x);
                if (at >= colourBytes) continue;
                const size_t index = colour[at];
                if (index < colours)
                    std::memcpy(&px[(size_t(y) * size_t(*w) + size_t(x)) * 4], b.blocks[2] + index * 4, 4);
            }
        break;
    }
    case 6:
    case 7:
    case 9:
        *w = b.width;
        *h = b.height;
        if (*w <= 0 || *h <= 0) break;
        px.assign(size_t(*w) * size_t(*h) * 4, 0);
        std::memcpy(px.data(), colour, std::min<size_t>(px.size(), colourBytes & ~3u));
        break;
    default:
        break;
    }
    return px;
}

}  // namespace

uint32_t VectorData_SampleGradient(const SWF_FillStyle& style, int p)
{
    const std::vector<SWF_GradientRecord>& r = style.records;
    if (r.empty()) return 0;
    p = p < 0 ? 0 : p > 255 ? 255 : p;
    if (p < r[0].ratio) return r[0].colour;
    for (size_t i = 1; i < r.size(); ++i) {
        if (r[i].ratio < p) continue;
        const int span = r[i].ratio - r[i - 1].ratio;
        const uint32_t t = span != 0 ? uint32_t((p - r[i - 1].ratio) * 256 / span) : 0;
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            const uint32_t v = Channel(r[i - 1].colour, c) * (256 - t) / 256 + Channel(r[i].colour, c) * t / 256;
            out |= (v > 255 ? 255 : v) << (8 * c);
        }
        return out;
    }
    return r.back().colour;
}

std::vector<uint32_t> VectorData_GradientTexels(const SWF_FillStyle& style, int* width, int* height)
{
    std::vector<uint32_t> texels;
    *width = *height = 0;
    if (style.gradientKind == SWF_GRADIENT_LINEAR) {
        *width = 256;
        *height = 1;
        for (int i = 0; i < 256; ++i) texels.push_back(VectorData_SampleGradient(style, i));
    } else if (style.gradientKind == SWF_GRADIENT_RADIAL) {
        *width = *height = 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float d = std::sqrt(float((x - 31) * (x - 31) + (y - 31) * (y - 31)));
                texels.push_back(VectorData_SampleGradient(style, int(d / 31.0f * 255.0f)));
            }
    }
    return texels;
}

std::vector<uint8_t> VectorData_UnpackMask(const uint8_t* bytes, uint32_t count, int width, int height)
{
    std::vector<uint8_t> mask(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), 0);
    size_t at = 0;
    for (uint32_t i = 0; i < count && at < mask.size(); ++i) {
        const uint8_t b = bytes[i];
        const size_t run = std::min<size_t>(size_t(b & 0x7F) + 1, mask.size() - at);
        std::memset(&mask[at], b >> 7, run);
        at += run;
    }
    return mask;
}

void VectorData_MakeTextures(SVectorData* data, const SVectorDataBlocks& blocks)
{
    for (SWF_DictionaryItem& item : data->items) {
        if (item.type == SWF_ITEM_BITMAP && blocks.version < 8) {
            int w = 0, h = 0;
            std::vector<uint8_t> px = DecodeBitmap(item, blocks, &w, &h);
            if (!px.empty()) {
                item.textureId = GR_Texture_Create_And_Fill(w, h, px.data(), uint32_t(px.size()));
                item.width = w;
                item.height = h;
            }
        }
        for (const uint8_t*& p : item.blocks) p = nullptr;
        for (SWF_SubShape& s : item.subShapes)
            for (SWF_FillStyle& f : s.fills) {
                if (f.type != SWF_FILL_GRADIENT) continue;
                int w, h;
                const std::vector<uint32_t> texels = VectorData_GradientTexels(f, &w, &h);
                if (texels.empty()) continue;
                f.textureId = GR_Texture_Create_And_Fill(w, h, reinterpret_cast<const uint8_t*>(texels.data()),
                                                         uint32_t(texels.size() * 4));
            }
    }
}

void VectorData_FreeTextures(SVectorData* data)
{
    for (SWF_DictionaryItem& item : data->items) {
        if (item.textureId >= 0) GR_Texture_Free(item.textureId);
        item.textureId = -1;
        for (SWF_SubShape& s : item.subShapes)
            for (SWF_FillStyle& f : s.fills) {
                if (f.textureId >= 0) GR_Texture_Free(f.textureId);
                f.textureId = -1;
            }
    }
}
