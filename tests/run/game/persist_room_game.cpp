// A persistent room left and entered again five times while the collector runs in between, the
// older generations too: its sleeping instances, and the structs only they hold, must come back
// whole. Each sleeper keeps a struct naming its own id and counts its room starts; the driver
// looks at all of them each time it is back home.
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/run/game_file/room_order.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"

using test_game::Trace;

namespace {

enum { kHoard = 0, kVisits = 1 };

int g_steps = 0;
int g_homecomings = 0;

void Garbage()
{
    for (int i = 0; i < 200; ++i) VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
}

// The struct a sleeper holds, or null.
VXObjectBase* Hoard(CInstance* self)
{
    RValue r = MakeUnset();
    Variable_GetValue_Direct(self, g_Vars[kHoard]->id, ARRAY_INDEX_NO_INDEX, &r, false, false);
    VXObjectBase* obj = KIND_RValue(&r) == VALUE_OBJECT ? r.pObj : nullptr;
    FREE_RValue(&r);
    return obj;
}

void LookAtSleepers(CInstance* self)
{
    const CObjectKV* sleeper = Object_Lookup(1);
    int listed = 0, intact = 0, visits = 0;
    for (const SInstanceNode* n = sleeper->m_Instances.head; n; n = n->next) {
        CInstance* s = n->inst;
        ++listed;
        VXObjectBase* hoard = Hoard(s);
        const RValue* owner = hoard ? hoard->FindValue("owner") : nullptr;
        if (owner && KIND_RValue(owner) == VALUE_REAL && owner->val == s->i_id) ++intact;
        visits += static_cast<int>(test_game::Get(s, kVisits));
    }
    Trace(self, "home %d: sleepers %d, intact %d, room starts %d", ++g_homecomings, listed, intact, visits);
}

}  // namespace

void kvl_Object_obj_driver_Step_0(CInstance* self, CInstance*)
{
    Garbage();
    switch (++g_steps % 4) {
    case 1:
        LookAtSleepers(self);
        if (g_homecomings == 6) test_game::GameEnd(self);
        else New_Room = 1;
        break;
    case 2:
        // What gc_collect asks for: the older generations as well as the young.
        g_fForceSingleGC = true;
        g_GenToCollect = 3;
        break;
    case 3:
        g_fForceSingleGC = true;
        g_GenToCollect = 4;
        break;
    default:
        New_Room = 0;
        break;
    }
}

void kvl_Object_obj_sleeper_Create_0(CInstance* self, CInstance*)
{
    VXObjectBase* hoard = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
    hoard->Add("owner", static_cast<double>(self->i_id), 0);
    RValue v = MakeUndefined();
    v.kind = VALUE_OBJECT;
    v.pObj = hoard;
    Variable_SetValue_Direct(self, g_Vars[kHoard]->id, ARRAY_INDEX_NO_INDEX, &v);
    test_game::Set(self, kVisits, 0);
}

void kvl_Object_obj_sleeper_Other_4(CInstance* self, CInstance*)
{
    test_game::Set(self, kVisits, test_game::Get(self, kVisits) + 1);
}
