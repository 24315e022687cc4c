// The collision tree's marks, until the collision tree module defines them.
#include "runner/instance/instance.h"

__attribute__((weak)) void CollisionMarkDirty(CInstance*) {}
__attribute__((weak)) void CollisionRemove(CInstance*) {}
__attribute__((weak)) void CollisionUpdate(CInstance*, const SInstanceBBox&) {}
