#include "tools/gamedata/room_writer.h"

#include <cstring>

namespace gamedata {

namespace {

template <typename R>
uint32_t WriteList(ChunkBody& b, const std::vector<R>& items)
{
    uint32_t first = b.BeginList(uint32_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        static_assert(sizeof(R) % 4 == 0);
        uint32_t at = b.Raw(&items[i], sizeof(R));
        b.SetListEntry(first, uint32_t(i), at);
    }
    return first - 4;
}

uint32_t WriteWords(ChunkBody& b, const std::vector<uint32_t>& words)
{
    uint32_t at = b.Size();
    for (uint32_t w : words) b.U32(w);
    return at;
}

}  // namespace

void WriteRooms(GameDataWriter& w, const std::vector<RoomRecord>& rooms)
{
    static_assert(sizeof(RoomBackground) == 40 && sizeof(RoomView) == 56 && sizeof(RoomInstance) == 48 &&
                  sizeof(RoomTile) == 48);
    ChunkBody& b = w.AddChunk(Tag("ROOM"));
    uint32_t first = b.BeginList(uint32_t(rooms.size()));
    for (size_t i = 0; i < rooms.size(); ++i) {
        const RoomRecord& r = rooms[i];
        if (!r.present) continue;
        uint32_t at = b.Size();
        b.SetListEntry(first, uint32_t(i), at);
        b.StringRef(r.name);
        if (r.caption.empty()) b.U32(0);
        else b.StringRef(r.caption);
        b.I32(r.width);
        b.I32(r.height);
        b.I32(r.speed);
        b.I32(r.persistent);
        b.U32(r.colour);
        b.I32(r.showColour);
        b.I32(r.creationCode);
        b.U32(r.flags);
        uint32_t lists = b.Size();
        b.Zeros(16);  // words 10-13, set below
        b.I32(r.physics);
        b.Zeros(16);  // words 15-18 are read by no one
        b.F32(r.gravityX);
        b.F32(r.gravityY);
        b.F32(r.pixelsToMetres);
        uint32_t layerWord = 0, sequenceWord = 0;
        if (r.flags >= 0x20000) layerWord = b.U32(0);
        if (r.flags >= 0x30000) sequenceWord = b.U32(0);
        b.SetLocalRef(lists, WriteList(b, r.backgrounds));
        b.SetLocalRef(lists + 4, WriteList(b, r.views));
        b.SetLocalRef(lists + 8, WriteList(b, r.instances));
        b.SetLocalRef(lists + 12, WriteList(b, r.tiles));
        if (layerWord) b.SetLocalRef(layerWord, WriteWords(b, r.layerWords));
        if (sequenceWord) b.SetLocalRef(sequenceWord, WriteWords(b, r.sequenceWords));
    }
}

}  // namespace gamedata
