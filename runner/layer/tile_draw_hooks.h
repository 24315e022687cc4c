#pragma once
// The tile drawing built-ins keep their place in the layer table, but drawing tiles needs the
// tilesets and the vertex batch of the modules above; the run module fills these. Unset, the
// built-ins answer -1 and draw nothing.
#include "runner/core/function_table.h"

extern TRoutine g_pfnDrawTilemapBuiltin;
extern TRoutine g_pfnDrawTileBuiltin;
// tileset_get_texture, tileset_get_uvs and tileset_get_name, which read the tileset assets.
extern TRoutine g_pfnTilesetGetTextureBuiltin;
extern TRoutine g_pfnTilesetGetUVsBuiltin;
extern TRoutine g_pfnTilesetGetNameBuiltin;
