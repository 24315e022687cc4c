#pragma once
// The ROOM chunk: a count and offsets of room records, each with its background, view, instance
// and tile lists.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct RoomBackground {
    int32_t visible = 0, foreground = 0, index = -1, x = 0, y = 0, tileH = 1, tileV = 1, hspeed = 0, vspeed = 0,
            stretch = 0;
};
struct RoomView {
    int32_t visible = 0, viewX = 0, viewY = 0, viewW = 640, viewH = 480, portX = 0, portY = 0, portW = 640, portH = 480,
            borderX = 32, borderY = 32, speedX = -1, speedY = -1, object = -1;
};
struct RoomInstance {
    int32_t x = 0, y = 0, object = 0, id = 0;
    int32_t creationCode = -1;  // code id, -1 none
    float xscale = 1, yscale = 1, imageSpeed = 1;
    int32_t imageIndex = 0;
    uint32_t colour = 0xFFFFFFFF;
    float rotation = 0;
    int32_t preCreateCode = -1;
};
struct RoomTile {
    int32_t x = 0, y = 0, index = 0, sourceX = 0, sourceY = 0, width = 16, height = 16, depth = 0, id = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
};
// A room layer record. `type` picks which of the fields below are written: 1 background,
// 2 instances, 3 assets (tiles, sprites, sequences), 4 tilemap, 6 effect; others only the
// common words.
struct RoomLayerAsset {
    std::string name;  // sprites and sequences
    int32_t index = 0, x = 0, y = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
    float speed = 1;  // image speed or speed scale
    int32_t speedType = 0;
    float frame = 0;  // image index or head position
    float angle = 0;
    int32_t sourceX = 0, sourceY = 0, width = 16, height = 16, depth = 0, id = 0;  // tiles
};
struct RoomLayerEffectEntry {
    int32_t kind = 0;  // 0 number, 1 colour, 2 text
    std::string name, value;
};
struct RoomLayer {
    std::string name;
    int32_t id = 0, type = 0, depth = 0;
    float xoffset = 0, yoffset = 0, hspeed = 0, vspeed = 0;
    int32_t visible = 1;
    // background
    int32_t bgVisible = 1, bgForeground = 0, bgSprite = -1, bgHTiled = 0, bgVTiled = 0, bgStretch = 0;
    uint32_t bgColour = 0xFFFFFFFF;
    float bgFrame = 0, bgSpeed = 0;
    int32_t bgSpeedType = 0;
    std::vector<int32_t> instances;
    std::vector<RoomLayerAsset> tiles, sprites, sequences;
    int32_t tileset = 0, mapWidth = 0, mapHeight = 0;
    std::vector<uint32_t> cells;
    std::string effectType;
    std::vector<RoomLayerEffectEntry> effectEntries;
};

struct RoomRecord {
    bool present = true;  // false leaves the slot empty (offset 0)
    std::string name, caption;
    int32_t width = 640, height = 480, speed = 30;
    int32_t persistent = 0;
    uint32_t colour = 0xC0C0C0;
    int32_t showColour = 1;
    int32_t creationCode = -1;
    uint32_t flags = 0;  // bits 0-2 view and clear flags; bits 16 and up the record version
    std::vector<RoomBackground> backgrounds;
    std::vector<RoomView> views;
    std::vector<RoomInstance> instances;
    std::vector<RoomTile> tiles;
    int32_t physics = 0;
    float gravityX = 0, gravityY = 0, pixelsToMetres = 0.1f;
    // Raw bodies of the layer and sequence lists (written when the version asks for them): each a
    // list whose count is 0 unless a test supplies more.
    std::vector<uint32_t> layerWords{0}, sequenceWords{0};
    // When given, the layer list is written from these instead of layerWords.
    std::vector<RoomLayer> layers;
};
void WriteRooms(GameDataWriter& w, const std::vector<RoomRecord>& rooms);

}  // namespace gamedata
