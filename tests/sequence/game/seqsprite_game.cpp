// The compiled code of the sequence sprite game: a sprite whose frames come from its own sequence
// plays on a sprite layer element, in a graphic track of a room sequence and on the instance an
// instance track drives by its image speed. The probe traces the element's and the instance's
// frames each step and every sprite event, then removes the room sequence by script, traces what
// the sequence heard and what is left, and makes and removes one more.
#include <string>

#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/layer/layer.h"
#include "runner/run/rooms/room.h"
#include "runner/sequence/sequence_manager.h"
#include "tests/run/game/game_trace.h"
#include "tests/sequence/game/event_data.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::EventValue;
using test_game::Num;
using test_game::Trace;

namespace {

int s_steps = 0;
std::string s_flag, s_actor;
double s_made = -1;
constexpr int kFrameSteps = 8;
constexpr int kDestroyStep = 20;

CLayerElementBase* FirstElement(int type)
{
    for (CLayer* l = Run_Room ? Run_Room->m_pFirstLayer : nullptr; l; l = l->m_pNext)
        for (CLayerElementBase* e = l->m_pFirstElement; e; e = e->m_flink)
            if (e->m_type == type) return e;
    return nullptr;
}

void SequenceMethod(CInstance* self, const char* name)
{
    const bool instance = self && self->m_objectKind == OBJKIND_INSTANCE;
    test_game::Print(nullptr, std::string("trace: ") + name + " method in step " + std::to_string(s_steps) +
                                  (instance ? " on an instance" : " on the sequence instance"));
}

}  // namespace

RValue& kvl_Script_scr_on_destroy(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    SequenceMethod(self, "destroy");
    return result;
}

RValue& kvl_Script_scr_on_clean_up(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    SequenceMethod(self, "clean-up");
    return result;
}

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    if (s_steps <= kFrameSteps) {
        const auto* flag = static_cast<CLayerSpriteElement*>(FirstElement(LAYER_ELEMENT_SPRITE));
        // The instance the instance track made, on the sequence's layer.
        const CInstance* a = nullptr;
        for (const CLayer* l = Run_Room->m_pFirstLayer; l && !a; l = l->m_pNext)
            for (CLayerElementBase* e = l->m_pFirstElement; e && !a; e = e->m_flink)
                if (e->m_type == LAYER_ELEMENT_INSTANCE) {
                    const CInstance* i = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
                    if (i && i->i_objindex == obj::obj_actor) a = i;
                }
        s_flag += flag ? std::to_string(int(flag->m_imageIndex)) : "?";
        s_actor += a ? std::to_string(int(a->i_imageindex)) : "?";
        if (s_steps == kFrameSteps) {
            Trace(self, "flag element %d frames %s", flag ? flag->m_id : -1, s_flag.c_str());
            Trace(self, "actor image speed %g frames %s", a ? a->i_imagespeed : -1.0, s_actor.c_str());
        }
    }
    if (s_steps == kDestroyStep) {
        CLayerElementBase* e = FirstElement(LAYER_ELEMENT_SEQUENCE);
        const int id = e ? e->m_id : -1;
        const double r = Num(self, fn::layer_sequence_destroy, {double(id)});
        Trace(self, "destroyed element %d: result %g, sequence elements %d, sequence instances %d", id, r,
              FirstElement(LAYER_ELEMENT_SEQUENCE) ? 1 : 0, g_SequenceManager.m_numInstances);
        Trace(self, "again: result %g", Num(self, fn::layer_sequence_destroy, {double(id)}));
        // A new element made by script plays at once, with an instance of its own.
        s_made = Num(self, fn::layer_sequence_create, {"assets", 0, 0, "seq_show"});
        Trace(self, "created element %g: exists %g, sequence instances %d", s_made,
              Num(self, fn::layer_sequence_exists, {"assets", s_made}), g_SequenceManager.m_numInstances);
    }
    if (s_steps == kDestroyStep + 1) {
        const double r = Num(self, fn::layer_sequence_destroy, {s_made});
        Trace(self, "destroyed element %g: result %g, exists %g", s_made, r,
              Num(self, fn::layer_sequence_exists, {"assets", s_made}));
    }
    if (s_steps == kDestroyStep + 2) test_game::GameEnd(self);
}

void kvl_Object_obj_probe_Other_76(CInstance* self, CInstance*)
{
    Trace(self, "step %d %s element %s message %s", s_steps, EventValue(self, "event_type").c_str(),
          EventValue(self, "element_id").c_str(), EventValue(self, "message").c_str());
}
