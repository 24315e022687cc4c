// LEAST FORM of the collision tree's marks: nothing is kept until the collision tree module
// arrives, and then this file goes.
#include "runner/instance/instance.h"

void CollisionMarkDirty(CInstance*) {}
void CollisionRemove(CInstance*) {}
void CollisionUpdate(CInstance*, const SInstanceBBox&) {}
