/*
 * Writes the TAGS chunk: a version, the counted tag texts, then a list of assets that each repeat
 * their tags as string references.
 */
#include "tools/gamedata/tag_writer.h"

namespace gamedata {

void WriteTags(GameDataWriter& w, uint32_t version, const std::vector<std::string>& texts,
               const std::vector<TaggedAssetRecord>& assets)
{
    ChunkBody& b = w.AddChunk(Tag("TAGS"));
    b.U32(version);
    b.U32(uint32_t(texts.size()));
    for (const std::string& t : texts) b.StringRef(t);
    const uint32_t first = b.BeginList(uint32_t(assets.size()));
    for (size_t i = 0; i < assets.size(); ++i) {
        const TaggedAssetRecord& a = assets[i];
        // The mask keeps the index out of the type byte: type 1, index 5 gives 0x01000005.
        const uint32_t at = b.I32(int32_t(uint32_t(a.type) << 24 | (uint32_t(a.index) & 0xFFFFFF)));
        b.U32(uint32_t(a.tags.size()));
        for (const std::string& t : a.tags) b.StringRef(t);
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
