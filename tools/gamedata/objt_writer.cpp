/*
 * Writes the object chunk as nested lists: objects, then event types, then events, each event
 * leading to at most one action. List slots and references are filled in once the position of
 * their target is known. WriteObjects walks the object indices and WriteRecord lays out one
 * object, where the order of the writes is the format itself.
 */
#include "tools/gamedata/objt_writer.h"

#include <stdexcept>

namespace gamedata {

namespace {

void WriteRecord(ChunkBody& b, const ObjectRecord& o, int version)
{
    b.StringRef(o.name);
    b.I32(o.sprite);
    b.U32(o.visible);
    b.U32(o.solid);
    b.I32(o.depth);
    b.U32(o.persistent);
    b.I32(o.parent);
    b.I32(o.mask);
    // A version 5 record goes straight from the mask to the events; version 8 has the physics part
    // but not the three fields below.
    if (version >= 6) {
        b.U32(o.usesPhysics);
        b.U32(o.sensor);
        b.I32(o.shape);
        b.F32(o.density);
        b.F32(o.restitution);
        b.I32(o.group);
        b.F32(o.linearDamping);
        b.F32(o.angularDamping);
        // The count comes before the version 9 fields, while the points themselves come after
        // them.
        b.U32(uint32_t(o.points.size()));
        if (version >= 9) {
            b.F32(o.friction);
            b.U32(o.awake);
            b.U32(o.kinematic);
        }
        for (auto [x, y] : o.points) {
            b.F32(x);
            b.F32(y);
        }
    }
    std::vector<std::vector<const ObjectEvent*>> byType(OBJECT_EVENT_TYPES);
    for (const ObjectEvent& e : o.events) {
        if (e.type < 0 || e.type >= OBJECT_EVENT_TYPES)
            throw std::runtime_error("event type out of range in object " + o.name);
        // Events of one type keep the order they were given in.
        byType[size_t(e.type)].push_back(&e);
    }
    // Every type gets a list, even an empty one, so a type's slot number is always the type.
    uint32_t types = b.BeginList(OBJECT_EVENT_TYPES);
    for (int t = 0; t < OBJECT_EVENT_TYPES; ++t) {
        const auto& list = byType[size_t(t)];
        uint32_t listAt = b.Size();
        uint32_t entries = b.BeginList(uint32_t(list.size()));
        b.SetListEntry(types, uint32_t(t), listAt);
        for (size_t i = 0; i < list.size(); ++i) {
            // An entry: the subtype, then the event record {action count, first action}.
            uint32_t entry = b.I32(list[i]->subtype);
            b.U32(list[i]->codeIndex >= 0 ? 1 : 0);
            // A placeholder, which stays 0 for an event without an action.
            uint32_t actionRef = b.U32(0);
            b.SetListEntry(entries, uint32_t(i), entry);
            if (list[i]->codeIndex < 0) continue;
            // An action record: its ninth word is the code index.
            uint32_t action = b.Zeros(32);
            // The 32 zero bytes before it are eight words of four bytes, which puts this one
            // ninth.
            b.I32(list[i]->codeIndex);
            b.SetLocalRef(actionRef, action);
        }
    }
}

}  // namespace

void WriteObjects(GameDataWriter& w, const std::vector<ObjectRecord>& objects, int version)
{
    ChunkBody& b = w.AddChunk(Tag("OBJT"));
    uint32_t first = b.BeginList(uint32_t(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
        // The skipped index keeps its slot, so later objects keep their numbers.
        if (!objects[i].present) continue;
        uint32_t at = b.Size();
        WriteRecord(b, objects[i], version);
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
