#pragma once
// Finding an asset by name among the game's tables, in the least form: every table that keeps
// names is searched in its place of the full order (objects, sprites, sounds, backgrounds, paths,
// fonts, timelines, scripts, rooms, shaders); sequences and animation curves keep none yet. The
// asset built-ins replace it.

// The asset's index and, in *type, its kind (0 object, 1 sprite, 2 sound, 3 room, 4 background or,
// in the new generation, 9 tile set, 5 path, 6 script, 7 font, 8 timeline, 10 shader); -1 when no
// asset has that name, leaving *type alone. A script is also found by its compiled name, and its
// index is its script id.
int ResourceGetTypeIndex(const char* name, int* type);
