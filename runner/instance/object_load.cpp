// The object chunk: a count, offsets of object records (0 leaves a gap), each record with its
// physics part by format version and its event lists by type.
#include <cstring>

#include "runner/core/game_data_checks.h"
#include "runner/core/memory.h"
#include "runner/instance/event.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/neighbours.h"
#include "runner/instance/object.h"

namespace {

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
float F32(const uint8_t* p)
{
    uint32_t u = U32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Bad data is refused before anything is built from it, so a refused object leaves no half-made
// definition behind. With no file installed (a lone chunk handed in) there is nothing to test against.
bool InFile(uint32_t offset, size_t bytes, const char* what)
{
    return !g_pGameDataChecks || g_pGameDataChecks->record(offset, bytes, what);
}

// Walks an object record as LoadFromChunk will read it: its fixed words, shape points, event type
// list, each event list, entry and first action.
bool CheckRecord(const uint8_t* file, uint32_t offset)
{
    size_t fixed = 32 + (g_GameFormatVersion >= 6 ? 36 + (g_GameFormatVersion >= 9 ? 12 : 0) : 0);
    if (!InFile(offset, fixed + 4, "object record")) return false;
    const uint8_t* w = file + offset;
    if (g_GameFormatVersion >= 6) {
        int32_t count = I32(w + 64);
        if (count > 0) fixed += 8 * static_cast<size_t>(count);
        if (!InFile(offset, fixed + 4, "object shape points")) return false;
        // Points are copied per object: records shared by many slots are counted each time.
        if (count > 0 && !GameData_SpendFor(uint64_t(count), 8 * uint64_t(count), "object shape points")) return false;
    }
    uint32_t types = U32(w + fixed);
    if (!InFile(offset, fixed + 4 + 4 * static_cast<size_t>(types), "object event types")) return false;
    for (uint32_t t = 0; t < types; ++t) {
        uint32_t listOffset = U32(w + fixed + 4 + 4 * t);
        if (!listOffset) continue;
        if (!InFile(listOffset, 4, "object event list")) return false;
        uint32_t entries = U32(file + listOffset);
        if (!InFile(listOffset, 4 + 4 * static_cast<size_t>(entries), "object event list")) return false;
        if (!GameData_SpendFor(entries, uint64_t(entries) * (sizeof(CEvent) + kEventEntryBytes), "object events"))
            return false;
        for (uint32_t e = 0; e < entries; ++e) {
            uint32_t entryOffset = U32(file + listOffset + 4 + 4 * static_cast<size_t>(e));
            if (!entryOffset) continue;
            if (!InFile(entryOffset, 12, "object event")) return false;
            uint32_t actions = U32(file + entryOffset + 8);
            if (actions && !InFile(actions, 36, "object event action")) return false;
        }
    }
    if (!GameData_SpendFor(types + 1, sizeof(CObjectKV), "objects")) return false;
    uint32_t name = U32(w);
    if (!name || !g_pGameDataChecks) return true;
    const char* text = g_pGameDataChecks->string(name, "object name");
    return text && GameData_SpendFor(1, std::strlen(text) + 1, "object names");
}

}  // namespace

bool CObjectKV::LoadFromChunk(const uint8_t* record, const uint8_t* base)
{
    Clear();
    const uint8_t* w = record;
    m_spriteIndex = I32(w + 4);
    if (I32(w + 8)) m_flags |= OBJFLAG_VISIBLE;
    else m_flags &= ~OBJFLAG_VISIBLE;
    if (I32(w + 12)) m_flags |= OBJFLAG_SOLID;
    m_depth = I32(w + 16);
    if (I32(w + 20)) m_flags |= OBJFLAG_PERSISTENT;
    m_parentIndex = I32(w + 24);
    m_maskIndex = I32(w + 28);
    const uint8_t* p = w + 32;
    if (g_GameFormatVersion >= 6) {
        m_usesPhysics = I32(p) != 0;
        m_sensor = I32(p + 4) != 0;
        m_collisionShape = I32(p + 8);
        m_density = F32(p + 12);
        m_restitution = F32(p + 16);
        m_collisionGroup = I32(p + 20);
        m_linearDamping = F32(p + 24);
        m_angularDamping = F32(p + 28);
        int count = I32(p + 32);
        p += 36;
        if (g_GameFormatVersion >= 9) {
            m_friction = F32(p);
            m_awake = I32(p + 4) != 0;
            m_kinematic = I32(p + 8) != 0;
            p += 12;
        } else {
            m_friction = 0.2f;
            m_awake = true;
            m_kinematic = false;
        }
        if (count < 0) count = 0;
        m_shapePointCount = count;
        if (count > 0) {
            m_pShapePoints = static_cast<float*>(VXAlloc(sizeof(float) * 2 * static_cast<size_t>(count)));
            for (int i = 0; i < 2 * count; ++i) m_pShapePoints[i] = F32(p + 4 * i);
        }
        p += 8 * static_cast<size_t>(count);
    }
    uint32_t types = U32(p);
    for (uint32_t t = 0; t < types; ++t) {
        uint32_t listOffset = U32(p + 4 + 4 * t);
        if (!listOffset) continue;
        const uint8_t* list = base + listOffset;
        uint32_t entries = U32(list);
        for (uint32_t e = 0; e < entries; ++e) {
            uint32_t entryOffset = U32(list + 4 + 4 * e);
            if (!entryOffset) continue;
            const uint8_t* entry = base + entryOffset;
            CEvent* ev = new CEvent();
            ev->m_owner = m_index;
            ev->LoadFromChunk(entry + 4, base);
            AddEvent(static_cast<int>(t), I32(entry), ev);
        }
    }
    return true;
}

bool Object_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size == 0) return true;  // a game without objects
    Object_Init();
    uint32_t n = size >= 4 ? U32(body) : 0;
    if (size < 4 || uint64_t(n) * 4 > size - 4) {
        if (g_pGameDataChecks)
            g_pGameDataChecks->fail("bad game data: OBJT chunk lists %u entries but holds only %u bytes", n, size);
        return false;
    }
    g_ObjectNumber = static_cast<int>(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t offset = U32(body + 4 + 4 * i);
        if (!offset) continue;
        if (!CheckRecord(file, offset)) return false;
        CObjectKV* obj = new CObjectKV(static_cast<int>(i));
        const uint8_t* record = file + offset;
        obj->LoadFromChunk(record, file);
        uint32_t nameOffset = U32(record);
        obj->SetName(nameOffset ? reinterpret_cast<const char*>(file + nameOffset) : nullptr);
        Object_Insert(obj);
    }
    bool ok = PatchParents();
    CreateDummyObject();
    return ok;
}
