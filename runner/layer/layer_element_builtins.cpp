// The background and sprite element built-ins: making, finding and removing them, and each field
// set and read by the element's id in the target room. A missing element, or one of another kind,
// changes nothing and leaves the built-in's default result.
#include <strings.h>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/layer/layer_builtins.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"

namespace {

// Resolves argument 0 for the background setters and getters. Null covers three cases alike: no
// such element, an element of another kind, and a background element whose m_pBackground is not
// set. Callers therefore need just one test before touching a field.
CBackKV2* Background(RValue* args)
{
    // The downcast relies on LayerArgs_Element having matched the kind; a null passes through
    // static_cast unchanged and is caught on the next line.
    auto* e = static_cast<CLayerBackgroundElement*>(LayerArgs_Element(args, 0, LAYER_ELEMENT_BACKGROUND));
    return e ? e->m_pBackground : nullptr;
}

// The sprite counterpart of Background. The sprite's fields sit on the element itself, so there is
// no second pointer to check.
CLayerSpriteElement* Sprite(RValue* args)
{
    return static_cast<CLayerSpriteElement*>(LayerArgs_Element(args, 0, LAYER_ELEMENT_SPRITE));
}

// The element of the layer named by argument 0 that bears `name`, case ignored; its id when it
// is of the kind.
double NamedElement(RValue* args, const char* name, int kind)
{
    // Argument 0 is resolved here even when the caller has already looked the layer up, so callers
    // pass the raw arguments rather than a layer.
    CLayer* layer = LayerArgs_Layer(CLayerManager::GetTargetRoomObj(), args, 0);
    // Both pointers are tested before the walk because strcasecmp has no defined behaviour on
    // null; unnamed elements are skipped in the loop for the same reason.
    if (!layer || !name) return -1;
    // The first element with a matching name settles the answer, whatever its kind. If a sprite
    // named "Sky" comes before a background named "sky", a search for the background gives -1 and
    // does not go on to the second one.
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink)
        if (e->m_pName && strcasecmp(e->m_pName, name) == 0) return e->m_type == kind ? e->m_id : -1;
    return -1;
}

// Has the same shape as the VXGet readers, so it can be passed as READ to the setter macros. The
// signed value keeps its bits: -1 becomes 0xFFFFFFFF.
uint32_t ReadColour(RValue* args, int n) { return uint32_t(VXGetInt32(args, n)); }

// Answers the exists built-ins: 1 when the layer of argument 0 holds the element id of argument 1
// and the kind matches, otherwise 0. An element that exists on a different layer counts as absent.
double ElementOnLayer(RValue* args, int kind)
{
    CLayer* layer = LayerArgs_Layer(CLayerManager::GetTargetRoomObj(), args, 0);
    // A missing layer gives a null element here, so the next line handles an unknown layer and an
    // unknown id in the same way.
    CLayerElementBase* e = layer ? CLayerManager::GetElementFromID(layer, VXGetInt32(args, 1)) : nullptr;
    return e && e->m_type == kind ? 1 : 0;
}

// Takes just a layer and finds the background that shares the layer's own name. For a layer called
// "Sky" it gives the id of the element called "Sky", in any letter case, provided that element is
// a background.
LAYER_BUILTIN(F_LayerBackgroundGetID)
{
    // The result is set before the argument check, so every early return below still leaves a
    // defined value for the script. The other built-ins here follow the same order.
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 1, "layer_background_get_id")) return;
    CLayer* layer = LayerArgs_Layer(CLayerManager::GetTargetRoomObj(), args, 0);
    // A layer without a name cannot be matched this way and leaves -1.
    if (layer && layer->m_pName) result = MakeReal(NamedElement(args, layer->m_pName, LAYER_ELEMENT_BACKGROUND));
}

// Unlike the background version, the name to look for comes from the script as argument 1.
LAYER_BUILTIN(F_LayerSpriteGetID)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 2, "layer_sprite_get_id")) return;
    result = MakeReal(NamedElement(args, VXGetString(args, 1), LAYER_ELEMENT_SPRITE));
}

LAYER_BUILTIN(F_LayerBackgroundExists)
{
    result = MakeReal(0);
    if (LayerArgs_Count(argc, 2, "layer_background_exists"))
        result = MakeReal(ElementOnLayer(args, LAYER_ELEMENT_BACKGROUND));
}

LAYER_BUILTIN(F_LayerSpriteExists)
{
    result = MakeReal(0);
    if (LayerArgs_Count(argc, 2, "layer_sprite_exists")) result = MakeReal(ElementOnLayer(args, LAYER_ELEMENT_SPRITE));
}

// Arguments are the layer and the sprite index. The result is what AddNewElement returns, or -1
// when the argument count is wrong or the layer is not found.
LAYER_BUILTIN(F_LayerBackgroundCreate)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 2, "layer_background_create")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    // An unknown layer raises an error here, whereas the get_id and exists built-ins answer it
    // quietly with their default.
    if (!layer) {
        VXError("layer_background_create() - could not find specified layer in current room");
        return;
    }
    const int sprite = VXGetInt32(args, 1);
    CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
    // The background's state lives in a separate CBackKV2 that the element points to. It has to be
    // attached before the writes below, and Background returns null for an element without one.
    e->m_pBackground = new CBackKV2;
    CBackKV2* b = e->m_pBackground;
    // The starting look: shown, unscaled, opaque and with a blend of all 32 bits set, which is -1
    // as a signed integer. Tiling, stretch and imageIndex are not assigned here.
    b->visible = true;
    b->index = sprite;
    b->xscale = b->yscale = 1.0f;
    b->blend = int32_t(0xFFFFFFFF);
    b->alpha = 1.0f;
    b->imageSpeed = 1.0f;
    // The element is filled in before it is handed over, so the room receives it with these values
    // in place. The last argument is true only when the target room is also the running room.
    result = MakeReal(CLayerManager::AddNewElement(room, layer, e, room == Layer_RunningRoom()));
}

// Arguments are layer, x, y and sprite index, in that order.
LAYER_BUILTIN(F_LayerSpriteCreate)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 4, "layer_sprite_create")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        VXError("layer_sprite_create() - could not find specified layer in current room\n");
        return;
    }
    const int sprite = VXGetInt32(args, 3);
    // Positions are held in single precision, so whole numbers above 16777216 may be rounded:
    // 16777217 is stored as 16777216.
    const float x = VXGetFloat(args, 1), y = VXGetFloat(args, 2);
    CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
    // Only the sprite and position are set here; scale, angle, blend, alpha and speed stay as
    // GetNewSpriteElement delivers them.
    e->m_spriteIndex = sprite;
    e->m_x = x;
    e->m_y = y;
    result = MakeReal(CLayerManager::AddNewElement(room, layer, e, room == Layer_RunningRoom()));
}

// Either destroy function removes an element of any kind.
void DestroyElement(RValue& result, int argc, RValue* args, const char* name)
{
    // The result is -1 whether or not something was removed, so a script cannot use it to tell
    // success from a missing id.
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 1, name)) return;
    // With no target room there is nothing to remove from, and the call ends without an error.
    if (SRoomLayers* room = CLayerManager::GetTargetRoomObj())
        CLayerManager::RemoveElement(room, VXGetInt32(args, 0), true, false);
}

// The two wrappers differ only in the name passed on for the argument count error.
LAYER_BUILTIN(F_LayerBackgroundDestroy) { DestroyElement(result, argc, args, "layer_background_destroy"); }
LAYER_BUILTIN(F_LayerSpriteDestroy) { DestroyElement(result, argc, args, "layer_sprite_destroy"); }

// Arguments are layer, x, y and sequence. It can fail in two ways beyond the argument count, an
// unknown layer or an unknown sequence, and each raises its own error and leaves -1.
LAYER_BUILTIN(F_LayerSequenceCreate)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 4, "layer_sequence_create")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        VXError("layer_sequence_create() - could not find specified layer in current room");
        return;
    }
    // Argument 3 is turned into an index by a hook. When the hook is not installed the index is
    // -1, which takes the same error path as a sequence that was not found. Index 0 is accepted,
    // since only negative values are refused.
    const int sequence = g_LayerHooks.sequenceOfArg ? g_LayerHooks.sequenceOfArg(args, 3) : -1;
    if (sequence < 0) {
        VXError("layer_sequence_create() - couldn't find specified sequence\n");
        return;
    }
    // The element is requested only after both checks have passed, so the error returns above have
    // nothing to give back.
    CLayerSequenceElement* e = CLayerManager::GetNewSequenceElement();
    e->m_x = float(VXGetReal(args, 1));
    e->m_y = float(VXGetReal(args, 2));
    e->m_sequenceIndex = sequence;
    // In the running room the element starts playing at once: its instance comes with it.
    result = MakeReal(CLayerManager::AddNewElement(room, layer, e, room == Layer_RunningRoom()));
}

// A sequence element's instance hears of its end first; the removal then takes an element of any
// kind, as the other destroy functions do.
LAYER_BUILTIN(F_LayerSequenceDestroy)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 1, "layer_sequence_destroy")) return;
    // An id of another kind gives null here, which skips the hook but not the removal below.
    auto* e = static_cast<CLayerSequenceElement*>(LayerArgs_Element(args, 0, LAYER_ELEMENT_SEQUENCE));
    // A negative m_instanceIndex means there is no instance to notify. The index is read from the
    // element, so this must run before the element is removed.
    if (e && e->m_instanceIndex >= 0 && g_LayerHooks.destroySequenceInstance)
        g_LayerHooks.destroySequenceInstance(e->m_instanceIndex);
    // This repeats the count check with the same argc, so it passes, and sets the result to -1
    // again.
    DestroyElement(result, argc, args, "layer_sequence_destroy");
}

// Like the other exists built-ins, it needs the layer as well as the element id.
LAYER_BUILTIN(F_LayerSequenceExists)
{
    result = MakeReal(0);
    if (LayerArgs_Count(argc, 2, "layer_sequence_exists"))
        result = MakeReal(ElementOnLayer(args, LAYER_ELEMENT_SEQUENCE));
}

// Setters: (element id, value), result -1 found or not. Getters: (element id), their default
// when the element is missing.
#define BACKGROUND_SET(FN, NAME, FIELD, READ)                         \
    LAYER_BUILTIN(FN)                                                 \
    {                                                                 \
        result = MakeReal(-1);                                        \
        if (!LayerArgs_Count(argc, 2, NAME)) return;                  \
        if (CBackKV2* b = Background(args)) b->FIELD = READ(args, 1); \
    }
// EXPR is pasted in where the pointer is called b, so each use must be written in terms of b.
// DEFAULT is also the result after a wrong argument count.
#define BACKGROUND_GET(FN, NAME, DEFAULT, EXPR)                      \
    LAYER_BUILTIN(FN)                                                \
    {                                                                \
        result = MakeReal(DEFAULT);                                  \
        if (!LayerArgs_Count(argc, 1, NAME)) return;                 \
        if (CBackKV2* b = Background(args)) result = MakeReal(EXPR); \
    }
// FIELD is pasted after s-> and READ is called as READ(args, 1), so any function taking the
// arguments and an index will fit. The value is converted only when the element is found.
#define SPRITE_SET(FN, NAME, FIELD, READ)                                    \
    LAYER_BUILTIN(FN)                                                        \
    {                                                                        \
        result = MakeReal(-1);                                               \
        if (!LayerArgs_Count(argc, 2, NAME)) return;                         \
        if (CLayerSpriteElement* s = Sprite(args)) s->FIELD = READ(args, 1); \
    }
// EXPR must use the name s. A default can equal a real value: a missing sprite reads as xscale 1
// and x 0, so these getters do not show whether the element exists.
#define SPRITE_GET(FN, NAME, DEFAULT, EXPR)                                 \
    LAYER_BUILTIN(FN)                                                       \
    {                                                                       \
        result = MakeReal(DEFAULT);                                         \
        if (!LayerArgs_Count(argc, 1, NAME)) return;                        \
        if (CLayerSpriteElement* s = Sprite(args)) result = MakeReal(EXPR); \
    }

// Two similar names reach different fields: layer_background_index writes imageIndex, while
// layer_background_sprite writes index, the field that layer_background_create fills from its
// sprite argument. The getters pair up the same way. Flags are read with VXGetBool and given back
// as 1 or 0.
BACKGROUND_SET(F_LayerBackgroundVisible, "layer_background_visible", visible, VXGetBool)
BACKGROUND_SET(F_LayerBackgroundHtiled, "layer_background_htiled", htiled, VXGetBool)
BACKGROUND_SET(F_LayerBackgroundVtiled, "layer_background_vtiled", vtiled, VXGetBool)
BACKGROUND_SET(F_LayerBackgroundStretch, "layer_background_stretch", stretch, VXGetBool)
BACKGROUND_SET(F_LayerBackgroundXscale, "layer_background_xscale", xscale, VXGetFloat)
BACKGROUND_SET(F_LayerBackgroundYscale, "layer_background_yscale", yscale, VXGetFloat)
BACKGROUND_SET(F_LayerBackgroundBlend, "layer_background_blend", blend, VXGetInt32)
BACKGROUND_SET(F_LayerBackgroundAlpha, "layer_background_alpha", alpha, VXGetFloat)
BACKGROUND_SET(F_LayerBackgroundIndex, "layer_background_index", imageIndex, VXGetFloat)
BACKGROUND_SET(F_LayerBackgroundSpeed, "layer_background_speed", imageSpeed, VXGetFloat)
// Registered as both layer_background_sprite and layer_background_change.
BACKGROUND_SET(F_LayerBackgroundSprite, "layer_background_sprite", index, VXGetInt32)

BACKGROUND_GET(F_LayerBackgroundGetVisible, "layer_background_get_visible", 1, b->visible ? 1 : 0)
BACKGROUND_GET(F_LayerBackgroundGetSprite, "layer_background_get_sprite", -1, b->index)
BACKGROUND_GET(F_LayerBackgroundGetHtiled, "layer_background_get_htiled", 0, b->htiled ? 1 : 0)
BACKGROUND_GET(F_LayerBackgroundGetVtiled, "layer_background_get_vtiled", 0, b->vtiled ? 1 : 0)
BACKGROUND_GET(F_LayerBackgroundGetXscale, "layer_background_get_xscale", 1, b->xscale)
BACKGROUND_GET(F_LayerBackgroundGetYscale, "layer_background_get_yscale", 1, b->yscale)
BACKGROUND_GET(F_LayerBackgroundGetStretch, "layer_background_get_stretch", 0, b->stretch ? 1 : 0)
BACKGROUND_GET(F_LayerBackgroundGetBlend, "layer_background_get_blend", 0, b->blend)
BACKGROUND_GET(F_LayerBackgroundGetAlpha, "layer_background_get_alpha", 0, b->alpha)
BACKGROUND_GET(F_LayerBackgroundGetIndex, "layer_background_get_index", -1, b->imageIndex)
BACKGROUND_GET(F_LayerBackgroundGetSpeed, "layer_background_get_speed", 0, b->imageSpeed)

SPRITE_SET(F_LayerSpriteChange, "layer_sprite_change", m_spriteIndex, VXGetInt32)
SPRITE_SET(F_LayerSpriteSpeed, "layer_sprite_speed", m_imageSpeed, VXGetFloat)
SPRITE_SET(F_LayerSpriteXScale, "layer_sprite_xscale", m_imageScaleX, VXGetFloat)
SPRITE_SET(F_LayerSpriteYScale, "layer_sprite_yscale", m_imageScaleY, VXGetFloat)
SPRITE_SET(F_LayerSpriteAngle, "layer_sprite_angle", m_imageAngle, VXGetFloat)
SPRITE_SET(F_LayerSpriteBlend, "layer_sprite_blend", m_imageBlend, ReadColour)
SPRITE_SET(F_LayerSpriteAlpha, "layer_sprite_alpha", m_imageAlpha, VXGetFloat)
SPRITE_SET(F_LayerSpriteX, "layer_sprite_x", m_x, VXGetFloat)
SPRITE_SET(F_LayerSpriteY, "layer_sprite_y", m_y, VXGetFloat)

SPRITE_GET(F_LayerSpriteGetSprite, "layer_sprite_get_sprite", -1, s->m_spriteIndex)
SPRITE_GET(F_LayerSpriteGetIndex, "layer_sprite_get_index", -1, s->m_imageIndex)
SPRITE_GET(F_LayerSpriteGetSpeed, "layer_sprite_get_speed", 0, s->m_imageSpeed)
SPRITE_GET(F_LayerSpriteGetXScale, "layer_sprite_get_xscale", 1, s->m_imageScaleX)
SPRITE_GET(F_LayerSpriteGetYScale, "layer_sprite_get_yscale", 1, s->m_imageScaleY)
SPRITE_GET(F_LayerSpriteGetAngle, "layer_sprite_get_angle", 0, s->m_imageAngle)
SPRITE_GET(F_LayerSpriteGetBlend, "layer_sprite_get_blend", 0, s->m_imageBlend)
SPRITE_GET(F_LayerSpriteGetAlpha, "layer_sprite_get_alpha", 0, s->m_imageAlpha)
SPRITE_GET(F_LayerSpriteGetX, "layer_sprite_get_x", 0, s->m_x)
SPRITE_GET(F_LayerSpriteGetY, "layer_sprite_get_y", 0, s->m_y)

// The frame of a sprite element. A sprite whose frames a sequence drives would also move the
// element's head onto the frame's key; sprites here carry no frame track, so the index is kept
// as given.
LAYER_BUILTIN(F_LayerSpriteIndex)
{
    // This setter is written out by hand and returns 0, where those made by SPRITE_SET return -1.
    result = MakeReal(0);
    if (!LayerArgs_Count(argc, 2, "layer_sprite_index")) return;
    // The index is stored as a float with no rounding or range check here, so 2.5 is kept as 2.5.
    if (CLayerSpriteElement* s = Sprite(args)) s->m_imageIndex = VXGetFloat(args, 1);
}

}  // namespace

// The number in each entry equals the count its function checks through LayerArgs_Count. When a
// built-in gains or loses an argument, both places have to change together.
void Layer_AddBackgroundBuiltins()
{
    Function_Add("layer_background_get_id", F_LayerBackgroundGetID, 1, true);
    Function_Add("layer_background_exists", F_LayerBackgroundExists, 2, true);
    Function_Add("layer_background_create", F_LayerBackgroundCreate, 2, true);
    Function_Add("layer_background_destroy", F_LayerBackgroundDestroy, 1, true);
    Function_Add("layer_background_visible", F_LayerBackgroundVisible, 2, true);
    Function_Add("layer_background_htiled", F_LayerBackgroundHtiled, 2, true);
    Function_Add("layer_background_vtiled", F_LayerBackgroundVtiled, 2, true);
    Function_Add("layer_background_xscale", F_LayerBackgroundXscale, 2, true);
    Function_Add("layer_background_yscale", F_LayerBackgroundYscale, 2, true);
    Function_Add("layer_background_stretch", F_LayerBackgroundStretch, 2, true);
    Function_Add("layer_background_blend", F_LayerBackgroundBlend, 2, true);
    Function_Add("layer_background_alpha", F_LayerBackgroundAlpha, 2, true);
    Function_Add("layer_background_index", F_LayerBackgroundIndex, 2, true);
    Function_Add("layer_background_speed", F_LayerBackgroundSpeed, 2, true);
    Function_Add("layer_background_sprite", F_LayerBackgroundSprite, 2, true);
    // A second script name for the same function. A wrong argument count in
    // layer_background_change is therefore reported under the name layer_background_sprite.
    Function_Add("layer_background_change", F_LayerBackgroundSprite, 2, true);
    Function_Add("layer_background_get_visible", F_LayerBackgroundGetVisible, 1, true);
    Function_Add("layer_background_get_sprite", F_LayerBackgroundGetSprite, 1, true);
    Function_Add("layer_background_get_htiled", F_LayerBackgroundGetHtiled, 1, true);
    Function_Add("layer_background_get_vtiled", F_LayerBackgroundGetVtiled, 1, true);
    Function_Add("layer_background_get_xscale", F_LayerBackgroundGetXscale, 1, true);
    Function_Add("layer_background_get_yscale", F_LayerBackgroundGetYscale, 1, true);
    Function_Add("layer_background_get_stretch", F_LayerBackgroundGetStretch, 1, true);
    Function_Add("layer_background_get_blend", F_LayerBackgroundGetBlend, 1, true);
    Function_Add("layer_background_get_alpha", F_LayerBackgroundGetAlpha, 1, true);
    Function_Add("layer_background_get_index", F_LayerBackgroundGetIndex, 1, true);
    Function_Add("layer_background_get_speed", F_LayerBackgroundGetSpeed, 1, true);
}

// Two spellings are easy to mix up in this family: layer_sprite_change sets which sprite is shown
// and layer_sprite_index sets its frame. They are read back by layer_sprite_get_sprite and
// layer_sprite_get_index.
void Layer_AddSpriteBuiltins()
{
    Function_Add("layer_sprite_get_id", F_LayerSpriteGetID, 2, true);
    Function_Add("layer_sprite_exists", F_LayerSpriteExists, 2, true);
    Function_Add("layer_sprite_create", F_LayerSpriteCreate, 4, true);
    Function_Add("layer_sprite_destroy", F_LayerSpriteDestroy, 1, true);
    Function_Add("layer_sprite_change", F_LayerSpriteChange, 2, true);
    Function_Add("layer_sprite_index", F_LayerSpriteIndex, 2, true);
    Function_Add("layer_sprite_speed", F_LayerSpriteSpeed, 2, true);
    Function_Add("layer_sprite_xscale", F_LayerSpriteXScale, 2, true);
    Function_Add("layer_sprite_yscale", F_LayerSpriteYScale, 2, true);
    Function_Add("layer_sprite_angle", F_LayerSpriteAngle, 2, true);
    Function_Add("layer_sprite_blend", F_LayerSpriteBlend, 2, true);
    Function_Add("layer_sprite_alpha", F_LayerSpriteAlpha, 2, true);
    Function_Add("layer_sprite_x", F_LayerSpriteX, 2, true);
    Function_Add("layer_sprite_y", F_LayerSpriteY, 2, true);
    Function_Add("layer_sprite_get_sprite", F_LayerSpriteGetSprite, 1, true);
    Function_Add("layer_sprite_get_index", F_LayerSpriteGetIndex, 1, true);
    Function_Add("layer_sprite_get_speed", F_LayerSpriteGetSpeed, 1, true);
    Function_Add("layer_sprite_get_xscale", F_LayerSpriteGetXScale, 1, true);
    Function_Add("layer_sprite_get_yscale", F_LayerSpriteGetYScale, 1, true);
    Function_Add("layer_sprite_get_angle", F_LayerSpriteGetAngle, 1, true);
    Function_Add("layer_sprite_get_blend", F_LayerSpriteGetBlend, 1, true);
    Function_Add("layer_sprite_get_alpha", F_LayerSpriteGetAlpha, 1, true);
    Function_Add("layer_sprite_get_x", F_LayerSpriteGetX, 1, true);
    Function_Add("layer_sprite_get_y", F_LayerSpriteGetY, 1, true);
}

// Registers the three functions defined here that make, remove and find sequence elements.
void Layer_AddSequenceBuiltins()
{
    Function_Add("layer_sequence_create", F_LayerSequenceCreate, 4, true);
    Function_Add("layer_sequence_destroy", F_LayerSequenceDestroy, 1, true);
    Function_Add("layer_sequence_exists", F_LayerSequenceExists, 2, true);
    // The rest of the family is registered from here, directly after these three, so a caller that
    // also called it separately would add those entries twice.
    Layer_AddSequenceElementBuiltins();
}
