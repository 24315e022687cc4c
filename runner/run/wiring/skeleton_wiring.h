#pragma once
// What the skeleton sprites need of the instances, the rooms and the maps: installed by the
// sprites row of the module table.
void SkeletonWiring_Install();
