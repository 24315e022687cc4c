/*
 * Appends path records behind a table of slots, so a path's place in the vector stays its index
 * even when an earlier one is absent.
 */
#include "tools/gamedata/path_writer.h"

namespace gamedata {

void WritePaths(GameDataWriter& w, const std::vector<PathRecord>& paths)
{
    ChunkBody& b = w.AddChunk(Tag("PATH"));
    uint32_t first = b.BeginList(uint32_t(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i) {
        const PathRecord& p = paths[i];
        if (!p.present) continue;
        uint32_t at = b.StringRef(p.name);
        b.I32(p.kind);
        b.U32(p.closed ? 1 : 0);
        b.I32(p.precision);
        // Three floats follow per point, so two points make a record of 5 + 6 = 11 words.
        b.I32(int32_t(p.points.size()));
        for (const PathPointRecord& q : p.points) {
            b.F32(q.x);
            b.F32(q.y);
            b.F32(q.speed);
        }
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
