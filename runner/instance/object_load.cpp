// The object chunk: a count, offsets of object records (0 leaves a gap), each record with its
// physics part by format version and its event lists by type.
#include <cstring>

#include "runner/core/game_data_checks.h"
#include "runner/core/little_endian.h"
#include "runner/core/memory.h"
#include "runner/instance/event.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"

namespace {

// Bad data is refused before anything is built from it, so a refused object leaves no half-made
// definition behind. With no file installed (a lone chunk handed in) there is nothing to test against.
bool InFile(uint32_t offset, size_t bytes, const char* what)
{
    // Without an installed checker every range passes, so the caller vouches for the data.
    return !g_pGameDataChecks || g_pGameDataChecks->record(offset, bytes, what);
}

// Walks an object record as LoadFromChunk will read it: its fixed words, shape points, event type
// list, each event list, entry and first action.
bool CheckRecord(const uint8_t* file, uint32_t offset)
{
    // Eight words for every version, nine more from version 6 and three more from version 9: 32,
    // 68 or 80 bytes. LoadFromChunk steps over the same sizes, so the two must change together.
    size_t fixed = 32 + (g_GameFormatVersion >= 6 ? 36 + (g_GameFormatVersion >= 9 ? 12 : 0) : 0);
    // The extra 4 bytes take in the event type count, which follows the fixed words.
    if (!InFile(offset, fixed + 4, "object record")) return false;
    const uint8_t* w = file + offset;
    if (g_GameFormatVersion >= 6) {
        int32_t count = LE_I32(w + 64);
        // A negative count adds nothing, matching the loader, which treats it as zero. The range
        // is tested again because the type count now lies behind the points.
        if (count > 0) fixed += 8 * static_cast<size_t>(count);
        if (!InFile(offset, fixed + 4, "object shape points")) return false;
        // Points are copied per object: records shared by many slots are counted each time.
        if (count > 0 && !GameData_SpendFor(uint64_t(count), 8 * uint64_t(count), "object shape points")) return false;
    }
    uint32_t types = LE_U32(w + fixed);
    if (!InFile(offset, fixed + 4 + 4 * static_cast<size_t>(types), "object event types")) return false;
    for (uint32_t t = 0; t < types; ++t) {
        uint32_t listOffset = LE_U32(w + fixed + 4 + 4 * t);
        // A zero offset means no list for this type; the loader skips it too.
        if (!listOffset) continue;
        if (!InFile(listOffset, 4, "object event list")) return false;
        uint32_t entries = LE_U32(file + listOffset);
        // The entry count can be read only after the first 4 bytes passed, and the offsets only
        // after this wider test.
        if (!InFile(listOffset, 4 + 4 * static_cast<size_t>(entries), "object event list")) return false;
        if (!GameData_SpendFor(entries, uint64_t(entries) * (sizeof(CEvent) + kEventEntryBytes), "object events"))
            return false;
        for (uint32_t e = 0; e < entries; ++e) {
            uint32_t entryOffset = LE_U32(file + listOffset + 4 + 4 * static_cast<size_t>(e));
            if (!entryOffset) continue;
            if (!InFile(entryOffset, 12, "object event")) return false;
            // Offset of the first action, zero when the event has none. The word at the start of
            // the entry is the subtype.
            uint32_t actions = LE_U32(file + entryOffset + 8);
            if (actions && !InFile(actions, 36, "object event action")) return false;
        }
    }
    if (!GameData_SpendFor(types + 1, sizeof(CObjectKV), "objects")) return false;
    uint32_t name = LE_U32(w);
    // With no checker the name is left untested, like the ranges above.
    if (!name || !g_pGameDataChecks) return true;
    const char* text = g_pGameDataChecks->string(name, "object name");
    // The added byte is the terminator of the copy that SetName makes.
    return text && GameData_SpendFor(1, std::strlen(text) + 1, "object names");
}

}  // namespace

// Reads without testing ranges, so with a file installed CheckRecord must have accepted the record
// first. The name is not set here; Object_Load does that afterwards, since Clear frees it.
bool CObjectKV::LoadFromChunk(const uint8_t* record, const uint8_t* base)
{
    Clear();
    const uint8_t* w = record;
    m_spriteIndex = LE_I32(w + 4);
    // Clear leaves the visible flag on, so it has to be switched both ways; solid and persistent
    // start off and are only added.
    if (LE_I32(w + 8)) m_flags |= OBJFLAG_VISIBLE;
    else m_flags &= ~OBJFLAG_VISIBLE;
    if (LE_I32(w + 12)) m_flags |= OBJFLAG_SOLID;
    m_depth = LE_I32(w + 16);
    if (LE_I32(w + 20)) m_flags |= OBJFLAG_PERSISTENT;
    m_parentIndex = LE_I32(w + 24);
    m_maskIndex = LE_I32(w + 28);
    const uint8_t* p = w + 32;
    if (g_GameFormatVersion >= 6) {
        m_usesPhysics = LE_I32(p) != 0;
        m_sensor = LE_I32(p + 4) != 0;
        m_collisionShape = LE_I32(p + 8);
        m_density = LE_F32(p + 12);
        m_restitution = LE_F32(p + 16);
        m_collisionGroup = LE_I32(p + 20);
        m_linearDamping = LE_F32(p + 24);
        m_angularDamping = LE_F32(p + 28);
        int count = LE_I32(p + 32);
        p += 36;
        if (g_GameFormatVersion >= 9) {
            m_friction = LE_F32(p);
            m_awake = LE_I32(p + 4) != 0;
            m_kinematic = LE_I32(p + 8) != 0;
            p += 12;
        } else {
            // Versions 6 to 8 carry no such fields and get these values; below 6 the ones from
            // Clear remain.
            m_friction = 0.2f;
            m_awake = true;
            m_kinematic = false;
        }
        // Must come before p moves past the points, or a negative count would send it astray.
        if (count < 0) count = 0;
        m_shapePointCount = count;
        if (count > 0) {
            m_pShapePoints = static_cast<float*>(VXAlloc(sizeof(float) * 2 * static_cast<size_t>(count)));
            for (int i = 0; i < 2 * count; ++i) m_pShapePoints[i] = LE_F32(p + 4 * i);
        }
        // p now stands at the event type count: in version 9 with 3 points that is 32 + 36 + 12 +
        // 24 = 104 bytes into the record.
        p += 8 * static_cast<size_t>(count);
    }
    uint32_t types = LE_U32(p);
    for (uint32_t t = 0; t < types; ++t) {
        uint32_t listOffset = LE_U32(p + 4 + 4 * t);
        if (!listOffset) continue;
        const uint8_t* list = base + listOffset;
        uint32_t entries = LE_U32(list);
        for (uint32_t e = 0; e < entries; ++e) {
            uint32_t entryOffset = LE_U32(list + 4 + 4 * e);
            if (!entryOffset) continue;
            const uint8_t* entry = base + entryOffset;
            CEvent* ev = new CEvent();
            // The owner must be set before AddEvent: if a list repeats a subtype, the later entry
            // replaces the earlier one, which is deleted only because its owner is this object.
            ev->m_owner = m_index;
            ev->LoadFromChunk(entry + 4, base);
            // The event type is the position in the type list, so skipped zero offsets still
            // count.
            AddEvent(static_cast<int>(t), LE_I32(entry), ev);
        }
    }
    return true;
}

bool Object_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size == 0) return true;  // a game without objects
    Object_Init();
    uint32_t n = size >= 4 ? LE_U32(body) : 0;
    // Size is tested first so that size - 4 cannot wrap, and the product is taken in 64 bits:
    // 0x40000001 entries times 4 would come out as 4 in 32 bits.
    if (size < 4 || uint64_t(n) * 4 > size - 4) {
        if (g_pGameDataChecks)
            g_pGameDataChecks->fail("bad game data: OBJT chunk lists %u entries but holds only %u bytes", n, size);
        return false;
    }
    // Gaps are counted, so an object's index is its slot in the chunk and parent indices can be
    // used as stored.
    g_ObjectNumber = static_cast<int>(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t offset = LE_U32(body + 4 + 4 * i);
        if (!offset) continue;
        if (!CheckRecord(file, offset)) return false;
        CObjectKV* obj = new CObjectKV(static_cast<int>(i));
        const uint8_t* record = file + offset;
        obj->LoadFromChunk(record, file);
        uint32_t nameOffset = LE_U32(record);
        obj->SetName(nameOffset ? reinterpret_cast<const char*>(file + nameOffset) : nullptr);
        Object_Insert(obj);
    }
    // Runs after the loop because a parent may sit in a later slot than its child. The dummy
    // object is made even when this fails, and the failure is still returned.
    bool ok = PatchParents();
    CreateDummyObject();
    return ok;
}
