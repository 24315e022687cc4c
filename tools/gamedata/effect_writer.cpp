/*
 * Appends one chunk whose list starts after a leading word, so its slots begin at byte 8; each
 * points at a pair of string references.
 */
#include "tools/gamedata/effect_writer.h"

namespace gamedata {

void WriteEffectDefs(GameDataWriter& w, const std::vector<EffectDefRecord>& defs)
{
    ChunkBody& b = w.AddChunk(Tag("FEDS"));
    b.U32(1);  // a version word the reader skips
    uint32_t first = b.BeginList(uint32_t(defs.size()));
    for (size_t i = 0; i < defs.size(); ++i) {
        uint32_t at = b.StringRef(defs[i].name);
        b.StringRef(defs[i].json);
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
