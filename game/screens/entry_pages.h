#pragma once
// What the warning and title pages share: a fade timer counted in sixtieths of a second by the
// frame's own length, so the fades last as long at any frame rate, and the hand-over to the next
// page, which leaves no verb held or counting so that nothing pressed here acts there.
#include "game/screens/screen_kit.h"

namespace entry_pages {

using kvl::Value;

// The page's own states, kept in the controller's state.
enum Phase { phase_finished = 0, phase_entering = 1, phase_shown = 2, phase_leaving = 3 };

inline int PhaseOf(const kvl::Target& me) { return kvl::Int(kvl::Get(me, var::state)); }
inline double Ticks(const kvl::Target& me) { return kvl::Real(kvl::Get(me, var::t)); }

inline Value Ease(CInstance* self, CInstance* other, double x)
{
    return kvl::Script(self, other, scr::ease, {Value(x), Value(12)});
}

// One drawn frame of the state's fade: past `length` ticks the page moves on to `next` and counts
// again from 0.
inline void Advance(const kvl::Target& me, double length, int next)
{
    const double t = Ticks(me) + 60 * kvl::Real(screens::Game(var::delta_t));
    kvl::Set(me, var::t, Value(t));
    if (t > length) {
        kvl::Set(me, var::state, Value(next));
        kvl::Set(me, var::t, Value(0));
    }
}

// The input state cleared, the spin verbs' hold counters too (both spins lead off the title), the
// cursor at the top and the next page's own fade-in ready.
inline void HandOver(CInstance* self, CInstance* other, const kvl::Target& me)
{
    kvl::Script(self, other, scr::zero_input);
    const kvl::Target input = kvl::Object(obj::input_obj);
    kvl::Set(input, var::hold, Value(0), screens::verb_spin_right);
    kvl::Set(input, var::hold, Value(0), screens::verb_spin_left);
    kvl::Set(me, var::selected, Value(0), 0);
    kvl::Set(me, var::selected, Value(0), 1);
    kvl::Set(me, var::state, Value(phase_entering));
    kvl::Set(me, var::t, Value(0));
}

}  // namespace entry_pages
