#pragma once
// The skeleton block of the graphics registration: skeleton_animation_set ... skeleton_find_slot.
void InitSkeletonFunctions();
