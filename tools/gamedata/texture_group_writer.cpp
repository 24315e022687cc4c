/*
 * Writes two independent chunks, EMBI with named images and TGIN with texture groups. An image
 * refers to its page entry by position in the TPAG chunk, so that chunk has to exist first, while
 * a group holds plain index lists.
 */
#include "tools/gamedata/texture_group_writer.h"

#include <stdexcept>

#include "tools/gamedata/chunk_body.h"
#include "tools/gamedata/chunks.h"

namespace gamedata {

void WriteEmbeddedImages(GameDataWriter& w, const std::vector<EmbeddedImageRecord>& images, uint32_t version)
{
    const ChunkBody* pages = w.Find(Tag("TPAG"));
    ChunkBody& b = w.AddChunk(Tag("EMBI"));
    b.U32(version);
    b.U32(uint32_t(images.size()));
    for (const EmbeddedImageRecord& e : images) {
        if (e.name.empty()) b.U32(0);
        else b.StringRef(e.name);
        if (e.entry < 0) {
            b.U32(0);
            continue;
        }
        // Checked only for an image with an entry, so images without one can be written when there
        // is no TPAG chunk.
        if (!pages) throw std::runtime_error("an embedded image names a page entry but no TPAG chunk precedes EMBI");
        b.ChunkRef(pages, TexturePageEntryPosition(*pages, e.entry, "an embedded image"));
    }
}

void WriteTextureGroups(GameDataWriter& w, const std::vector<TextureGroupRecord>& groups, uint32_t version)
{
    ChunkBody& b = w.AddChunk(Tag("TGIN"));
    b.U32(version);
    uint32_t first = b.BeginList(uint32_t(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i) {
        const TextureGroupRecord& g = groups[i];
        uint32_t at = b.StringRef(g.name);
        // The five references sit together ahead of the lists, whose positions are not known yet;
        // each is patched once its list is written.
        uint32_t listWord[5];
        for (uint32_t& word : listWord) word = b.U32(0);
        for (int k = 0; k < 5; ++k) {
            uint32_t list = b.U32(uint32_t(g.lists[k].size()));
            for (int32_t v : g.lists[k]) b.I32(v);
            b.SetLocalRef(listWord[k], list);
        }
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
