#pragma once
// A debugging view of the collision tree: its nodes' boxes and the instances' boxes outlined over
// the screen.
#include "runner/instance/collision.h"

// Outlines every box of the tree that meets the device's rectangle: a branch's children in their
// level's colour, each widened by its level in pixels, and a leaf's entries in white.
void DrawCollisionTree(const CCollisionTree& tree);
// The same for the runner's collision tree, when it has one.
void DrawCollisionTree();
