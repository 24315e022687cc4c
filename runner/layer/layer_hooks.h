#pragma once
// What the layer manager needs of the modules above it: the rooms, instance destruction with its
// events, the game data block and the tilesets. The run module installs them; while a hook is
// unset there is no room, nothing is destroyed, no memory is the game data's and no tileset exists.
#include <cstddef>
#include <cstdint>

class CInstance;
struct RValue;
struct SRoomLayers;

// A tileset's geometry and animation.
struct STilesetInfo {
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t framesPerTile = 1;
    int32_t tileCount = 0;
    int64_t frameTime = 0;  // µs
};

struct SLayerHooks {
    SRoomLayers* (*room)(int index) = nullptr;  // index -1: the running room; null when none
    void (*destroyInstance)(CInstance* inst) = nullptr;  // destroy and clean-up events run
    bool (*inGameData)(const void* p) = nullptr;
    bool (*tileset)(int index, STilesetInfo* out) = nullptr;
    void (*removeSequenceInstance)(SRoomLayers* room, int elementId) = nullptr;
    // The record `bytes` long at a non-zero game data offset, and the text at one; null when the
    // offset is 0 or the record leaves the file.
    const uint8_t* (*gameRecord)(uint32_t offset, size_t bytes) = nullptr;
    const char* (*gameText)(uint32_t offset) = nullptr;
    // A new sequence instance playing `sequence` from `head` for element `elementId` of the room,
    // entered in the room's list and sent its first event: its id, -1 when none can be made.
    int (*startSequenceInstance)(SRoomLayers* room, int elementId, int sequence, float head,
                                 float speedScale) = nullptr;
    // Sends a sequence instance its last event and frees it.
    void (*endSequenceInstance)(int instanceId) = nullptr;
    // The id of the sequence a built-in argument names (name, id or sequence object), or -1.
    int (*sequenceOfArg)(RValue* args, int n) = nullptr;
    // Sends a sequence instance its destroy event, before a script removes its element.
    void (*destroySequenceInstance)(int instanceId) = nullptr;
    // The ids of the elements whose sequence instances the room started, in `*ids`; their count.
    int (*roomSequenceElements)(SRoomLayers* room, const int32_t** ids) = nullptr;
    // The instance layer scripts of copied rooms run on, and its release.
    CInstance* (*makeScriptInstance)() = nullptr;
    void (*dropScriptInstance)(CInstance* inst) = nullptr;
};
extern SLayerHooks g_LayerHooks;

bool Layer_InGameData(const void* p);
SRoomLayers* Layer_RunningRoom();
