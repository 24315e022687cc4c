/*
 * Appends a BGND chunk whose list of offsets is reserved first and filled in as the records are
 * written. Images become references into the TPAG chunk, so that chunk must already be in the
 * writer when a record has one.
 */
#include "tools/gamedata/background_writer.h"

#include <stdexcept>

#include "tools/gamedata/chunks.h"

namespace gamedata {

void WriteBackgrounds(GameDataWriter& w, const std::vector<BackgroundRecord>& backgrounds)
{
    const ChunkBody* pages = w.Find(Tag("TPAG"));
    ChunkBody& b = w.AddChunk(Tag("BGND"));
    uint32_t first = b.BeginList(uint32_t(backgrounds.size()));
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const BackgroundRecord& r = backgrounds[i];
        // The slot keeps the zero from BeginList, so later backgrounds keep their indices.
        if (!r.present) continue;
        // 2 tiles of 3 frames need exactly 6 ids.
        if (r.tileIds.size() != size_t(r.tileCount) * size_t(r.framesPerTile))
            throw std::runtime_error("background \"" + r.name + "\" needs tile count x frames per tile tile ids");
        b.Align4();
        uint32_t at = b.StringRef(r.name);
        b.I32(r.transparent);
        b.I32(r.smooth);
        b.I32(r.preload);
        if (r.entry < 0) {
            b.U32(0);
        } else {
            // A missing TPAG chunk matters just for records with an image.
            if (!pages)
                throw std::runtime_error("background \"" + r.name + "\" has an image but no TPAG chunk precedes BGND");
            b.ChunkRef(pages, TexturePageEntryPosition(*pages, r.entry, "background"));
        }
        b.I32(r.tilesetVersion);
        b.I32(r.tileWidth);
        b.I32(r.tileHeight);
        b.I32(r.hBorder);
        b.I32(r.vBorder);
        b.I32(r.tileColumns);
        b.I32(r.framesPerTile);
        b.I32(r.tileCount);
        b.U32(0);  // not read
        // The 64-bit time goes out as two words, low half first.
        b.U32(uint32_t(uint64_t(r.frameTime)));
        b.U32(uint32_t(uint64_t(r.frameTime) >> 32));
        for (int32_t id : r.tileIds) b.I32(id);
        // The entry points at the name word, taken after the alignment padding.
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
