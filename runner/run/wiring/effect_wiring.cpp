// The effect hooks over the global object, the sprite list and the scripts.
#include "runner/run/rooms/effect_wiring.h"

#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/texture_table.h"
#include "runner/layer/effect_info.h"
#include "runner/layer/effect_instance.h"
#include "runner/layer/effect_layers.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/run/rooms/room.h"
#include "runner/run/drawing/room_draw_layer_hooks.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/scripts.h"
#include "runner/script/js_call.h"

namespace {

// Succeeds just for a global that exists and holds a string. With no global object, no such
// variable or another kind of value it returns false and leaves text as it was.
bool GlobalText(const char* name, std::string* text)
{
    RValue* v = g_pGlobal ? g_pGlobal->FindValue(name) : nullptr;
    if (!v || KIND_RValue(v) != VALUE_STRING) return false;
    const char* s = VXGetString(v, 0);
    if (!s) return false;
    *text = s;
    return true;
}

int SpriteFind(const char* name) { return Sprite_Find(name); }

VXObjectBase* ConstructScript(const char* script, VXObjectBase* self)
{
    int id = Script_Find(script);
    // A negative id means no script has that name, and the caller gets null.
    if (id < 0) return nullptr;
    // Scripts are addressed as functions by adding a fixed base to their index, so script 3 is
    // passed as kFunctionIdScriptBase + 3.
    RValue ctor = MakeReal(double(id + kFunctionIdScriptBase));
    RValue result = MakeUndefined();
    // The built-in takes instances for self and other, so the object is passed under that type in
    // both places.
    CInstance* as = reinterpret_cast<CInstance*>(self);
    F_JSNewKVLObject(result, as, as, 1, &ctor);
    // Anything but an object coming back counts as failure.
    return KIND_RValue(&result) == VALUE_OBJECT ? result.pObj : nullptr;
}

// Gives the texture of frame 0, for bitmap sprites with at least one frame. The size returned is
// the sprite's own, not that of the texture.
bool SpriteTexture(int sprite, void** texture, int* width, int* height)
{
    if (!Sprite_Exists(sprite)) return false;
    CSprite* s = Sprite_Data(sprite);
    if (!s || s->m_kind != SPRITE_KIND_BITMAP || s->m_numb <= 0) return false;
    int id = s->GetTextureID(0);
    // When the sprite reports no texture of its own, the id is taken from the first frame's
    // record, provided the frames lie in the game data.
    if (id < 0 && s->FramesInGameData() && s->m_frames[0]) id = s->m_frames[0]->tp;
    // A negative id is stopped here and does not reach the texture table.
    TextureSlot* slot = id >= 0 ? GR_Texture_Get(id) : nullptr;
    if (!slot || !slot->texture) return false;
    *texture = slot->texture;
    *width = s->m_width;
    *height = s->m_height;
    return true;
}

// The layer a layer built-in names, in the room layer built-ins target.
CLayer* TargetLayer(const RValue* arg, CRoom** room)
{
    SRoomLayers* r = CLayerManager::GetTargetRoomObj();
    // With no target room the room pointer stays null. It can be set while the layer is not found,
    // so callers test the returned layer and not the room.
    if (!r) return nullptr;
    *room = static_cast<CRoom*>(r);
    return CLayerManager::GetLayerFromArg(r, arg);
}

bool SetLayerEffect(const RValue* layer, const RValue* fx)
{
    CRoom* room = nullptr;
    CLayer* l = TargetLayer(layer, &room);
    if (!l) return false;
    l->SetEffect(fx);
    // The room's list of effect layer ids has to follow the layers' effects: Effects_StepRoom and
    // Effects_RoomEvent work from that list, so a layer missing from it would get neither steps
    // nor events.
    room->AddEffectLayerID(l->m_id);
    return true;
}

// Hands out the address of the layer's own value, not a copy, so it is good only while the layer
// lives. Writing through it would bypass the room's id list.
bool GetLayerEffect(const RValue* layer, RValue** effect)
{
    CRoom* room = nullptr;
    CLayer* l = TargetLayer(layer, &room);
    if (!l) return false;
    *effect = &l->m_effect;
    return true;
}

bool ClearLayerEffect(const RValue* layer)
{
    CRoom* room = nullptr;
    CLayer* l = TargetLayer(layer, &room);
    if (!l) return false;
    const RValue none = MakeUndefined();
    l->SetEffect(&none);
    // Taken off the list along with the effect, the reverse of SetLayerEffect.
    room->RemoveEffectLayerID(l->m_id);
    return true;
}

// Callback for the effect system, which passes back the room it was given as a void pointer; that
// must be a CRoom. False means the id no longer matches a layer in the room.
bool RoomEffectLayer(void* room, int32_t id, bool* visible, RValue** effect)
{
    CLayer* l = CLayerManager::GetLayerFromID(static_cast<CRoom*>(room), id);
    if (!l) return false;
    *visible = l->m_visible;
    *effect = &l->m_effect;
    return true;
}

// Gathers the ids into a separate list, so effect code that adds or removes effect layers while it
// runs does not alter the list being walked.
EffectLayerList ListOf(const CRoom* room)
{
    EffectLayerList list;
    for (int i = 0; i < room->m_effectLayerCount; ++i) list.Add(room->m_pEffectLayers[i]);
    return list;
}

// The room data's settings of an effect layer in the effect system's form: numbers (colours as
// four) or texts, in the data's order.
EffectLayerSettings SettingsOf(const CLayerEffectInfo& info)
{
    EffectLayerSettings out;
    out.effectName = info.m_pEffectName ? info.m_pEffectName : "";
    for (int i = 0; i < info.m_numParams; ++i) {
        const CLayerEffectParam& p = info.m_pParams[i];
        EffectLayerSetting setting;
        setting.name = p.name ? p.name : "";
        setting.type = p.type;
        setting.count = p.count;
        setting.values.present = true;
        // The value blocks keep a number and a name for every element, whichever the type reads.
        for (int k = 0; k < p.count && p.values; ++k) {
            // The type decides how the block is read: an array of text pointers for a sampler, an
            // array of floats otherwise. Both vectors grow by one per element, so they stay the
            // same length: a parameter of four floats gives four numbers and four empty names, a
            // sampler with one name gives that name and 0.0.
            const char* text = p.type == EFFECT_PARAM_SAMPLER ? static_cast<char* const*>(p.values)[k] : nullptr;
            const double number = p.type == EFFECT_PARAM_SAMPLER ? 0.0 : double(static_cast<const float*>(p.values)[k]);
            setting.values.names.push_back(text ? text : "");
            setting.values.numbers.push_back(number);
        }
        out.params.push_back(std::move(setting));
    }
    return out;
}

void SetupLayer(CRoom* room, CLayer* layer)
{
    RValue effect = MakeUndefined();
    // Setup works on a copy, so the layer's own effect stays as it is unless setup reports that it
    // made one.
    COPY_RValue(&effect, &layer->m_effect);
    bool made;
    if (layer->m_pEffectInfo) {
        const EffectLayerSettings settings = SettingsOf(*layer->m_pEffectInfo);
        made = Effects_SetupLayerEffect(layer->m_pName, &settings, &effect);
    } else {
        // Without effect data from the room, null settings are passed and setup has just the
        // layer's name and present effect value to go on.
        made = Effects_SetupLayerEffect(layer->m_pName, nullptr, &effect);
    }
    if (made) {
        layer->SetEffect(&effect);
        room->AddEffectLayerID(layer->m_id);
    }
    // The local copy is released on both paths, whether or not the layer took the effect.
    FREE_RValue(&effect);
}

// The layer drawing calls "layer_begin" and "layer_end" of a layer's effect with the layer's id.
void LayerEffectFunction(CLayer* layer, const char* name)
{
    VXObjectBase* fx = GetEffectFromRValue(&layer->m_effect);
    // A layer whose value is not an effect is passed over silently.
    if (!fx) return;
    RValue id = MakeInt32(layer->m_id);
    CallObjectFunc(fx, name, 1, &id);
}

}  // namespace

// Goes through the whole room table, not just the current room, and skips empty slots.
void Effects_SetupRooms()
{
    for (int i = 0; i < Room_Number(); ++i) {
        CRoom* room = Room_Data(i);
        if (!room) continue;
        for (CLayer* layer = room->m_pFirstLayer; layer; layer = layer->m_pNext) SetupLayer(room, layer);
    }
}

// Enters layers that already hold an effect into the room's id list; it makes no effects itself,
// unlike Effects_SetupRooms.
void Effects_ListRoomLayers(CRoom* room)
{
    for (CLayer* layer = room->m_pFirstLayer; layer; layer = layer->m_pNext)
        if (IsRValueAnEffect(&layer->m_effect)) room->AddEffectLayerID(layer->m_id);
}

void Effects_StepRoom()
{
    // Leaves before a list is built when there is no current room or it has no effect layers.
    if (!Run_Room || Run_Room->m_effectLayerCount == 0) return;
    Effects_StepForRoom(Run_Room, ListOf(Run_Room), RoomEffectLayer);
}

void Effects_RoomEvent(const char* name)
{
    if (!Run_Room || Run_Room->m_effectLayerCount == 0) return;
    Effects_ExecuteEventsForRoom(name, Run_Room, ListOf(Run_Room), RoomEffectLayer, false);
}

// Fills two tables and one pointer: lookups of globals, sprites and scripts, access to a layer's
// effect, and the call made around layer drawing.
void Effects_Install()
{
    g_EffectHooks.globalText = GlobalText;
    g_EffectHooks.spriteFind = SpriteFind;
    g_EffectHooks.constructScript = ConstructScript;
    g_EffectHooks.spriteTexture = SpriteTexture;
    g_EffectLayerAccess.setEffect = SetLayerEffect;
    g_EffectLayerAccess.getEffect = GetLayerEffect;
    g_EffectLayerAccess.clearEffect = ClearLayerEffect;
    g_pfnLayerEffectFunction = LayerEffectFunction;
}

void Effects_Finish()
{
    // Cleaning comes before the definitions are dropped, so they still exist while the manager
    // cleans up.
    g_EffectsManager.Clean();
    g_EffectsManager.ClearDefinitions();
}
