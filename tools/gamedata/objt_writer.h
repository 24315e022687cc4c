#pragma once
// The object chunk (OBJT): one record per object index, with the physics part the format
// version asks for and the events grouped by type.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct ObjectEvent {
    int type = 0;
    int subtype = 0;
    int32_t codeIndex = -1;  // -1 writes an event without an action
};

struct ObjectRecord {
    bool present = true;  // false leaves the index without an object (offset 0)
    std::string name;
    int32_t sprite = -1;
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    // Version 6 and up.
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 1;
    float density = 0.5f, restitution = 0.1f;
    int32_t group = 0;
    float linearDamping = 0.1f, angularDamping = 0.1f;
    std::vector<std::pair<float, float>> points;
    // Version 9 and up.
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<ObjectEvent> events;
};

constexpr int OBJECT_EVENT_TYPES = 15;

void WriteObjects(GameDataWriter& w, const std::vector<ObjectRecord>& objects, int version);

}  // namespace gamedata
