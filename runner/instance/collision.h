// The collision tree over the running room's instances, the lists of instances whose boxes the
// tree has not caught up with and of instances to test, and the collision pass of the step.
#pragma once

#include <cstdint>

#include "runner/instance/rtree.h"

class CInstance;

using CCollisionTree = RTree<CInstance*>;

extern CCollisionTree* g_tree;  // made on first need
extern int32_t g_CollisionPass;  // +1 per pass; instances start below it, so the first pass tests all
extern int g_CollisionPairsTested;  // of the last pass: pairs collected and pairs that touched
extern int g_CollisionPairsTouching;

void CollisionInsert(CInstance* inst);
// Brings every instance of the dirty list up to date in the tree.
void UpdateTree();
// A fresh tree refilled from the running room; clearQueryMarks also forgets which objects
// queries brought in.
void RebuildTree(bool clearQueryMarks);
// The tree of a room that starts, built while the room places its instances, each still in the
// cache from its creation, instead of by a walk of them all afterwards. Begin makes the fresh
// tree; Placed takes each instance just placed (in the active list's order) as RebuildTree(true)
// would; End answers whether the tree, the instances and the lists now stand as RebuildTree(true)
// would leave them (and then forgets the query marks, as it does). When it answers false, which
// it does as soon as anything else entered the list or the list's order or a query mark would
// have changed what the walk does, RebuildTree(true) must follow: it gives the same result from
// any state the steps left.
struct SRoomInstances;
void CollisionTree_BeginPlacing();
void CollisionTree_Placed(const SRoomInstances* room, CInstance* inst);
bool CollisionTree_EndPlacing(const SRoomInstances* room);
extern int g_CollisionTreesBuiltPlacing;  // rooms whose tree End found complete, for checks
// The instances of the dirty list from its head, for checks of its order.
int CollisionDirtyOrder(CInstance** out, int capacity);
// An empty tree and empty lists, for the end of a room or of the game.
void CleanCollisions();
void HandleCollision();
bool CollisionIsRemoved(CInstance* inst);
// The tree, made when there is none yet.
CCollisionTree* CollisionTree();
// The box of an instance with its corners ordered, as the tree keys it.
RTRect CollisionKey(const CInstance* inst);
bool CollisionInTestList(const CInstance* inst);
bool CollisionInDirtyList(const CInstance* inst);
