// Instances and their bodies: a body made from an object's physics settings when an instance of
// a physics object enters a room with a world, and the body's end with its instance.
#pragma once

class CInstance;
class CPhysicsWorld;

// Builds the instance's body from its object's settings in the world; nothing for an object
// without physics or an instance without a sprite.
void Physics_CreateInstanceBody(CInstance* inst, CPhysicsWorld* world);
// The instance's body goes (with its joints), from whichever world it lives in.
void Physics_FreeInstanceBody(CInstance* inst);
// Destroys the body and makes it again from the object's settings in the running room's world.
void Physics_RebuildInstanceBody(CInstance* inst);
