// The walk over the running room's active list at the start of every frame: in list order, each
// instance's previous position becomes its position, its previous path position its path
// position, and its animation advances, raising animation-end when the frame wraps.
//
// The previous positions cost no visit: the walk advances g_PreviousWalk, after which every
// instance on the list reads its position as its previous one until its first move stores the
// position it moves from (CInstance::NotePreviousBeforeMove). Most instances of a large room then
// have nothing to do there: no sprite, no path, no timeline. The walk keeps a record of the
// places in the list's copy (ActiveListInOrder) of those that have something to do every frame;
// while the record holds it visits only those. The effect is exactly that of visiting every
// instance.
#pragma once

#include "runner/instance/room_instances.h"

struct SStartWalkFound {
    bool anyPath = false;  // an instance on a path
    bool anyTimeline = false;  // an instance with its timeline running
};

SStartWalkFound Instance_StartWalk(SRoomInstances* room);
