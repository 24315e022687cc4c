// Instances coming and going in one room. The boss makes a child and destroys it (as the
// creation and destruction built-ins would), deactivates the sleeper and wakes it again, and
// reports what the object lists and an iteration that includes deactivated instances see; the
// animated instance has a sprite of four frames and reports each animation end.
#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/with_obj_iterator.h"
#include "runner/run/rooms/room.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Trace;

namespace {

int g_frame = 0;
int g_childId = -1;

int Listed(int object) { return Object_Lookup(object)->m_Instances.count; }

int SeenWithDeactivated(CInstance* self, int object)
{
    int n = 0;
    for (WithObjIterator it(object, self, self, true); *it; it.Next()) ++n;
    return n;
}

}  // namespace

void kvl_Object_obj_boss_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_boss_Step_0(CInstance* self, CInstance*)
{
    CInstance* sleeper = CInstance::Find(100002);
    switch (g_frame) {
    case 1: {
        CInstance* child = Run_Room->AddInstance(32.0f, 32.0f, obj::obj_child);
        g_childId = child->i_id;
        Perform_Event(child, child, ev_create, 0);
        child->i_flags |= INSTF_CREATED;
        Trace(self, "frame 1: children listed %d", Listed(obj::obj_child));
        break;
    }
    case 2: {
        CInstance* child = CInstance::Find(g_childId);
        Perform_Event(child, child, ev_destroy, 0);
        child->i_flags |= INSTF_DESTROYED;
        ++CInstance::ms_markedCount;
        Trace(self, "frame 2: children listed %d", Listed(obj::obj_child));
        break;
    }
    case 3:
        Trace(self, "frame 3: children listed %d, child found %d", Listed(obj::obj_child),
              CInstance::Find(g_childId) ? 1 : 0);
        sleeper->Deactivate();
        break;
    case 4:
        Trace(self, "frame 4: sleepers listed %d, seen %d, in the room's deactivated list %d", Listed(obj::obj_sleeper),
              SeenWithDeactivated(self, obj::obj_sleeper), Run_Room->m_Deactive.count);
        sleeper->Activate();
        break;
    case 5:
        Trace(self, "frame 5: sleepers listed %d, seen %d, in the room's deactivated list %d", Listed(obj::obj_sleeper),
              SeenWithDeactivated(self, obj::obj_sleeper), Run_Room->m_Deactive.count);
        break;
    case 9:
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}

void kvl_Object_obj_child_Create_0(CInstance* self, CInstance*) { Trace(self, "child %d create", self->i_id); }
void kvl_Object_obj_child_Destroy_0(CInstance* self, CInstance*) { Trace(self, "child %d destroy", self->i_id); }

void kvl_Object_obj_sleeper_Step_2(CInstance* self, CInstance*) { Trace(self, "sleeper end step %d", g_frame); }

void kvl_Object_obj_anim_Create_0(CInstance* self, CInstance*)
{
    auto* sprite = NewTestSprite();
    sprite->m_numb = 4;
    sprite->m_width = sprite->m_height = 8;
    self->SetSpriteIndex(AddTestSprite(sprite));
    self->i_imagespeed = 1.0f;
}

// The animation advances before the begin step, so it ends in the frame after g_frame.
void kvl_Object_obj_anim_Other_7(CInstance* self, CInstance*)
{
    Trace(self, "animation end in frame %d, image %g", g_frame + 1, static_cast<double>(self->i_imageindex));
}
