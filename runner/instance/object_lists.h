// For each event type and subtype, the objects that have that event (own or inherited), so that
// the per-event passes visit only objects that can respond; and the pairs of objects joined by a
// collision event, for the physics world.
#pragma once

#include <cstdint>
#include <vector>

constexpr int OBJ_LIST_TYPES = 15;
constexpr int OBJ_LIST_SUBTYPES = 256;

struct SObjectIndexArray {
    int capacity = 0;
    int32_t* items = nullptr;
};

extern int obj_numb_event[OBJ_LIST_TYPES][OBJ_LIST_SUBTYPES];
extern SObjectIndexArray obj_has_event[OBJ_LIST_TYPES][OBJ_LIST_SUBTYPES];

void Create_Object_Lists();
void CreateList(int type, int lastSubtype);
void CreateColPairs();
// Whether the unordered pair of objects is joined by a collision event (after CreateColPairs).
bool ColPairs_Contains(int a, int b);
int ColPairs_Count();
// The partners of an object in the pair set: for each pair that holds it, the other member (the
// object itself for a pair with itself), in no particular order.
std::vector<int> ColPairs_Partners(int object);
void FINALIZE_Object_Lists();
