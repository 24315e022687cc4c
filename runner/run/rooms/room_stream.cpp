// The older stream form of a room: every field a stream integer, boolean or string, with the
// room's instances placed directly and no code.
#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/instance/instance.h"
#include "runner/run/rooms/room.h"

void Room_AddCollectorRoot(VXObjectBase* obj);

namespace {

constexpr int32_t ROOM_STREAM_VERSION = 541;

// Bytes of the smallest entry of each list: a count that the stream cannot hold ends the list
// at the stream's end instead of reading zeros for billions of entries.
constexpr int64_t BACKGROUND_BYTES = 10 * 4, VIEW_BYTES = 14 * 4, INSTANCE_BYTES = 5 * 4, TILE_BYTES = 9 * 4;

bool More(const CStream& s, int64_t entryBytes) { return s.Remaining() >= entryBytes; }

}  // namespace

void Room_StretchBackground(CBackKV& b, int roomWidth, int roomHeight)
{
    int w = 0, h = 0;
    if (!g_pfnBackgroundSize || !g_pfnBackgroundSize(b.index, &w, &h)) return;
    if (w >= 1) b.xscale = float(roomWidth) / float(w);
    if (h > 0) b.yscale = float(roomHeight) / float(h);
}

bool CRoom::LoadFromStream(CStream* s)
{
    if (!s || s->ReadInteger() != ROOM_STREAM_VERSION) return false;
    Clear();
    m_pCaption = s->ReadString();
    m_width = s->ReadInteger();
    m_height = s->ReadInteger();
    m_speed = s->ReadInteger();
    m_persistent = s->ReadBoolean();
    m_colour = uint32_t(s->ReadInteger());
    m_showColour = s->ReadBoolean();
    m_pCodeMarker = s->ReadString();

    const int32_t backgrounds = s->ReadInteger();
    for (int32_t i = 0; i < backgrounds && More(*s, BACKGROUND_BYTES); ++i) {
        CBackKV b;
        b.visible = s->ReadBoolean();
        b.foreground = s->ReadBoolean();
        b.index = s->ReadInteger();
        b.x = float(s->ReadInteger());
        b.y = float(s->ReadInteger());
        b.tileH = s->ReadBoolean();
        b.tileV = s->ReadBoolean();
        b.hspeed = float(s->ReadInteger());
        b.vspeed = float(s->ReadInteger());
        if (s->ReadBoolean()) Room_StretchBackground(b, m_width, m_height);
        // Only eight slots exist; further entries are read past.
        if (i < 8) m_Backgrounds[i] = b;
    }

    m_enableViews = s->ReadBoolean();
    const int32_t views = s->ReadInteger();
    for (int32_t i = 0; i < views && More(*s, VIEW_BYTES); ++i) {
        CViewKV v;
        v.visible = s->ReadBoolean();
        v.viewX = float(s->ReadInteger());
        v.viewY = float(s->ReadInteger());
        v.viewW = float(s->ReadInteger());
        v.viewH = float(s->ReadInteger());
        v.portX = s->ReadInteger();
        v.portY = s->ReadInteger();
        v.portW = s->ReadInteger();
        v.portH = s->ReadInteger();
        v.borderX = s->ReadInteger();
        v.borderY = s->ReadInteger();
        v.speedX = s->ReadInteger();
        v.speedY = s->ReadInteger();
        v.object = s->ReadInteger();
        if (i < 8) m_Views[i] = v;
    }

    const int32_t instances = s->ReadInteger();
    for (int32_t i = 0; i < instances && More(*s, INSTANCE_BYTES); ++i) {
        const int32_t x = s->ReadInteger(), y = s->ReadInteger();
        const int32_t object = s->ReadInteger(), id = s->ReadInteger();
        VXFree(s->ReadString());
        // As in the game data's records, a negative object places nothing.
        if (object < 0) continue;
        CInstance* inst = CInstance::Alloc(float(x), float(y), id, object, true);
        inst->SetID(id, true);
        Room_AddCollectorRoot(inst);
        AddActive(inst);
    }

    const int32_t tiles = s->ReadInteger();
    for (int32_t i = 0; i < tiles && More(*s, TILE_BYTES); ++i) {
        RTile t;
        t.x = float(s->ReadInteger());
        t.y = float(s->ReadInteger());
        t.index = s->ReadInteger();
        t.sourceX = s->ReadInteger();
        t.sourceY = s->ReadInteger();
        t.width = s->ReadInteger();
        t.height = s->ReadInteger();
        t.depth = float(s->ReadInteger());
        t.id = s->ReadInteger();
        if (m_tileCount == m_tileCapacity) {
            m_tileCapacity += 10;
            m_pTiles = static_cast<RTile*>(VXRealloc(m_pTiles, sizeof(RTile) * m_tileCapacity));
        }
        m_pTiles[m_tileCount++] = t;
    }
    return true;
}
