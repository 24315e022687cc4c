#pragma once
// Effects on layers at run time: each step the effects of the room's effect layers step once, and
// the room's start and end reach them. Layers are reached only through a lookup the caller gives,
// by layer id, so the layer model stays the layer module's own.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/layer/effect_info.h"

struct RValue;

// The layer of that id in the room: false when there is none; else whether it is visible and
// the value it holds as its effect.
using EffectLayerLookup = bool (*)(void* room, int32_t layerID, bool* visible, RValue** effect);

// A room's list of layers that carry an effect; an id is listed once.
class EffectLayerList {
public:
    void Add(int32_t id);
    void Remove(int32_t id);
    void Clear() { m_ids.clear(); }
    const std::vector<int32_t>& Ids() const { return m_ids; }

private:
    std::vector<int32_t> m_ids;
};

// Calls "step" on the effect of every visible listed layer, once per effect instance however
// many layers share it, then advances the step counter.
void Effects_StepForRoom(void* room, const EffectLayerList& list, EffectLayerLookup lookup);
// Calls the named method ("room_start", "room_end") on the effect of every listed layer (only
// the visible ones when onlyVisible).
void Effects_ExecuteEventsForRoom(const char* name, void* room, const EffectLayerList& list, EffectLayerLookup lookup,
                                  bool onlyVisible);

// What the layer effect built-ins need of the layer model, for a layer named by a string or an
// id in the room that layer built-ins target. Each answers false when there is no such layer;
// unset, every layer is missing.
struct SEffectLayerAccess {
    // Stores a copy of fx as the layer's effect and lists the layer in its room.
    bool (*setEffect)(const RValue* layer, const RValue* fx) = nullptr;
    // The layer's effect value.
    bool (*getEffect)(const RValue* layer, RValue** effect) = nullptr;
    // Sets the layer's effect to undefined and takes the layer off its room's list.
    bool (*clearEffect)(const RValue* layer) = nullptr;
};
extern SEffectLayerAccess g_EffectLayerAccess;

// A layer's effect settings from the room data: the definition's name and parameter values
// written over the defaults, in order.
struct EffectLayerSetting {
    std::string name;
    int32_t type = EFFECT_PARAM_NONE;
    int32_t count = 0;
    EffectValues values;
};
struct EffectLayerSettings {
    std::string effectName;
    std::vector<EffectLayerSetting> params;
};

// Gives a layer its effect: from its settings when it has them; else, for a layer named
// "effect_..." or "filter_..." whose effect is undefined, the effect "_" + its name. The new
// effect is stored into *effect (a value the caller owns and keeps alive) and true returned,
// so the caller lists the layer; false when no effect was made.
bool Effects_SetupLayerEffect(const char* layerName, const EffectLayerSettings* settings, RValue* effect);
