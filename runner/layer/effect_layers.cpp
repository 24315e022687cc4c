// Stepping the effects of a room's layers and handing them the room's events.
#include "runner/layer/effect_layers.h"

#include <algorithm>
#include <cstring>

#include "runner/core/value.h"
#include "runner/layer/effect_instance.h"

// Drives the effects of a room's layers. Layers are known here only by id, and each pass resolves
// the ids through the caller's lookup, takes the effect out of the layer's value and calls a
// method on its host. Stepping also stamps the instance with the manager's step counter, while
// setup creates the effect value that a layer holds.
SEffectLayerAccess g_EffectLayerAccess;

void EffectLayerList::Add(int32_t id)
{
    if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end()) m_ids.push_back(id);
}

void EffectLayerList::Remove(int32_t id) { m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), id), m_ids.end()); }

void Effects_StepForRoom(void* room, const EffectLayerList& list, EffectLayerLookup lookup)
{
    // A step method may change the list; walk a copy.
    const std::vector<int32_t> ids = list.Ids();
    for (int32_t id : ids) {
        bool visible = false;
        RValue* value = nullptr;
        if (!lookup || !lookup(room, id, &visible, &value) || !visible) continue;
        EffectInstance* e = EffectFromRValue(value);
        // With the counter at 5, the first layer sharing an effect steps it and stamps 5; the
        // second finds 5 and skips it. The counter then becomes 6, which frees the effect to step
        // again.
        if (!e || e->m_lastStep == g_EffectsManager.m_stepCounter) continue;
        CallObjectFunc(e->m_host, "step", 0, nullptr);
        e->m_lastStep = g_EffectsManager.m_stepCounter;
    }
    ++g_EffectsManager.m_stepCounter;
}

void Effects_ExecuteEventsForRoom(const char* name, void* room, const EffectLayerList& list, EffectLayerLookup lookup,
                                  bool onlyVisible)
{
    const std::vector<int32_t> ids = list.Ids();
    for (int32_t id : ids) {
        bool visible = false;
        RValue* value = nullptr;
        if (!lookup || !lookup(room, id, &visible, &value) || (onlyVisible && !visible)) continue;
        // No stamp is checked here, so an effect shared by two listed layers gets the event twice.
        if (EffectInstance* e = EffectFromRValue(value)) CallObjectFunc(e->m_host, name, 0, nullptr);
    }
}

bool Effects_SetupLayerEffect(const char* layerName, const EffectLayerSettings* settings, RValue* effect)
{
    EffectInstance* e = nullptr;
    if (settings) {
        e = g_EffectsManager.CreateNewEffectInstance(settings->effectName.c_str(), false);
        if (!e) return false;
        // Creation has already written the defaults, so these values must come after it to win.
        for (const EffectLayerSetting& p : settings->params) e->SetParam(p.name.c_str(), p.type, p.count, p.values);
    } else {
        if (!layerName || (std::strncmp(layerName, "effect_", 7) != 0 && std::strncmp(layerName, "filter_", 7) != 0))
            return false;
        if (KIND_RValue(effect) != VALUE_UNDEFINED) return false;
        // A layer named "filter_blur" asks for the definition "_filter_blur".
        e = g_EffectsManager.CreateNewEffectInstance((std::string("_") + layerName).c_str(), false);
        if (!e) return false;
    }
    // Released only after creation succeeded; a failure leaves the caller's value untouched.
    FREE_RValue(effect);
    effect->pObj = e;
    effect->flags = 0;
    effect->kind = VALUE_OBJECT;
    return true;
}
