#pragma once
// Finding an asset by name among the game's tables, in the least form: only the tables that keep
// names so far (objects, paths, scripts, rooms) are searched, in their places of the full order.
// The asset built-ins replace it once every asset table keeps its names.

// The asset's index and, in *type, its kind (0 object, 3 room, 5 path, 6 script); -1 when no
// asset has that name, leaving *type alone. A script is also found by its compiled name, and its
// index is its script id.
int ResourceGetTypeIndex(const char* name, int* type);
