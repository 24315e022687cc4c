/*
 * Serialises rooms into one chunk: a table of slots, then a run of fixed words per present room
 * with its variable-length lists behind it. A list's place is unknown while the fixed words are
 * written, so zero words are reserved first and patched once a helper has appended the list and
 * returned its position. The helpers append to the same body, so the order of calls decides the
 * layout.
 */
#include "tools/gamedata/room_writer.h"

#include <cstring>

namespace gamedata {

namespace {

// Copies structs as raw memory, so the member order of R is the file layout, in the host's byte
// order. Returns the position of the count word, one word before the first entry, which callers
// store as the list reference.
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

// The words already include the list's count, so the default {0} comes out as an empty list.
uint32_t WriteWords(ChunkBody& b, const std::vector<uint32_t>& words)
{
    uint32_t at = b.Size();
    for (uint32_t w : words) b.U32(w);
    return at;
}

void WriteText(ChunkBody& b, const std::string& text)
{
    if (text.empty()) b.U32(0);
    else b.StringRef(text);
}

// Tiles take 12 words and no name; sprites and sequences share an 11-word form that starts with
// one.
uint32_t WriteAssets(ChunkBody& b, const std::vector<RoomLayerAsset>& items, bool tiles)
{
    uint32_t first = b.BeginList(uint32_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const RoomLayerAsset& a = items[i];
        b.SetListEntry(first, uint32_t(i), b.Size());
        if (tiles) {
            for (int32_t w : {a.x, a.y, a.index, a.sourceX, a.sourceY, a.width, a.height, a.depth, a.id}) b.I32(w);
            b.F32(a.xscale);
            b.F32(a.yscale);
            b.U32(a.colour);
            continue;
        }
        WriteText(b, a.name);
        b.I32(a.index);
        b.I32(a.x);
        b.I32(a.y);
        b.F32(a.xscale);
        b.F32(a.yscale);
        b.U32(a.colour);
        b.F32(a.speed);
        b.I32(a.speedType);
        b.F32(a.frame);
        b.F32(a.angle);
    }
    return first - 4;
}

uint32_t WriteLayers(ChunkBody& b, const std::vector<RoomLayer>& layers)
{
    uint32_t first = b.BeginList(uint32_t(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i) {
        const RoomLayer& l = layers[i];
        b.SetListEntry(first, uint32_t(i), b.Size());
        WriteText(b, l.name);
        b.I32(l.id);
        b.I32(l.type);
        b.I32(l.depth);
        b.F32(l.xoffset);
        b.F32(l.yoffset);
        b.F32(l.hspeed);
        b.F32(l.vspeed);
        b.U32(l.visible ? 1 : 0);
        switch (l.type) {
        case 1:
            for (int32_t w : {l.bgVisible, l.bgForeground, l.bgSprite, l.bgHTiled, l.bgVTiled, l.bgStretch}) b.I32(w);
            b.U32(l.bgColour);
            b.F32(l.bgFrame);
            b.F32(l.bgSpeed);
            b.I32(l.bgSpeedType);
            break;
        case 2:
            b.I32(int32_t(l.instances.size()));
            for (int32_t id : l.instances) b.I32(id);
            break;
        case 3: {
            // The three references must be adjacent, so they are reserved before the first list is
            // appended.
            uint32_t lists = b.Zeros(12);
            b.SetLocalRef(lists, WriteAssets(b, l.tiles, true));
            b.SetLocalRef(lists + 4, WriteAssets(b, l.sprites, false));
            b.SetLocalRef(lists + 8, WriteAssets(b, l.sequences, false));
            break;
        }
        case 4:
            b.I32(l.tileset);
            b.I32(l.mapWidth);
            b.I32(l.mapHeight);
            // The map size rules, not the cell vector: a 3 by 2 map with 4 cells writes those 4
            // and two zeros, and surplus cells are dropped.
            for (size_t c = 0; c < size_t(l.mapWidth) * size_t(l.mapHeight); ++c)
                b.U32(c < l.cells.size() ? l.cells[c] : 0);
            break;
        case 6:
            WriteText(b, l.effectType);
            b.I32(int32_t(l.effectEntries.size()));
            for (const RoomLayerEffectEntry& e : l.effectEntries) {
                b.I32(e.kind);
                WriteText(b, e.name);
                WriteText(b, e.value);
            }
            break;
        default:
            break;
        }
    }
    return first - 4;
}

}  // namespace

void WriteRooms(GameDataWriter& w, const std::vector<RoomRecord>& rooms)
{
    // WriteList dumps these structs byte for byte, so a member added to one would shift the words
    // in the file; the sizes are pinned at 10, 14, 12 and 12 words.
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
        // 0 can mark a word that was not reserved, because a position this deep in the chunk is
        // never 0. Flags of 0x20001 add the layer word only; 0x30000 adds both.
        if (r.flags >= 0x20000) layerWord = b.U32(0);
        if (r.flags >= 0x30000) sequenceWord = b.U32(0);
        b.SetLocalRef(lists, WriteList(b, r.backgrounds));
        b.SetLocalRef(lists + 4, WriteList(b, r.views));
        b.SetLocalRef(lists + 8, WriteList(b, r.instances));
        b.SetLocalRef(lists + 12, WriteList(b, r.tiles));
        // Without a reserved layer word, given layers are not written at all.
        if (layerWord && !r.layers.empty()) b.SetLocalRef(layerWord, WriteLayers(b, r.layers));
        else if (layerWord) b.SetLocalRef(layerWord, WriteWords(b, r.layerWords));
        if (sequenceWord) b.SetLocalRef(sequenceWord, WriteWords(b, r.sequenceWords));
    }
}

}  // namespace gamedata
