#pragma once
// Writes a room in the older stream form, from the same description the game data writer takes:
// the record's flags give only "views enabled" (bit 0); instance and room code are texts.
#include "runner/core/stream.h"
#include "tools/gamedata/room_writer.h"

inline void WriteRoomStream(CStream& s, const gamedata::RoomRecord& r, const char* codeText = "", int version = 541)
{
    s.WriteInteger(version);
    s.WriteString(r.caption.c_str());
    s.WriteInteger(r.width);
    s.WriteInteger(r.height);
    s.WriteInteger(r.speed);
    s.WriteBoolean(r.persistent != 0);
    s.WriteInteger(int32_t(r.colour));
    s.WriteBoolean(r.showColour != 0);
    s.WriteString(codeText);
    s.WriteInteger(int32_t(r.backgrounds.size()));
    for (const gamedata::RoomBackground& b : r.backgrounds) {
        s.WriteBoolean(b.visible != 0);
        s.WriteBoolean(b.foreground != 0);
        s.WriteInteger(b.index);
        s.WriteInteger(b.x);
        s.WriteInteger(b.y);
        s.WriteBoolean(b.tileH != 0);
        s.WriteBoolean(b.tileV != 0);
        s.WriteInteger(b.hspeed);
        s.WriteInteger(b.vspeed);
        s.WriteBoolean(b.stretch != 0);
    }
    s.WriteBoolean((r.flags & 1) != 0);
    s.WriteInteger(int32_t(r.views.size()));
    for (const gamedata::RoomView& v : r.views)
        for (int32_t word : {v.visible, v.viewX, v.viewY, v.viewW, v.viewH, v.portX, v.portY, v.portW, v.portH,
                             v.borderX, v.borderY, v.speedX, v.speedY, v.object})
            s.WriteInteger(word);
    s.WriteInteger(int32_t(r.instances.size()));
    for (const gamedata::RoomInstance& i : r.instances) {
        for (int32_t word : {i.x, i.y, i.object, i.id}) s.WriteInteger(word);
        s.WriteString("instance code");
    }
    s.WriteInteger(int32_t(r.tiles.size()));
    for (const gamedata::RoomTile& t : r.tiles)
        for (int32_t word : {t.x, t.y, t.index, t.sourceX, t.sourceY, t.width, t.height, t.depth, t.id})
            s.WriteInteger(word);
}
