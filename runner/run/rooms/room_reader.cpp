// Building a room template from its record in the game data, and checking a record before that.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "runner/core/code_call_entry.h"
#include "runner/core/memory.h"
#include "runner/instance/int_hash.h"
#include "runner/layer/layer_chunks.h"
#include "runner/layer/room_layers.h"
#include "runner/physics/physics_world.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/game_extents.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "runner/sequence/room_sequences.h"

bool (*g_pfnBackgroundSize)(int index, int* width, int* height) = nullptr;

namespace {

int32_t Word(const uint8_t* record, int i) { return GameData_I32(record + 4 * i); }

// A list {count, offsets}: the count, and the entries from `entries`.
uint32_t ListAt(uint8_t* file, uint32_t offset, uint8_t** entries)
{
    if (!offset) return 0;
    uint8_t* list = file + offset;
    *entries = list + 4;
    return GameData_U32(list);
}

uint8_t* Entry(uint8_t* file, uint8_t* entries, uint32_t i)
{
    uint32_t at = GameData_U32(entries + 4 * i);
    return at ? file + at : nullptr;
}

char* CopyText(uint8_t* file, uint32_t offset)
{
    return offset ? VXStrDup(reinterpret_cast<const char*>(file + offset)) : nullptr;
}

// Gravity is kept in whole numbers: truncated, with what lies outside the range (or is not a
// number at all) taken to the nearest end, or 0.
int32_t WholeNumber(float v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

int CodeEntryFor(int32_t codeId) { return codeId < 0 ? -1 : Code_CreateEntry(codeId, false); }

bool CheckList(uint32_t offset, uint32_t entryBytes, const char* what, std::vector<uint8_t*>* out,
               std::vector<RoomDataSpan>& spans)
{
    if (!offset) return true;
    uint8_t* head = GameData_Record(offset, 4, what);
    if (!head) return false;
    uint32_t n = GameData_U32(head);
    if (!GameData_Record(offset + 4, size_t(n) * 4, what)) return false;
    // A list shared by many rooms is read once per room: the work and the copies are counted.
    if (!GameData_Spend(n, out ? uint64_t(n) * (entryBytes + sizeof(void*)) : 0, what)) return false;
    spans.push_back({offset, uint32_t(offset + 4 + 4 * n), false});
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t at = GameData_U32(head + 4 + 4 * i);
        if (!at) continue;
        uint8_t* entry = GameData_Record(at, entryBytes, what);
        if (!entry) return false;
        spans.push_back({at, at + entryBytes, false});
        if (out) out->push_back(entry);
    }
    return true;
}

// A copy of each creation record, read byte-wise (records may lie at any offset), in one block
// after the pointer list; the room frees the block.
template <typename R>
R** CopyOutRecords(uint8_t* file, uint8_t* entries, uint32_t n, int32_t* count)
{
    auto* block = static_cast<uint8_t*>(VXAlloc((sizeof(R*) + sizeof(R)) * size_t(n)));
    R** ptrs = reinterpret_cast<R**>(block);
    R* recs = reinterpret_cast<R*>(block + sizeof(R*) * size_t(n));
    int32_t k = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t* e = Entry(file, entries, i);
        if (!e) continue;
        std::memcpy(static_cast<void*>(&recs[k]), e, sizeof(R));
        ptrs[k] = &recs[k];
        ++k;
    }
    *count = k;
    return ptrs;
}

}  // namespace

int Room_RecordWords(const uint8_t* record)
{
    uint32_t flags = GameData_U32(record + 36);
    return flags >= 0x30000 ? 24 : flags >= 0x20000 ? 23 : 22;
}

bool Room_CheckRecord(uint32_t offset, std::unordered_set<int32_t>& instanceIds, std::vector<RoomDataSpan>& spans)
{
    uint8_t* record = GameData_Record(offset, 40, "room record");
    if (!record) return false;
    const uint32_t recordBytes = uint32_t(Room_RecordWords(record)) * 4;
    if (!GameData_Record(offset, recordBytes, "room record")) return false;
    spans.push_back({offset, offset + recordBytes, true});
    const char* name = GameData_String(GameData_U32(record), "room name");
    if (!name) return false;
    const char* caption = GameData_OptString(GameData_U32(record + 4), "room caption");
    if (!caption && GameData_Failed()) return false;
    // The name is copied twice (the room's and the table's), the caption once.
    if (!GameData_Spend(1, 2 * (std::strlen(name) + 1) + (caption ? std::strlen(caption) + 1 : 0), "a room name"))
        return false;
    int32_t speed = Word(record, 4);
    if (speed <= 0)
        return GameData_Fail("bad game data: room \"%s\" has speed %d; a room runs at least one step a second", name,
                             speed);
    if (!GameData_CheckExtent(Word(record, 2), 0, "the width", name) ||
        !GameData_CheckExtent(Word(record, 3), 0, "the height", name))
        return false;
    std::vector<uint8_t*> instances, tiles, views;
    if (!CheckList(GameData_U32(record + 40), 40, "room background", nullptr, spans) ||
        !CheckList(GameData_U32(record + 44), 56, "room view", &views, spans) ||
        !CheckList(GameData_U32(record + 48), 48, "room instance", &instances, spans) ||
        !CheckList(GameData_U32(record + 52), 48, "room tile", &tiles, spans))
        return false;
    // A view's rectangle in the room and its port on the screen, words 1 to 8; the port's ends are
    // sums of two of them.
    for (uint8_t* view : views)
        for (int word = 1; word <= 8; ++word)
            if (!GameData_CheckExtent(Word(view, word), -kGameDataMaxExtent,
                                      word <= 4 ? "a view's place in the room" : "a view's port", name))
                return false;
    // Ids handed out at run time count up from the header's highest ones: a placed id above
    // them would later be given to a second instance or tile.
    for (uint8_t* inst : instances) {
        int32_t id = Word(inst, 3);
        if (!instanceIds.insert(id).second)
            return GameData_Fail("bad game data: room \"%s\" places instance id %d, which another instance already has",
                                 name, id);
        if (id > room_maxid)
            return GameData_Fail(
                "bad game data: room \"%s\" places instance id %d, above the highest instance id %d of the header",
                name, id, room_maxid);
    }
    for (uint8_t* tile : tiles) {
        int32_t id = Word(tile, 8);
        if (id > room_maxtileid)
            return GameData_Fail(
                "bad game data: room \"%s\" places tile id %d, above the highest tile id %d of the header", name, id,
                room_maxtileid);
    }
    return true;
}

bool Room_CheckSpans(std::vector<RoomDataSpan>& spans)
{
    // Loading writes into a room record (the word of an empty instance list), so no record may
    // share a byte with another record or with any list or entry the rooms read.
    std::sort(spans.begin(), spans.end(),
              [](const RoomDataSpan& a, const RoomDataSpan& b) { return a.begin < b.begin; });
    uint32_t recordEnd = 0, anyEnd = 0;
    for (const RoomDataSpan& s : spans) {
        if (s.begin < recordEnd || (s.record && s.begin < anyEnd))
            return GameData_Fail(
                "bad game data: a room record overlaps another room record, list or entry at offset %u", s.begin);
        anyEnd = std::max(anyEnd, s.end);
        if (s.record) recordEnd = std::max(recordEnd, s.end);
    }
    return true;
}

bool CRoom::LoadFromChunk(uint8_t* record, uint8_t* file)
{
    Clear();
    FreeRecords();

    m_pRecord = record;
    VXFree(m_pName);
    m_pName = CopyText(file, GameData_U32(record));
    m_pCaption = CopyText(file, GameData_U32(record + 4));
    m_width = Word(record, 2);
    m_height = Word(record, 3);
    m_speed = Word(record, 4);
    m_persistent = Word(record, 5) != 0;
    m_colour = GameData_U32(record + 24);
    m_showColour = Word(record, 7) != 0;
    if (g_fVXC || g_fCompiledToVM) {
        m_pCodeMarker = VXStrDup("");
        int entry = CodeEntryFor(Word(record, 8));
        m_pCode = entry >= 0 ? Code_GetEntry(entry) : nullptr;
    }
    uint32_t flags = GameData_U32(record + 36);
    m_enableViews = (flags & 1) != 0;
    m_clearScreen = (flags & 2) != 0;
    m_clearDisplayBuffer = (flags & 4) == 0;
    if (g_GameFormatVersion >= 6) {
        m_physicsWorld = Word(record, 14) != 0;
        m_physicsGravityX = WholeNumber(GameData_F32(record + 76));
        m_physicsGravityY = WholeNumber(GameData_F32(record + 80));
        m_physicsPixToMeters = GameData_F32(record + 84);
        if (m_physicsWorld) {
            const float scale =
                m_physicsPixToMeters > 0.0f && std::isfinite(m_physicsPixToMeters) ? m_physicsPixToMeters : 0.1f;
            const int speed = g_isPelk && g_HeaderGameSpeed > 0.0f ? int(g_HeaderGameSpeed) : m_speed;
            m_pPhysics = new CPhysicsWorld(scale, speed);
            m_pPhysics->SetGravity(float(m_physicsGravityX), float(m_physicsGravityY));
        }
    }

    uint8_t* entries = nullptr;
    uint32_t n = ListAt(file, GameData_U32(record + 40), &entries);
    for (uint32_t i = 0; i < n && i < 8; ++i) {
        uint8_t* e = Entry(file, entries, i);
        if (!e) continue;
        CBackKV& b = m_Backgrounds[i];
        b.visible = Word(e, 0) != 0;
        b.foreground = Word(e, 1) != 0;
        b.index = Word(e, 2);
        b.x = float(Word(e, 3));
        b.y = float(Word(e, 4));
        b.tileH = Word(e, 5) != 0;
        b.tileV = Word(e, 6) != 0;
        b.hspeed = float(Word(e, 7));
        b.vspeed = float(Word(e, 8));
        b.blend = 0xFFFFFF;
        b.alpha = 1.0f;
        if (Word(e, 9)) Room_StretchBackground(b, m_width, m_height);
    }

    n = ListAt(file, GameData_U32(record + 44), &entries);
    for (uint32_t i = 0; i < n && i < 8; ++i) {
        uint8_t* e = Entry(file, entries, i);
        if (!e) continue;
        CViewKV& v = m_Views[i];
        v.visible = Word(e, 0) != 0;
        v.viewX = float(Word(e, 1));
        v.viewY = float(Word(e, 2));
        v.viewW = float(Word(e, 3));
        v.viewH = float(Word(e, 4));
        v.portX = Word(e, 5);
        v.portY = Word(e, 6);
        v.portW = Word(e, 7);
        v.portH = Word(e, 8);
        v.angle = 0.0f;
        v.borderX = Word(e, 9);
        v.borderY = Word(e, 10);
        v.speedX = Word(e, 11);
        v.speedY = Word(e, 12);
        v.object = Word(e, 13);
        if (g_isPelk) {
            CCamera* camera = g_CM.CreateCameraFromView(e);
            v.cameraId = camera ? camera->GetID() : -1;
        }
    }

    n = ListAt(file, GameData_U32(record + 48), &entries);
    if (n == 0) {
        GameData_PutU32(record + 48, 0);
    } else {
        // The code ids become code entry indices in the room's own copies: the file's records
        // stay as they are, whoever else reads them.
        m_ppInstanceRecords = CopyOutRecords<VXRoomInstance>(file, entries, n, &m_instanceRecordCount);
        m_ownsInstanceList = true;
        for (int32_t i = 0; i < m_instanceRecordCount; ++i) {
            VXRoomInstance* inst = m_ppInstanceRecords[i];
            inst->creationCode = CodeEntryFor(inst->creationCode);
            inst->preCreateCode = CodeEntryFor(inst->preCreateCode);
        }
    }

    n = ListAt(file, GameData_U32(record + 52), &entries);
    if (n) {
        m_ppTileRecords = CopyOutRecords<VXRoomTile>(file, entries, n, &m_tileRecordCount);
        m_ownsTileList = true;
    }

    if (flags >= 0x20000) CLayerManager::BuildRoomLayers(this, VXPATCH2(GameData_U32(record + 88), file));
    if (flags >= 0x30000) CSequenceManager::BuildRoomSequences(this, VXPATCH2(GameData_U32(record + 92), file));
    return true;
}
