// The layer built-ins: finding, making and removing layers, their depth, visibility, offsets,
// speeds, scripts and shader, the instances on them and their activation, and the queries across
// layers: the target room, the layers and elements of a room, names, depth changes, moving
// elements and the forced drawing depth.
#include <cstdio>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/layer/layer_builtins.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"

// Implements the script functions for layers and registers them by name. A typical call sets its
// failure result, checks the argument count, resolves the target room and then the layer or
// element in it, and leaves the real change to CLayerManager. The room may be the running one,
// with live instances, or a stored one that has only element records, and the instance functions
// treat the two differently. Changes that can remove layers or run destroy events are followed by
// a fresh lookup, since the records are pooled.
bool LayerArgs_Count(int argc, int want, const char* name)
{
    if (argc == want) return true;
    VXError("%s() - wrong number of arguments", name);
    return false;
}

// For built-ins whose message is a full sentence of their own. The text is passed as an argument
// to "%s", so a percent sign in it would not be read as a format.
bool LayerArgs_CountText(int argc, int want, const char* text)
{
    if (argc == want) return true;
    VXError("%s", text);
    return false;
}

CLayer* LayerArgs_Layer(SRoomLayers* room, RValue* args, int n)
{
    // A null room gives a null layer, so callers that need only the layer can skip a room check of
    // their own.
    return room ? CLayerManager::GetLayerFromArg(room, &args[n]) : nullptr;
}

CLayerElementBase* LayerArgs_Element(RValue* args, int n, int kind)
{
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) return nullptr;
    CLayerElementBase* e = CLayerManager::GetElementFromID(room, VXGetInt32(args, n));
    // An element of another type is treated just like a missing one, which lets callers cast the
    // result to the type they asked for.
    return e && e->m_type == kind ? e : nullptr;
}

void LayerArgs_RealArray(RValue& result, const double* values, int count)
{
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->Resize(count);
    for (int k = 0; k < count; ++k) a->m_pArray[k] = MakeReal(values[k]);
    // Overwrites result without releasing it, so it must not hold a string, array or object at
    // this point. The built-ins here put only a number in it beforehand.
    result = MakeUndefined();
    result.pRefArray = a;
    result.kind = VALUE_ARRAY;
}

namespace {

void Console(const char* text)
{
    // The console pointer may be null, in which case the message is dropped.
    if (dbg_csol) dbg_csol->Output("%s", text);
}

// The layer of argument 0 in the target room, for a built-in of `want` arguments.
CLayer* TargetLayer(int argc, RValue* args, int want, const char* name, SRoomLayers** roomOut = nullptr)
{
    // Null can mean a wrong count, already reported as an error, or a missing layer, not reported
    // at all. That is why callers test argc again before they print "not found". roomOut is
    // written only when the count is right.
    if (!LayerArgs_Count(argc, want, name)) return nullptr;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (roomOut) *roomOut = room;
    return LayerArgs_Layer(room, args, 0);
}

void Array(RValue& result, const std::vector<double>& values)
{
    LayerArgs_RealArray(result, values.data(), int(values.size()));
}

LAYER_BUILTIN(F_LayerGetId)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 1, "layer_get_id")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    const char* name = VXGetString(args, 0);
    // With no room or no name the lookup is skipped and the -1 set above stands.
    if (CLayer* layer = room && name ? CLayerManager::GetLayerFromName(room, name) : nullptr)
        result = MakeReal(layer->m_id);
}

LAYER_BUILTIN(F_LayerGetIdAtDepth)
{
    result = MakeReal(-1);
    if (!LayerArgs_CountText(argc, 1, "layer_get_id_at_depth() - takes a single argument")) return;
    const int depth = VXGetInt32(args, 0);
    std::vector<double> ids;
    if (SRoomLayers* room = CLayerManager::GetTargetRoomObj())
        for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
            if (l->m_depth == depth && !l->m_dynamic) ids.push_back(l->m_id);
    // No match gives an array holding -1 rather than an empty one, so a script can read the first
    // entry either way.
    if (ids.empty()) ids.push_back(-1);
    Array(result, ids);
}

LAYER_BUILTIN(F_LayerGetDepth)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 1, "layer_get_depth")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (CLayer* layer = LayerArgs_Layer(room, args, 0)) result = MakeReal(layer->m_depth);
    else Console("layer_get_depth() - layer not found in current room\n");
}

LAYER_BUILTIN(F_LayerCreate)
{
    result = MakeReal(-1);
    if (argc < 1) {
        VXError("layer_create() - must have at least 1 argument");
        return;
    }
    const int depth = VXGetInt32(args, 0);
    // The name is optional, although the function is registered with two arguments.
    const char* name = argc > 1 ? VXGetString(args, 1) : nullptr;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) {
        // Made for no room: nothing can ever find it, so only its id is taken.
        result = MakeReal(CLayerManager::NewLayerID());
        return;
    }
    CLayer* layer = CLayerManager::AddLayer(room, depth, name);
    // The generated name contains the layer's id, which exists only after AddLayer, so the layer
    // is added unnamed and renamed afterwards.
    if (!name) {
        // Exactly large enough: "_layer_" takes 7 characters, a 32-bit id at most 8 hex digits,
        // and the terminator 1. Id 26 gives "_layer_1a".
        char generated[16];
        std::snprintf(generated, sizeof generated, "%s_%x", "_layer", unsigned(layer->m_id));
        CLayerManager::RenameLayer(layer, generated);
    }
    result = MakeReal(layer->m_id);
}

LAYER_BUILTIN(F_LayerDestroy)
{
    result = MakeReal(-1);
    SRoomLayers* room = nullptr;
    CLayer* layer = TargetLayer(argc, args, 1, "layer_destroy", &room);
    if (!layer) {
        // Printed only when the count was right; otherwise the error has been raised already.
        if (argc == 1) Console("layer_destroy() - layer not found in current room\n");
        return;
    }
    CLayerManager::RemoveLayer(room, layer->m_id);
}

LAYER_BUILTIN(F_LayerDestroyInstances)
{
    result = MakeReal(-1);
    if (!LayerArgs_CountText(argc, 1, "layer_destroy_instances() - takes one argument")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) return;
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        Console("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    // Destroy events may change the layer: the ids are taken first and each looked up again.
    std::vector<int> ids;
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink)
        if (e->m_type == LAYER_ELEMENT_INSTANCE) ids.push_back(e->m_id);
    for (int id : ids) {
        CLayer* owner = nullptr;
        CLayerElementBase* e = CLayerManager::GetElementFromID(room, id, &owner);
        // An element that a destroy event moved to another layer is found with a different owner
        // and is spared. The owner is compared by address only, so layer is not read again after
        // the ids are gathered.
        if (e && owner == layer) CLayerManager::RemoveElement(room, layer, e, true);
    }
}

// Puts an instance on a layer and takes it off its former one. In the running room this works on
// the live instance; in any other room it works on stored elements that carry just an instance id.
LAYER_BUILTIN(F_LayerAddInstance)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 2, "layer_add_instance")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        VXError("layer_add_instance() - could not find specified layer in current room");
        return;
    }
    const int id = VXGetInt32(args, 1);
    if (room == Layer_RunningRoom()) {
        CInstance* inst = id >= 0 ? CInstance::Find(id) : nullptr;
        // An instance already flagged as destroyed is refused like an unknown one, so it cannot
        // get back onto a layer.
        if (!inst || (inst->i_flags & INSTF_DESTROYED)) {
            VXError("layer_add_instance() - could not find specified instance");
            return;
        }
        // Kept by value because the removal below may give the layer's record back to the pool,
        // after which layer must not be read.
        const int layerId = layer->m_id;
        if (inst->i_flags & INSTF_ON_LAYER) {
            if (CLayer* from = CLayerManager::GetLayerFromID(room, inst->i_layerid)) {
                CLayerManager::RemoveInstanceFromLayer(room, from, inst);
            } else {
                // The layer named by the instance is not in this room, so there is no element to
                // remove. The flag and id are cleared by hand so that the instance starts as one
                // on no layer.
                inst->i_flags &= ~INSTF_ON_LAYER;
                inst->i_layerid = -1;
            }
        }
        // Taking the instance off a dynamic layer it was alone on removes that layer: then the
        // instance goes back where AddInstance puts one of its depth, never onto the removed layer.
        if (CLayer* target = CLayerManager::GetLayerFromID(room, layerId))
            CLayerManager::AddInstanceToLayer(room, target, inst);
        else CLayerManager::AddInstance(room, inst);
        return;
    }
    if (CLayerInstanceElement** found = room->m_InstanceElementLookup.Find(id))
        if ((*found)->m_layer) CLayerManager::RemoveStorageInstanceFromLayer(room, (*found)->m_layer, id);
    // The same removal may have taken a lone dynamic layer: the element goes on no removed layer.
    CLayer* target = CLayerManager::GetLayerFromArg(room, &args[0]);
    if (!target) return;
    CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
    e->m_instanceID = id;
    // Takes the next number of the manager's shared counter; the element id is separate from the
    // instance id stored above.
    e->m_id = CLayerManager::m_CurrentElementID++;
    CLayerManager::AddElementToLayer(room, target, e, false);
}

// Answers 1 for a match and -1 otherwise, never 0, so a script must compare the result with 1 or
// test its sign.
LAYER_BUILTIN(F_LayerHasInstance)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 2, "layer_has_instance")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        Console("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    const int value = VXGetInt32(args, 1);
    // One argument serves two meanings, split by range: 100000 and above is looked up as an
    // instance id, 99999 and below is compared with object indices.
    if (value > 99999) {
        CInstance* inst = CInstance::Find(value);
        if (!inst) {
            Console("layer_has_instance() - could not find specified instance\n");
            return;
        }
        // The flag is tested along with the id, as i_layerid counts only while the instance is
        // marked as being on a layer.
        if ((inst->i_flags & INSTF_ON_LAYER) && inst->i_layerid == layer->m_id) result = MakeReal(1);
        return;
    }
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink) {
        if (e->m_type != LAYER_ELEMENT_INSTANCE) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
        // Elements with no live instance are passed over, so the search by object can match only
        // where instances exist.
        if (!inst) continue;
        // Children count as well: asking for a parent object finds an instance of an object that
        // descends from it.
        if (inst->i_objindex == value || (inst->i_object && inst->i_object->IsDecendentOf(value))) {
            result = MakeReal(1);
            return;
        }
    }
}

LAYER_BUILTIN(F_LayerSetVisible)
{
    result = MakeReal(-1);
    CLayer* layer = TargetLayer(argc, args, 2, "layer_set_visible");
    // Result stays -1 on success too; it carries no information for this setter.
    if (layer) layer->m_visible = VXGetBool(args, 1);
    else if (argc == 2) Console("layer_set_visible() - could not find specified layer in current room\n");
}

LAYER_BUILTIN(F_LayerGetVisible)
{
    result = MakeReal(0);
    CLayer* layer = TargetLayer(argc, args, 1, "layer_get_visible");
    if (layer) result = MakeReal(layer->m_visible ? 1 : 0);
    else if (argc == 1) Console("layer_get_visible() - could not find specified layer in current room\n");
}

LAYER_BUILTIN(F_LayerExists)
{
    result = MakeReal(0);
    // A missing layer is a normal answer here, so nothing is printed for it.
    if (TargetLayer(argc, args, 1, "layer_exists")) result = MakeReal(1);
}

// The float fields a setter writes and a getter reads, by script name.
float* FloatField(CLayer* layer, char which)
{
    // Returns the address inside the layer, so a single helper serves both writing and reading.
    // Any letter other than x, y or h selects the vertical speed, so a new field needs its own
    // case.
    switch (which) {
    case 'x':
        return &layer->m_xoffset;
    case 'y':
        return &layer->m_yoffset;
    case 'h':
        return &layer->m_hspeed;
    default:
        return &layer->m_vspeed;
    }
}

void SetFloat(RValue& result, int argc, RValue* args, const char* name, char which)
{
    result = MakeReal(-1);
    // The value is read only once the layer is found. A missing layer changes nothing and prints
    // nothing.
    if (CLayer* layer = TargetLayer(argc, args, 2, name)) *FloatField(layer, which) = VXGetFloat(args, 1);
}

void GetFloat(RValue& result, int argc, RValue* args, const char* name, char which)
{
    // A missing layer reads as 0, the same as a layer that is not offset or not moving.
    result = MakeReal(0);
    if (CLayer* layer = TargetLayer(argc, args, 1, name)) result = MakeReal(*FloatField(layer, which));
}

LAYER_BUILTIN(F_LayerX) { SetFloat(result, argc, args, "layer_x", 'x'); }
LAYER_BUILTIN(F_LayerY) { SetFloat(result, argc, args, "layer_y", 'y'); }
LAYER_BUILTIN(F_LayerHspeed) { SetFloat(result, argc, args, "layer_hspeed", 'h'); }
LAYER_BUILTIN(F_LayerVspeed) { SetFloat(result, argc, args, "layer_vspeed", 'v'); }
LAYER_BUILTIN(F_LayerGetX) { GetFloat(result, argc, args, "layer_get_x", 'x'); }
LAYER_BUILTIN(F_LayerGetY) { GetFloat(result, argc, args, "layer_get_y", 'y'); }
LAYER_BUILTIN(F_LayerGetHspeed) { GetFloat(result, argc, args, "layer_get_hspeed", 'h'); }
LAYER_BUILTIN(F_LayerGetVspeed) { GetFloat(result, argc, args, "layer_get_vspeed", 'v'); }

// Stores the script first and then decides whether the shared script instance is needed. That
// instance is made at most once, by the first script that needs it, and then serves later ones.
void SetScript(RValue& result, int argc, RValue* args, const char* name, bool begin)
{
    result = MakeReal(-1);
    CLayer* layer = TargetLayer(argc, args, 2, name);
    if (!layer) return;
    if (begin) layer->SetBeginScript(&args[1]);
    else layer->SetEndScript(&args[1]);
    // The decision uses the value as the layer stored it, not the raw argument, because the setter
    // may store it in another form.
    const RValue& stored = begin ? layer->m_beginScript : layer->m_endScript;
    const int kind = KIND_RValue(&stored);
    const bool number = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
    const bool callable = kind == VALUE_OBJECT;
    // A negative number means no script: storing -1 ends here, while 12 or a method value goes on
    // to the instance.
    if (number && VXGetInt32(const_cast<RValue*>(&stored), 0) < 0) return;
    if ((number || callable) && !CLayerManager::m_pScriptInstance && g_LayerHooks.makeScriptInstance)
        CLayerManager::m_pScriptInstance = g_LayerHooks.makeScriptInstance();
}

void GetScript(RValue& result, int argc, RValue* args, const char* name, bool begin)
{
    result = MakeReal(-1);
    CLayer* layer = TargetLayer(argc, args, 1, name);
    // A copy is handed out, so releasing the script's value does not disturb the one the layer
    // keeps.
    if (layer) COPY_RValue(&result, begin ? &layer->m_beginScript : &layer->m_endScript);
}

LAYER_BUILTIN(F_LayerScriptBegin) { SetScript(result, argc, args, "layer_script_begin", true); }
LAYER_BUILTIN(F_LayerScriptEnd) { SetScript(result, argc, args, "layer_script_end", false); }
LAYER_BUILTIN(F_LayerGetScriptBegin) { GetScript(result, argc, args, "layer_get_script_begin", true); }
LAYER_BUILTIN(F_LayerGetScriptEnd) { GetScript(result, argc, args, "layer_get_script_end", false); }

LAYER_BUILTIN(F_LayerShader)
{
    result = MakeReal(-1);
    // Stored as given, without looking the shader up; -1 is the value of a layer that has none
    // set.
    if (CLayer* layer = TargetLayer(argc, args, 2, "layer_shader")) layer->m_shaderID = VXGetInt32(args, 1);
}

LAYER_BUILTIN(F_LayerGetShader)
{
    result = MakeReal(-1);
    if (CLayer* layer = TargetLayer(argc, args, 1, "layer_get_shader")) result = MakeReal(layer->m_shaderID);
}

// The instance of an instance element, when it has one.
CInstance* InstanceOf(CLayerElementBase* e)
{
    return e->m_type == LAYER_ELEMENT_INSTANCE ? static_cast<CLayerInstanceElement*>(e)->m_pInstance : nullptr;
}

LAYER_BUILTIN(F_LayerActivate)
{
    result = MakeReal(0);
    CLayer* layer = TargetLayer(argc, args, 1, "instance_activate_layer");
    if (!layer) return;
    // The deactivated instances stand at the tail: the walk stops at the first active one.
    for (CLayerElementBase* e = layer->m_pLastElement; e; e = e->m_blink) {
        CInstance* inst = InstanceOf(e);
        // Elements that are not instances may stand anywhere in the list, so they are stepped over
        // and do not end the walk.
        if (!inst) continue;
        if (!(inst->i_flags & INSTF_DEACTIVATED)) break;
        inst->SetDeactivated(false);
        // Queued as well as flagged, and once at most. The loop itself relinks no elements, so
        // following m_blink stays valid.
        g_InstanceActivateDeactive.AppendOnce(inst);
    }
}

// The mirror of activation: it walks from the head, where the active instances stand, and stops at
// the first one already deactivated. Both rely on active instances coming before deactivated ones,
// so code that adds or moves elements must keep that order.
LAYER_BUILTIN(F_LayerDeactivate)
{
    result = MakeReal(0);
    CLayer* layer = TargetLayer(argc, args, 1, "instance_deactivate_layer");
    if (!layer) return;
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink) {
        CInstance* inst = InstanceOf(e);
        if (!inst) continue;
        if (inst->i_flags & INSTF_DEACTIVATED) break;
        inst->SetDeactivated(true);
        g_InstanceActivateDeactive.AppendOnce(inst);
    }
}

// ---- target room, queries and the forced depth ----

void F_LayerSetTargetRoom(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    // A call without arguments leaves the target as it was and raises no error.
    if (argc >= 1) CLayerManager::m_nTargetRoom = VXGetInt32(args, 0);
}

LAYER_BUILTIN(F_LayerGetTargetRoom)
{
    (void)argc, (void)args;
    result = MakeReal(CLayerManager::m_nTargetRoom);
}

// Puts back -1, the value for no explicitly chosen room.
void F_LayerResetTargetRoom(RValue&, CInstance*, CInstance*, int, RValue*) { CLayerManager::m_nTargetRoom = -1; }

LAYER_BUILTIN(F_LayerGetAll)
{
    result = MakeReal(-1);
    if (!LayerArgs_CountText(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
    (void)args;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    // No room leaves the number -1, whereas a room with no ordinary layers gives an empty array,
    // so a script should check the type first.
    if (!room) return;
    std::vector<double> ids;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
        if (!l->m_dynamic) ids.push_back(l->m_id);
    Array(result, ids);
}

LAYER_BUILTIN(F_LayerGetAllElements)
{
    result = MakeReal(-1);
    if (!LayerArgs_CountText(argc, 1, "layer_get_all_elements() - takes one argument")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) return;
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        Console("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<double> ids;
    // Lists element ids of all types, in the layer's own order. For instances these are not the
    // instance ids.
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink) ids.push_back(e->m_id);
    Array(result, ids);
}

LAYER_BUILTIN(F_LayerGetName)
{
    result = MakeReal(-1);
    if (!LayerArgs_CountText(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) return;
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        Console("layer_get_name() - can't find specified layer\n");
        return;
    }
    // An unnamed layer gives an empty string, which keeps it apart from the number -1 of a missing
    // one.
    VXCreateString(&result, layer->m_pName ? layer->m_pName : "");
}

LAYER_BUILTIN(F_LayerDepth)
{
    result = MakeReal(-1);
    if (!LayerArgs_CountText(argc, 2, "layer_depth() - wrong number of parameters")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) return;
    CLayer* layer = LayerArgs_Layer(room, args, 0);
    if (!layer) {
        Console("layer_depth() - can't find specified layer\n");
        return;
    }
    const int depth = VXGetInt32(args, 1);
    // Setting the same depth again stops here, so the layer keeps its place in the list and no
    // instance is queued.
    if (depth == layer->m_depth) return;
    CLayerManager::ChangeLayerDepth(room, layer, depth, false);
    // Each live instance carries a depth of its own, which must follow the layer's. They are
    // queued too, so that whatever is ordered by instance depth can catch up.
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink)
        if (CInstance* inst = InstanceOf(e)) {
            inst->i_depth = float(depth);
            g_InstanceChangeDepth.AppendOnce(inst);
        }
}

// The element of argument 0 for the two element queries, with their messages.
CLayerElementBase* QueriedElement(int argc, RValue* args, const char* name)
{
    // The longest message is 23 characters of name plus 29 of text, 52 in all, so 96 leaves room.
    // A longer name would be cut by snprintf, not overrun.
    char text[96];
    std::snprintf(text, sizeof text, "%s() - takes a single parameter", name);
    if (!LayerArgs_CountText(argc, 1, text)) return nullptr;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) {
        if (dbg_csol) dbg_csol->Output("%s() - room is invalid\n", name);
        return nullptr;
    }
    CLayerElementBase* e = CLayerManager::GetElementFromID(room, VXGetInt32(args, 0));
    if (!e && dbg_csol) dbg_csol->Output("%s() - can't find specified element\n", name);
    return e;
}

LAYER_BUILTIN(F_LayerGetElementLayer)
{
    result = MakeReal(-1);
    CLayerElementBase* e = QueriedElement(argc, args, "layer_get_element_layer");
    if (!e) return;
    // An element can be found while belonging to no layer; that case has its own message and still
    // answers -1.
    if (e->m_layer) result = MakeReal(e->m_layer->m_id);
    else Console("layer_get_element_layer() - element is not on a valid layer\n");
}

LAYER_BUILTIN(F_LayerGetElementType)
{
    result = MakeReal(-1);
    // Gives the LAYER_ELEMENT_ number, for example 2 for an instance or 5 for a tilemap, so those
    // values are visible to scripts and must stay fixed.
    if (CLayerElementBase* e = QueriedElement(argc, args, "layer_get_element_type")) result = MakeReal(e->m_type);
}

LAYER_BUILTIN(F_LayerElementMove)
{
    result = MakeReal(-1);
    if (!LayerArgs_CountText(argc, 2, "layer_element_move() - takes two parameters")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    if (!room) {
        Console("layer_element_move() - room is invalid\n");
        return;
    }
    CLayerElementBase* e = CLayerManager::GetElementFromID(room, VXGetInt32(args, 0));
    if (!e) {
        Console("layer_element_move() - can't find specified element\n");
        return;
    }
    // The target is taken by id only, unlike most functions here, which resolve their layer
    // through GetLayerFromArg. Both lookups finish before anything moves, so a failure leaves the
    // element in place.
    CLayer* target = CLayerManager::GetLayerFromID(room, VXGetInt32(args, 1));
    if (!target) {
        Console("layer_element_move() - can't find target layer\n");
        return;
    }
    CLayerManager::MoveElement(room, e, target);
}

void F_LayerForceDrawDepth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!LayerArgs_CountText(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
    // The depth below is stored even when forcing is switched off, so the getter reports the last
    // value given in either state.
    CLayerManager::m_ForceDepth = VXGetBool(args, 0);
    float depth = float(VXGetInt32(args, 1));
    // Held to the range -16000 to 16000: 20000 becomes 16000 and -20000 becomes -16000. The
    // argument was read as an integer, so any fraction is already gone.
    CLayerManager::m_ForcedDepth = depth < -16000.0f ? -16000.0f : depth > 16000.0f ? 16000.0f : depth;
}

LAYER_BUILTIN(F_LayerIsDrawDepthForced)
{
    (void)argc, (void)args;
    result = MakeReal(CLayerManager::m_ForceDepth ? 1 : 0);
}

LAYER_BUILTIN(F_LayerGetForcedDepth)
{
    (void)argc, (void)args;
    result = MakeReal(CLayerManager::m_ForcedDepth);
}

}  // namespace

// The handlers are local to this unit, so registration is the only way to reach them. The number
// is the argument count given to the function table; the handlers check argc again themselves, and
// layer_create accepts one argument despite its 2.
void Layer_AddLayerBuiltins()
{
    Function_Add("layer_get_id", F_LayerGetId, 1, true);
    Function_Add("layer_get_id_at_depth", F_LayerGetIdAtDepth, 1, true);
    Function_Add("layer_get_depth", F_LayerGetDepth, 1, true);
    Function_Add("layer_create", F_LayerCreate, 2, true);
    Function_Add("layer_destroy", F_LayerDestroy, 1, true);
    Function_Add("layer_destroy_instances", F_LayerDestroyInstances, 1, true);
    Function_Add("layer_add_instance", F_LayerAddInstance, 2, true);
    Function_Add("layer_has_instance", F_LayerHasInstance, 2, true);
    Function_Add("layer_set_visible", F_LayerSetVisible, 2, true);
    Function_Add("layer_get_visible", F_LayerGetVisible, 1, true);
    Function_Add("layer_exists", F_LayerExists, 1, true);
    Function_Add("layer_x", F_LayerX, 2, true);
    Function_Add("layer_y", F_LayerY, 2, true);
    Function_Add("layer_get_x", F_LayerGetX, 1, true);
    Function_Add("layer_get_y", F_LayerGetY, 1, true);
    Function_Add("layer_hspeed", F_LayerHspeed, 2, true);
    Function_Add("layer_vspeed", F_LayerVspeed, 2, true);
    Function_Add("layer_get_hspeed", F_LayerGetHspeed, 1, true);
    Function_Add("layer_get_vspeed", F_LayerGetVspeed, 1, true);
    Function_Add("layer_script_begin", F_LayerScriptBegin, 2, true);
    Function_Add("layer_script_end", F_LayerScriptEnd, 2, true);
    Function_Add("layer_shader", F_LayerShader, 2, true);
    Function_Add("layer_get_script_begin", F_LayerGetScriptBegin, 1, true);
    Function_Add("layer_get_script_end", F_LayerGetScriptEnd, 1, true);
    Function_Add("layer_get_shader", F_LayerGetShader, 1, true);

    Function_Add("layer_set_target_room", F_LayerSetTargetRoom, 1, true);
    Function_Add("layer_get_target_room", F_LayerGetTargetRoom, 0, true);
    Function_Add("layer_reset_target_room", F_LayerResetTargetRoom, 0, true);
    Function_Add("layer_get_all", F_LayerGetAll, 0, true);
    Function_Add("layer_get_all_elements", F_LayerGetAllElements, 1, true);
    Function_Add("layer_get_name", F_LayerGetName, 1, true);
    Function_Add("layer_depth", F_LayerDepth, 2, true);
    Function_Add("layer_get_element_layer", F_LayerGetElementLayer, 1, true);
    Function_Add("layer_get_element_type", F_LayerGetElementType, 1, true);
    Function_Add("layer_element_move", F_LayerElementMove, 2, true);
    Function_Add("layer_force_draw_depth", F_LayerForceDrawDepth, 2, true);
    Function_Add("layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0, true);
    Function_Add("layer_get_forced_depth", F_LayerGetForcedDepth, 0, true);
}

// Registered apart from the others because these two carry instance_ names and can be added
// independently. Their handlers still find the layer through the target room like the rest.
void Layer_AddActivationBuiltins()
{
    Function_Add("instance_activate_layer", F_LayerActivate, 1, true);
    Function_Add("instance_deactivate_layer", F_LayerDeactivate, 1, true);
}
