/*
 * Answers the module's questions about the running room through installed hooks, with a fallback
 * while a hook is unset, and frees the fixture and joint tables.
 */
#include "runner/physics/physics_hooks.h"

#include "runner/core/timing.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/run_state.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_joint.h"

SPhysicsHooks g_PhysicsHooks;

CPhysicsWorld* Physics_RoomWorld()
{
    CPhysicsWorld** slot = g_PhysicsHooks.roomWorldSlot ? g_PhysicsHooks.roomWorldSlot() : nullptr;
    return slot ? *slot : nullptr;
}

// True once there is a slot, even one holding null: a room need not have a world.
bool Physics_RoomExists() { return g_PhysicsHooks.roomWorldSlot && g_PhysicsHooks.roomWorldSlot() != nullptr; }

int Physics_DefaultUpdateSpeed()
{
    if (g_isPelk) return int(g_GameTimer.GetFPS());
    return g_PhysicsHooks.roomSpeed ? g_PhysicsHooks.roomSpeed() : 60;
}

void Physics_FreeTables()
{
    CPhysicsFixtureFactory::DestroyAll();
    CPhysicsJointFactory::DestroyAll();
}
