#pragma once
// Assets by name and by index across every asset table, for the asset built-ins, the tags and the
// constants lookup.

// Asset types as scripts number them.
enum : int {
    ASSET_UNKNOWN = -1,
    ASSET_OBJECT = 0,
    ASSET_SPRITE = 1,
    ASSET_SOUND = 2,
    ASSET_ROOM = 3,
    ASSET_BACKGROUND = 4,
    ASSET_PATH = 5,
    ASSET_SCRIPT = 6,
    ASSET_FONT = 7,
    ASSET_TIMELINE = 8,
    ASSET_TILES = 9,
    ASSET_SHADER = 10,
    ASSET_SEQUENCE = 11,
    ASSET_ANIMATIONCURVE = 12,
};

// The asset's index and, in *type, its type, searching objects, sprites, sounds, backgrounds,
// paths, fonts, timelines, scripts, rooms and shaders in that order; -1 when no asset has that
// name, leaving *type alone. A script is also found by its compiled name, and its index is its
// script id. Backgrounds are tilesets (9) in the new generation.
int ResourceGetTypeIndex(const char* name, int* type);
// The name of the asset of that type and index; null when none (sounds have none here).
const char* ResourceGetName(int index, int type);
