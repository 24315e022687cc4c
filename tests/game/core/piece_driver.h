// The pieces' tests' driver on the real game headless: an object of the test's own, added to the
// running game once, whose begin step runs after the input controller's (objects step in index
// order) and writes the verbs the test queued for that frame into the input controller's
// `pressed`, `check` and `hold`, so that the controller's step that follows reads them. A frame
// with nothing queued leaves the input controller's own reading.
#pragma once

#include <deque>
#include <map>
#include <set>

#include "runner/core/code_call_entry.h"
#include "runner/instance/event.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "tests/game/core/board_fixture.h"

namespace piece_driver {

constexpr int kVerbs = 14;

struct Frame {
    std::set<int> pressed;
    std::set<int> check;  // held this frame (pressed verbs count as held too)
    std::map<int, double> hold;  // seconds held, 0 for the rest
};

inline std::deque<Frame>& Queue()
{
    static std::deque<Frame> queue;
    return queue;
}

inline void Write(const Frame& f)
{
    const kvl::Target input = board_fixture::Input();
    for (int v = 0; v < kVerbs; ++v) {
        const auto held = f.hold.find(v);
        kvl::Set(input, var::pressed, kvl::Bool(f.pressed.count(v) > 0), v);
        kvl::Set(input, var::check, kvl::Bool(f.check.count(v) > 0 || f.pressed.count(v) > 0), v);
        kvl::Set(input, var::hold, kvl::Value(held == f.hold.end() ? 0.0 : held->second), v);
    }
}

inline void BeginStep(CInstance*, CInstance*)
{
    if (Queue().empty()) return;
    Write(Queue().front());
    Queue().pop_front();
}

// The driver's instance, made on first use: its object comes after every object of the game.
inline void Start()
{
    static bool started = false;
    if (started) return;
    started = true;
    static const SVXCompiledEntry entry{"kvl_Object_piece_driver_Step_1", reinterpret_cast<void*>(&BeginStep)};
    static CCode* const code = [] {
        CCode* c = new CCode(-1, false);
        c->m_pCompiled = &entry;
        c->m_name = entry.pName;
        return c;
    }();
    const int object = Object_Add();
    CEvent* ev = new CEvent();
    ev->m_owner = object;
    ev->m_code = code;
    Object_Lookup(object)->AddEvent(ev_step, ev_step_begin, ev);
    Create_Object_Lists();
    board_fixture::Harness::Call("instance_create_layer",
                                 {kvl::Value(0), kvl::Value(0), kvl::Value("Instances"), kvl::Value(object)});
}

// The verbs of the next frames, one entry a frame.
inline void Drive(std::initializer_list<Frame> frames)
{
    Start();
    for (const Frame& f : frames) Queue().push_back(f);
}

}  // namespace piece_driver
