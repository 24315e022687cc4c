// What the physics module needs of the room module above it, installed by the module table.
#pragma once

class CPhysicsWorld;

struct SPhysicsHooks {
    // The running room's world slot, or null when no room runs. The slot holds null while the
    // room has no world; physics_world_create fills it.
    CPhysicsWorld** (*roomWorldSlot)() = nullptr;
    // The running room's speed (steps per second); 60 while unset.
    int (*roomSpeed)() = nullptr;
};
extern SPhysicsHooks g_PhysicsHooks;

// The running room's world, or null.
CPhysicsWorld* Physics_RoomWorld();
bool Physics_RoomExists();
// The update speed a new world takes: the game timer's rate in the new generation, else the room
// speed.
int Physics_DefaultUpdateSpeed();
// At program exit, once every world is gone: the fixture definitions and joint wrappers left.
void Physics_FreeTables();
