// Creating, changing and destroying instances. Destruction happens once: the being-destroyed bit
// makes a destroy from inside the instance's own destroy or clean-up event harmless.
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/instance/active_walk.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"

namespace {

// The common end of the creation commands: takes what the room's AddInstance returned, null
// included, and runs the creation events on it.
CInstance* Finish(CInstance* inst, void* sequenceInstance)
{
    if (!inst) return nullptr;
    // The owner is recorded before the events, so that code in them already finds the instance
    // tied to its sequence.
    if (sequenceInstance) {
        inst->i_flags |= INSTF_SEQUENCE_MADE | INSTF_IN_SEQUENCE;
        inst->i_sequenceowner = static_cast<VXObjectBase*>(sequenceInstance);
        DeterminePotentialRoot(inst, inst->i_sequenceowner);
    }
    Perform_Event(inst, inst, ev_pre_create, 0);
    Perform_Event(inst, inst, ev_create, 0);
    // Set after both events, so their code runs before this step has marked the instance as
    // created.
    inst->i_flags |= INSTF_CREATED;
    return inst;
}

// Without a current room creation fails silently; an unknown object raises an error. Callers rely
// on it before they use Run_Room.
bool CanCreate(int object)
{
    if (!Run_Room) return false;
    if (!Object_Exists(object)) {
        VXError("Creating instance for non-existing object: %d", object);
        return false;
    }
    return true;
}

// Gives the first layer in the room's list with exactly this name, case included. Unnamed layers
// are passed over and a null name matches none. Run_Room is used unchecked, so the caller tests it
// first.
CLayer* LayerNamed(const char* name)
{
    for (CLayer* l = Run_Room->m_pFirstLayer; l; l = l->m_pNext)
        if (l->m_pName && name && std::strcmp(l->m_pName, name) == 0) return l;
    return nullptr;
}

// An instance sits in one of the two cached lists according to its deactivated bit, so just that
// list is marked for rebuilding.
void MarkDestroyedLists(CInstance* inst)
{
    if (inst->i_flags & INSTF_DEACTIVATED) g_DeactiveListDirty = true;
    else g_ActiveListDirty = true;
}

// What every destruction does once the instance is known to be a live game instance.
void DestroyWithEvents(CInstance* inst)
{
    // Must precede the events: a destroy of the same instance from inside them sees the bit and
    // returns, where it would otherwise recurse and count the instance twice.
    inst->i_flags |= INSTF_BEING_DESTROYED;
    Perform_Event(inst, inst, ev_destroy, 0);
    Perform_Event(inst, inst, ev_cleanup, 0);
    inst->i_flags |= INSTF_DESTROYED;
    Instance_NoteLife();
    ++CInstance::ms_markedCount;
    // The deactivated bit is read after the events, so a change they made to it is taken into
    // account.
    MarkDestroyedLists(inst);
}

}  // namespace

CInstance* Command_Create(int object, float x, float y)
{
    if (!CanCreate(object)) return nullptr;
    return Finish(Run_Room->AddInstance(x, y, object), nullptr);
}

CInstance* Command_Create_Depth(int object, float x, float y, int depth, void* sequenceInstance)
{
    if (!CanCreate(object)) return nullptr;
    return Finish(Run_Room->AddInstance(x, y, depth, object), sequenceInstance);
}

CInstance* Command_Create_Layer(int object, float x, float y, int layerId, void* sequenceInstance)
{
    if (!Run_Room) return nullptr;
    // The layer is looked up before the object is checked, so with both wrong the layer is the one
    // reported. By id that is a console line; by name, in the overload below, it is an error.
    CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, layerId);
    if (!layer) {
        if (dbg_csol) dbg_csol->Output("Specified layer does not exist\n");
        return nullptr;
    }
    if (!CanCreate(object)) return nullptr;
    return Finish(Run_Room->AddInstance(x, y, layer, object), sequenceInstance);
}

CInstance* Command_Create_Layer(int object, float x, float y, const char* layerName, void* sequenceInstance)
{
    if (!Run_Room) return nullptr;
    CLayer* layer = LayerNamed(layerName);
    if (!layer) {
        VXError("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
        return nullptr;
    }
    if (!CanCreate(object)) return nullptr;
    return Finish(Run_Room->AddInstance(x, y, layer, object), sequenceInstance);
}

void Command_Destroy(CInstance* inst)
{
    if (!IsGameInstance(inst)) {
        VXError("not an instance");
        return;
    }
    if (inst->i_flags & INSTF_BEING_DESTROYED) return;
    DestroyWithEvents(inst);
}

void Command_DestroyAt(float x, float y)
{
    if (!Run_Room) return;
    for (CInstance* inst = Run_Room->m_Active.head; inst;) {
        // The successor is read before any event runs, so the walk doesn't depend on what the
        // events do to inst's own links.
        CInstance* next = inst->i_activenext;
        if (inst->Collision_Point(x, y, true)) {
            if (!IsGameInstance(inst)) VXError("not an instance");
            else if (!(inst->i_flags & INSTF_BEING_DESTROYED)) DestroyWithEvents(inst);
        }
        inst = next;
    }
}

void Command_Change(CInstance* inst, int object, bool runEvents)
{
    if (!Object_Exists(object)) {
        VXError("Asking to change into non-existing object: %d", object);
        return;
    }
    // A struct has no object index to compare: it is refused before anything of it is read.
    if (!IsGameInstance(inst)) {
        VXError("not an instance");
        return;
    }
    // Changing to the object it already has does nothing, not even with runEvents set.
    if (inst->i_objindex == object) return;
    // The order matters: destroy and clean-up run while the instance still has its old object,
    // pre-create and create once it has the new one. An instance already being destroyed isn't
    // sent the first pair again.
    if (runEvents && !(inst->i_flags & INSTF_BEING_DESTROYED)) {
        Perform_Event(inst, inst, ev_destroy, 0);
        Perform_Event(inst, inst, ev_cleanup, 0);
    }
    inst->ChangeObjectIndex(object);
    if (runEvents) {
        Perform_Event(inst, inst, ev_pre_create, 0);
        Perform_Event(inst, inst, ev_create, 0);
    }
}

void Command_ChangeAt(int object, bool runEvents, float x, float y)
{
    if (!Run_Room) return;
    // Checked once ahead of the walk, so a bad object gives one error, whether or not an instance
    // is at the point, instead of one for each instance hit.
    if (!Object_Exists(object)) {
        VXError("Asking to change into non-existing object: %d", object);
        return;
    }
    for (CInstance* inst = Run_Room->m_Active.head; inst;) {
        CInstance* next = inst->i_activenext;
        if (inst->Collision_Point(x, y, true)) Command_Change(inst, object, runEvents);
        inst = next;
    }
}

// Destruction without events runs only the clean-up event and leaves the lists alone.
void Game_DestroyQuietly(CInstance* inst)
{
    Perform_Event(inst, inst, ev_cleanup, 0);
    inst->i_flags |= INSTF_DESTROYED;
    Instance_NoteLife();
    ++CInstance::ms_markedCount;
    // The cached lists must not keep it: it is freed once the room removes it.
    MarkDestroyedLists(inst);
}

CInstance* Game_Copy(CInstance* self, bool runEvents)
{
    if (!Run_Room) return nullptr;
    if (!IsGameInstance(self)) {
        VXError("not an instance");
        return nullptr;
    }
    // Raised before use, so the copy gets a fresh number: with room_maxid at 100010 the copy is
    // 100011 and the counter stays there.
    const int id = ++room_maxid;
    CInstance* copy = CInstance::Alloc(self->i_x, self->i_y, id, self->i_objindex, true);
    copy->Assign(self, true);
    // Written again after Assign, so the copy ends up with its own id whatever Assign did to the
    // field. It has to be right before the room takes the copy in.
    copy->i_id = id;
    // The flags come from self, but self's entry in the collision tree is self's: with the bit
    // and the same box, the copy would never be inserted.
    copy->i_flags &= ~(INSTF_ON_LAYER | INSTF_IN_TREE);
    Run_Room->AddInstance(copy);
    // Without events the created bit isn't touched here, and the copy keeps what it took over from
    // self.
    if (runEvents) {
        Perform_Event(copy, copy, ev_pre_create, 0);
        Perform_Event(copy, copy, ev_create, 0);
        copy->i_flags |= INSTF_CREATED;
    }
    return copy;
}
