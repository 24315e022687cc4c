#include "tools/gamedata/optn_writer.h"

namespace gamedata {

void WriteOptions(GameDataWriter& w, const OptionsRecord& o)
{
    ChunkBody& b = w.AddChunk(Tag("OPTN"));
    if (o.older) {
        for (int i = 0; i < 35; ++i) b.I32(i < int(o.words.size()) ? o.words[size_t(i)] : 0);
    } else {
        b.I32(-1);
        b.I32(o.layoutVersion);
        b.U32(uint32_t(o.flags));
        b.U32(uint32_t(o.flags >> 32));
        b.I32(o.scale);
        b.I32(o.windowColour);
        b.Zeros(12);
        b.I32(o.vsync);
        b.I32(o.priority);
        b.Zeros(8);
        b.U32(0);  // no loading image
        b.I32(o.loadAlpha);
    }
    b.U32(uint32_t(o.constants.size()));
    for (const auto& c : o.constants) {
        b.StringRef(c.first);
        b.StringRef(c.second);
    }
}

}  // namespace gamedata
