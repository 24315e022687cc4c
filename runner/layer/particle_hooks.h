#pragma once
// What the particle module needs from outside it: the running room, the sprites and images it
// draws, and the room's layers. Every hook may be unset: the module then behaves as without a
// room (no speed change, no rain or snow), draws shapes only, and keeps systems on no layer
// (the room drawing then draws them by depth).
#include <cstdint>

struct VXTPageEntry;

struct SParticleHooks {
    // Whether systems live on the room's layers (the new-generation mode).
    bool (*layered)() = nullptr;
    // The current room's size; false with no current room.
    bool (*roomSize)(int* width, int* height) = nullptr;
    // The game's speed in steps a second (the room speed, or the game timer's rate when
    // layered), and the frame rate measured over the last second; -1 with no current room.
    int (*roomSpeed)() = nullptr;
    int (*measuredFps)() = nullptr;
    // A sprite's frame count, -1 when no such sprite exists; and its drawing (angle in degrees).
    int (*spriteFrames)(int sprite) = nullptr;
    void (*drawSprite)(int sprite, int frame, float x, float y, float xscale, float yscale, float angle,
                       uint32_t colour, float alpha) = nullptr;
};
extern SParticleHooks g_ParticleHooks;

// The layer services a particle system is placed with. Element ids name particle elements (the
// layer element kind for particle systems) that carry a system id. "Current" is the running
// room; the "target" room is the one the layer built-ins address.
struct SParticleLayerHooks {
    // A new element naming `system` on the layer of that depth in the current room (made when
    // missing); its id, -1 on failure.
    int (*addAtDepth)(int depth, int system) = nullptr;
    // A new element naming `system` on layer `layer` of the current room; -1 on failure.
    int (*addToLayer)(int layer, int system) = nullptr;
    void (*removeElement)(int element) = nullptr;
    // The layer of the current room holding `element`, -1 none.
    int (*elementLayer)(int element) = nullptr;
    // A layer of the current room: its depth, whether it was made at run time for a depth, and
    // its name (null when it has none); false when there is no such layer.
    bool (*layerInfo)(int layer, int* depth, bool* dynamic, const char** name) = nullptr;
    // The layer of that name in the current room, -1 none; a new named layer at a depth.
    int (*findLayer)(const char* name) = nullptr;
    int (*createLayer)(const char* name, int depth) = nullptr;
    // The target room's layer of that id: 0 no target room or no such layer, 1 present in the
    // target room, which is the current room, 2 present in another target room.
    int (*targetLayer)(int layer) = nullptr;
    // The id of the target room's layer of that name, -1 none.
    int (*targetLayerByName)(const char* name) = nullptr;
};
extern SParticleLayerHooks g_ParticleLayerHooks;
// Puts the layer model behind g_ParticleLayerHooks.
void Layer_InstallParticleHooks();

bool Particle_Layered();
