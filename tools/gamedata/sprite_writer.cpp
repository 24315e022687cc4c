/*
 * Writes the SPRT chunk, one record per sprite in slot order, and holds two helpers: a packer of
 * collision masks and a PNG loader. WriteSprites puts down the fixed fields, then the words that
 * depend on form and generation, then a skeleton block, vector data, or frames with masks.
 * Sequence and nine-slice blocks come after that body, so their words are reserved as 0 first and
 * patched later. The TPAG chunk must already be in the writer when a frame names an entry.
 */
#include "tools/gamedata/sprite_writer.h"
#include "tools/gamedata/vector_sprite_writer.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

#include "tools/gamedata/chunks.h"

namespace gamedata {

namespace {

// The frame table (page entries) and the packed masks of a bitmap sprite.
void WriteFrameData(ChunkBody& b, const SpriteRecord& s, const ChunkBody* pages, bool newGeneration)
{
    // The caller has already written the length of this table.
    if (!s.versioned || newGeneration)
        for (int32_t e : s.entries) {
            // A frame without an entry still takes a word, so later frames keep their numbers.
            if (e < 0) {
                b.U32(0);
                continue;
            }
            if (!pages)
                throw std::runtime_error("sprite \"" + s.name + "\" has frames but no TPAG chunk precedes SPRT");
            b.ChunkRef(pages, TexturePageEntryPosition(*pages, e, "sprite frame"));
        }
    b.I32(int32_t(s.masks.size()));
    for (const std::vector<uint8_t>& m : s.masks) {
        // PackMask indexes by width and height without checking, so the size has to be proved
        // here.
        if (m.size() != size_t(s.width) * size_t(s.height))
            throw std::runtime_error("a mask of sprite \"" + s.name + "\" is not width x height");
        std::vector<uint8_t> packed = PackMask(m, s.width, s.height);
        b.Raw(packed.data(), packed.size());
    }
}

// The vector record version (below 8: no page entries of its own), then the data.
void WriteVectorPart(ChunkBody& b, const std::vector<uint8_t>& data)
{
    b.I32(kVectorDataVersion);
    b.Raw(data.data(), data.size());
}

}  // namespace

std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height)
{
    // Rows start on a whole byte: width 10 takes (10 + 7) / 8 = 2 bytes, and pixel x = 9 sets 0x80
    // >> 1 = 0x40 in the second.
    const size_t row = size_t((width + 7) / 8);
    std::vector<uint8_t> out(row * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[size_t(y) * size_t(width) + size_t(x)])
                out[size_t(y) * row + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    return out;
}

void WriteSprites(GameDataWriter& w, const std::vector<SpriteRecord>& sprites, bool newGeneration)
{
    const ChunkBody* pages = w.Find(Tag("TPAG"));
    ChunkBody& b = w.AddChunk(Tag("SPRT"));
    uint32_t first = b.BeginList(uint32_t(sprites.size()));
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRecord& s = sprites[i];
        // The slot is still counted but its list entry is not set, so the sprites after it keep
        // their indices.
        if (!s.present) continue;
        b.Align4();
        uint32_t at = b.StringRef(s.name);
        b.I32(s.width);
        b.I32(s.height);
        b.I32(s.bboxLeft);
        b.I32(s.bboxRight);
        b.I32(s.bboxBottom);
        b.I32(s.bboxTop);
        b.I32(s.transparent);
        b.I32(s.smooth);
        b.I32(s.preload);
        b.I32(s.bboxMode);
        b.I32(s.collision);
        b.I32(s.xorigin);
        b.I32(s.yorigin);
        // 0 means that no word was reserved; the checks further down rely on this.
        uint32_t nineSliceWord = 0, sequenceWord = 0;
        if (s.versioned) {
            // The plain form has its frame count here, which is not negative, so -1 tells the two
            // forms apart.
            b.I32(-1);
            b.I32(s.version);
            const bool vector = !s.vectorData.empty();
            b.I32(s.skeleton ? 2 : vector ? 1 : 0);
            if (newGeneration) {
                b.F32(s.speed);
                b.I32(s.speedType);
                if (s.version >= 2) sequenceWord = b.U32(0);  // filled below when it has one
                if (s.version >= 3) nineSliceWord = b.U32(0);  // filled below when there are settings
                if (!s.skeleton && !vector) b.I32(int32_t(s.entries.size()));
            }
            if (vector) WriteVectorPart(b, s.vectorData);
        } else if (s.skeleton) {
            throw std::runtime_error("skeleton sprite \"" + s.name + "\" needs the versioned form");
        } else {
            // A frame count of 0 would mean "the count follows" in the new generation.
            if (newGeneration && s.entries.empty()) b.I32(0);
            b.I32(int32_t(s.entries.size()));
        }
        if (s.skeleton) WriteSkeletonBlock(b, *s.skeleton);
        else if (s.vectorData.empty()) WriteFrameData(b, s, pages, newGeneration);
        // A vector sprite carries its own data where frames and masks would be.
        if (s.sequence) {
            // The word exists only in a versioned, new-generation record of version 2 or more; a
            // sequence on any other record stops here.
            if (!sequenceWord) throw std::runtime_error("the sequence of sprite \"" + s.name + "\" needs version 2");
            b.Align4();
            b.SetLocalRef(sequenceWord, WriteSequenceRecord(b, *s.sequence));
        }
        if (!s.nineSlice.empty()) {
            if (!nineSliceWord)
                throw std::runtime_error("nine-slice settings of sprite \"" + s.name + "\" need version 3");
            if (s.nineSlice.size() != 10) throw std::runtime_error("nine-slice settings are 10 numbers");
            b.Align4();
            uint32_t block = b.Size();
            for (int32_t v : s.nineSlice) b.I32(v);
            b.SetLocalRef(nineSliceWord, block);
        }
        b.SetListEntry(first, uint32_t(i), at);
    }
}

std::vector<uint8_t> ReadPNGPixels(const std::string& path, int* width, int* height)
{
    png_image image;
    // libpng's simplified API needs a zeroed struct with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read PNG " + path);
    image.format = PNG_FORMAT_RGBA;
    // The size follows from the format just set: 16 x 8 pixels of RGBA need 16 * 8 * 4 = 512
    // bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("cannot decode PNG " + path);
    }
    *width = int(image.width);
    *height = int(image.height);
    return pixels;
}

}  // namespace gamedata
