// Counting and finding instances, and the built-ins of creation, change and destruction.
#include "runner/core/conversions.h"
#include "runner/core/value.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/with_obj_iterator.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/functions/game_functions.h"
#include "runner/run/rooms/room.h"

// Defined in game_instances.cpp and declared here rather than in a header, so a changed signature
// has to be repeated by hand.
void Game_DestroyQuietly(CInstance* inst);
CInstance* Game_Copy(CInstance* self, bool runEvents);

namespace {

// Self and other may be structs (with, methods): only a game instance is ever live.
bool LiveGameInstance(const CInstance* inst) { return IsGameInstance(inst) && inst->IsActive(); }

// Narrows what the iterator yields to an instance, giving null for null and for objects of other
// kinds.
CInstance* LookupInstance(VXObjectBase* obj)
{
    return obj && obj->m_objectKind == OBJKIND_INSTANCE ? static_cast<CInstance*>(obj) : nullptr;
}

// Squared distances in single precision; better(d, best) decides which end wins.
template <typename Better>
CInstance* Extreme(int target, float x, float y, float start, Better better)
{
    // Serves both nearest and furthest. Comparing squares gives the same order as comparing
    // distances and saves the root.
    if (!Run_Room) return nullptr;
    CInstance* best = nullptr;
    float bestD = start;
    auto consider = [&](CInstance* inst) {
        if (!LiveGameInstance(inst)) return;
        const float dx = inst->i_x - x, dy = inst->i_y - y;
        const float d = dx * dx + dy * dy;
        // Both callers pass a strict comparison, so on a tie the instance met first stays.
        if (better(d, bestD)) {
            bestD = d;
            best = inst;
        }
    };
    if (target == TARGET_ALL) {
        for (CInstance* inst = Run_Room->m_Active.head; inst; inst = inst->i_activenext) consider(inst);
    } else if (target >= 0 && target < TARGET_FIRST_ID) {
        CObjectKV* obj = Object_Lookup(target);
        if (!obj) return nullptr;
        for (SInstanceNode* n = obj->m_InstancesRecursive.head; n; n = n->next) consider(n->inst);
    }
    return best;
}

// Counts the live instances on a waiting list whose object index is exactly the one asked for.
int PendingOf(const SInstanceList& list, int object)
{
    int n = 0;
    for (int i = 0; i < list.count; ++i)
        if (list.items[i]->i_objindex == object && LiveGameInstance(list.items[i])) ++n;
    return n;
}

}  // namespace

int Command_InstanceNumber(int target)
{
    if (!Run_Room) return 0;
    if (target == TARGET_ALL) {
        int n = 0;
        for (CInstance* inst = Run_Room->m_Active.head; inst; inst = inst->i_activenext)
            n += LiveGameInstance(inst) ? 1 : 0;
        return n;
    }
    // An instance id names at most one instance, so the count is 1 or 0.
    if (target >= TARGET_FIRST_ID) return LiveGameInstance(CInstance::Find(target)) ? 1 : 0;
    CObjectKV* obj = target >= 0 ? Object_Lookup(target) : nullptr;
    if (!obj) return 0;
    int n = 0;
    // Instances in the middle of an object change are left out here and picked up from the change
    // list below, which keeps them from counting twice. With three listed, one of them changing
    // away, and one waiting to be activated, the sum is 2 + 0 + 1 = 3.
    for (SInstanceNode* node = obj->m_InstancesRecursive.head; node; node = node->next)
        if (!(node->inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED | INSTF_OBJECT_CHANGE))) ++n;
    // Changes and activations of this step are not in the object's lists yet.
    return n + PendingOf(g_InstanceChangeArray, target) + PendingOf(g_InstanceActivateDeactive, target);
}

CInstance* Command_InstanceNearest(int target, float x, float y)
{
    // Starts from the largest finite float, so any smaller squared distance replaces it.
    return Extreme(target, x, y, 3.4028235e38f, [](float d, float best) { return d < best; });
}

CInstance* Command_InstanceFurthest(int target, float x, float y)
{
    // Starts below zero so that an instance standing exactly on the point, at squared distance 0,
    // can still win.
    return Extreme(target, x, y, -1.0f, [](float d, float best) { return d > best; });
}

// Stops at the first live instance, so it is cheaper than counting when a script just needs to
// know whether there is one.
bool VXKVL_instance_exists(CInstance* self, CInstance* other, int target)
{
    for (WithObjIterator it(target, self, other, false); *it; it.Next())
        if (LiveGameInstance(LookupInstance(*it))) return true;
    return false;
}

int VXKVL_instance_number(CInstance* self, CInstance* other, int target)
{
    // Command_InstanceNumber isn't given self or other, so these two targets have to be settled
    // before it is called.
    if (target == TARGET_SELF) return LiveGameInstance(self) ? 1 : 0;
    if (target == TARGET_OTHER) return LiveGameInstance(other) ? 1 : 0;
    return Command_InstanceNumber(target);
}

int VXKVL_instance_create(float x, float y, int object)
{
    CInstance* inst = Command_Create(object, x, y);
    // Answers with the id even in object-reference mode, and with -1 on failure.
    return inst ? inst->i_id : -1;
}

void VXKVL_instance_destroy(CInstance* self, CInstance* other, int argc, RValue* args)
{
    // With no arguments the caller itself is meant. The test keeps a struct self from reaching
    // Command_Destroy, which would raise an error.
    if (argc == 0) {
        if (LiveGameInstance(self)) Command_Destroy(self);
        return;
    }
    // The second argument is optional, and events run when it is left out.
    const bool events = argc >= 2 ? VXGetBool(args, 1) : true;
    for (WithObjIterator it(VXGetInt32(args, 0), self, other, false); *it; it.Next()) {
        CInstance* inst = LookupInstance(*it);
        // Tested afresh for each instance, because the events of one destroyed earlier in the loop
        // may have destroyed or deactivated this one.
        if (!LiveGameInstance(inst)) continue;
        if (events) Command_Destroy(inst);
        else Game_DestroyQuietly(inst);
    }
}

void VXKVL_instance_change(CInstance* self, int object, bool runEvents) { Command_Change(self, object, runEvents); }

void F_InstanceFind(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    int n = VXGetInt32(args, 1);
    CInstance* found = nullptr;
    // n counts down over live instances only. With n = 1 and a live instance, a struct and another
    // live one, the first takes n to 0, the struct is skipped, and the second is found and takes n
    // to -1, which ends the loop. A negative n finds nothing.
    for (WithObjIterator it(VXGetInt32(args, 0), self, other, false); *it && n >= 0; it.Next()) {
        CInstance* inst = LookupInstance(*it);
        if (!LiveGameInstance(inst)) continue;
        if (n-- == 0) found = inst;
    }
    Game_ReturnInstance(result, found);
}

void F_InstanceExists(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    result = MakeReal(VXKVL_instance_exists(self, other, VXGetInt32(args, 0)) ? 1 : 0);
}

void F_InstanceNumber(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    result = MakeReal(VXKVL_instance_number(self, other, VXGetInt32(args, 0)));
}

void F_InstanceNearest(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    // Scripts give x and y first and the target last, while the command takes the target first.
    Game_ReturnInstance(result, Command_InstanceNearest(VXGetInt32(args, 2), VXGetFloat(args, 0), VXGetFloat(args, 1)));
}

void F_InstanceFurthest(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Game_ReturnInstance(result,
                        Command_InstanceFurthest(VXGetInt32(args, 2), VXGetFloat(args, 0), VXGetFloat(args, 1)));
}

void F_InstanceCreateDepth(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CInstance* inst = Command_Create_Depth(VXGetInt32(args, 3), VXGetFloat(args, 0), VXGetFloat(args, 1),
                                           VXGetInt32(args, 2), nullptr);
    // In id mode a failed creation answers -1, where Game_ReturnInstance would give -4; in
    // object-reference mode it still goes through there.
    if (!inst && !g_fIsJSProject) result = MakeReal(-1);
    else Game_ReturnInstance(result, inst);
}

void F_InstanceCreateLayer(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const float x = VXGetFloat(args, 0), y = VXGetFloat(args, 1);
    const int object = VXGetInt32(args, 3);
    // The kind of the third argument chooses the overload: a string is a layer name, and anything
    // else is read as a layer id.
    CInstance* inst = KIND_RValue(&args[2]) == VALUE_STRING
                          ? Command_Create_Layer(object, x, y, VXGetString(args, 2), nullptr)
                          : Command_Create_Layer(object, x, y, VXGetInt32(args, 2), nullptr);
    // A failure comes back as -4 in id mode here, not as the -1 of F_InstanceCreateDepth.
    Game_ReturnInstance(result, inst);
}

void F_InstanceCopy(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    // Tested ahead of Game_Copy, whose null would otherwise come out as -4. This -1 is given in
    // both modes, while a self that can't be copied does end in Game_ReturnInstance.
    if (!Run_Room) {
        result = MakeReal(-1);
        return;
    }
    Game_ReturnInstance(result, Game_Copy(self, VXGetBool(args, 0)));
}

void F_InstanceChange(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Command_Change(self, VXGetInt32(args, 0), VXGetBool(args, 1));
}

void F_InstanceDestroy(RValue&, CInstance* self, CInstance* other, int argc, RValue* args)
{
    VXKVL_instance_destroy(self, other, argc, args);
}

void F_PositionDestroy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Command_DestroyAt(VXGetFloat(args, 0), VXGetFloat(args, 1));
}

void F_PositionChange(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // The script order is x, y, object, events; the command takes the object and the flag first.
    Command_ChangeAt(VXGetInt32(args, 2), VXGetBool(args, 3), VXGetFloat(args, 0), VXGetFloat(args, 1));
}

void F_InstanceIdGet(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int n = VXGetInt32(args, 0);
    CInstance* inst = nullptr;
    // Counts along the active list from 0, without asking whether an instance is live, so n = 2
    // gives the third entry. A negative n, or one past the end, leaves inst null.
    if (Run_Room && n >= 0)
        for (inst = Run_Room->m_Active.head; inst && n > 0; inst = inst->i_activenext) --n;
    // Gives a number in both modes, not an object reference.
    result = MakeReal(inst ? inst->i_id : TARGET_NOONE);
}
