// The typewriter scripts a game starts, skips, pauses and reads a reveal with, gives it typing
// sounds and a per-character script, and registers extra delays after given characters with.
// Each per-element script takes an optional state name last, so that one text can be revealed
// by several typewriters at once.
#include <algorithm>

#include "game/text/glint_typewriter.h"

using namespace glint;

namespace glint {

// The page is picked by the state's own page number, so two states of one element can stand on
// different pages. It is looked up on each call and follows a page change.
Value Reveal::Page() const { return At(At(element, element_pages), kvl::Int(At(state, typewriter_page))); }

// Finds the element and the named state that a typewriter script works on. The fixed argument
// counts the parameters ahead of the optional state name, which is also that name's position: with
// 4, arguments 0 to 3 belong to the script and 4 is the name. On false the state is not filled in,
// so callers must stop there.
bool OpenReveal(CInstance* self, CInstance* other, int argc, RValue** args, int fixed, Reveal* r)
{
    r->name = Value("default");
    if (argc > fixed && !IsUndefined(kvl::Arg(argc, args, fixed))) r->name = kvl::Arg(argc, args, fixed);
    // The name goes to glint_cache because that call makes the state on first use; the map look-up
    // below relies on it being there.
    r->element = kvl::Script(self, other, scr::glint_cache, {kvl::Arg(argc, args, 0), r->name});
    if (IsUndefined(r->element)) return false;
    r->state = MapGet(At(r->element, element_typewriters), r->name);
    return true;
}

// Builds eight numbers read as four pairs of head and tail. Only the first pair is open: at 10
// with smoothness 3 the result is 10, 7, 7, 7, 7, 7, 7, 7.
Value RevealWindow(const Value& at, const Value& smoothness)
{
    Value behind(at);
    behind -= smoothness;
    Value window = NewArray(8, behind);
    Value head(behind);
    head += smoothness;
    Put(window, 0, head);
    return window;
}

// Shared by fade-in and fade-out. Pause, sounds and the per-character script are not touched, so
// they can be set before a reveal starts and they outlast a restart.
void StartReveal(const Reveal& r, const Value& speed, const Value& smoothness, const Value& perLine, bool fadingIn)
{
    Value window = RevealWindow(At(r.Page(), page_first), smoothness);
    // RevealWindow puts the open pair in slots 0 and 1, so the position has to go back to 0 along
    // with the new array.
    Put(r.state, typewriter_window_position, Value(0));
    Put(r.state, typewriter_window, window);
    // Method 1 reveals by character and 2 by line; the skip and progress scripts branch on these
    // numbers.
    Put(r.state, typewriter_method, Value(kvl::Truthy(perLine) ? 2 : 1));
    Put(r.state, typewriter_speed, speed);
    Put(r.state, typewriter_smoothness, smoothness);
    // Writing a boolean here also marks the state as started, since glint_autotype_get takes a
    // negative direction to mean that no fade has begun.
    Put(r.state, typewriter_fade_direction, kvl::Bool(fadingIn));
    Put(r.state, typewriter_skip, kvl::Bool(false));
}

}  // namespace glint

namespace {

// Typing sounds are always an array of sound assets to choose among.
Value SoundList(const Value& sounds)
{
    if (IsArray(sounds)) return sounds;
    Value list = NewArray(1);
    Put(list, 0, sounds);
    return list;
}

}  // namespace

KVL_SCRIPT(glint_autotype_fade_out)
{
    KVL_FRAME();
    const Value& speed = kvl::Arg(argc, args, 1);
    // Checked before OpenReveal, so a refused call neither caches an element nor makes a state.
    if (IsUndefined(speed)) {
        Error("Glint:\nglint_autotype_fade_out() has had its arguments changed. Please review your code\n ", false);
        return Return(result, kvl::Undefined());
    }
    Reveal r;
    // Unlike the fade-in, this leaves the record of fired events as it stands.
    if (OpenReveal(self, other, argc, args, 4, &r))
        StartReveal(r, speed, kvl::Arg(argc, args, 2), kvl::Arg(argc, args, 3), false);
    return Return(result, kvl::Undefined());
}

// Jumps the reveal to its end and returns that position, or undefined if there is no element or no
// typewriter method is set.
KVL_SCRIPT(glint_autotype_skip)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 1, &r)) return Return(result, kvl::Undefined());
    const Value method = At(r.state, typewriter_method);
    Value position;
    if (kvl::Equal(method, Value(1))) {
        position = At(r.Page(), page_last);
        // The same end that glint_autotype_get uses: with a last character of 40 the head goes to
        // 42, and progress then reads 1 fading in or 2 fading out.
        position += 2;
    } else if (kvl::Equal(method, Value(2))) {
        position = At(r.Page(), page_lines_count);
    } else {
        return Return(result, kvl::Undefined());
    }
    Put(r.state, typewriter_window_position, Value(0));
    // All four pairs are moved to the end, so no older window is left with an edge still
    // travelling.
    Put(r.state, typewriter_window, NewArray(8, position));
    Put(r.state, typewriter_skip, kvl::Bool(true));
    return Return(result, position);
}

KVL_SCRIPT(glint_autotype_set_pause)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 2, &r)) return Return(result, kvl::Undefined());
    const Value& paused = kvl::Arg(argc, args, 1);
    // Only a change from paused to running opens a window; repeating either setting just stores
    // the value again.
    if (kvl::Truthy(At(r.state, typewriter_paused)) && !kvl::Truthy(paused)) {
        // Resuming opens the next window where the current head stands; the older windows go on
        // closing their trailing edges. The drawing code holds the same array, so it is written
        // in place.
        Value window = At(r.state, typewriter_window);
        const int i = kvl::Int(At(r.state, typewriter_window_position));
        Value head = At(window, i);
        // Windows are pairs, so the position steps by 2 and wraps from 6 to 0, reusing the oldest.
        // From position 2 with the head at 12 and smoothness 3, slot 4 gets 12 and slot 5 gets 9.
        const int next = (i + 2) % 8;
        Put(r.state, typewriter_window_position, Value(next));
        Value tail(head);
        tail -= At(r.state, typewriter_smoothness);
        Put(window, next, head);
        Put(window, next + 1, tail);
    }
    Put(r.state, typewriter_paused, paused);
    return Return(result, kvl::Undefined());
}

KVL_SCRIPT(glint_autotype_is_paused)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 1, &r)) return Return(result, kvl::Undefined());
    return Return(result, At(r.state, typewriter_paused));
}

KVL_SCRIPT(glint_autotype_function)
{
    KVL_FRAME();
    Reveal r;
    if (OpenReveal(self, other, argc, args, 2, &r)) Put(r.state, typewriter_function, kvl::Arg(argc, args, 1));
    return Return(result, kvl::Undefined());
}

KVL_SCRIPT(glint_autotype_set_sound)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 5, &r)) return Return(result, kvl::Undefined());
    Put(r.state, typewriter_sounds, SoundList(kvl::Arg(argc, args, 1)));
    Put(r.state, typewriter_sound_overlap, kvl::Arg(argc, args, 2));
    Put(r.state, typewriter_pitch_min, kvl::Arg(argc, args, 3));
    Put(r.state, typewriter_pitch_max, kvl::Arg(argc, args, 4));
    return Return(result, kvl::Undefined());
}

KVL_SCRIPT(glint_autotype_set_sound_per_char)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 4, &r)) return Return(result, kvl::Undefined());
    Put(r.state, typewriter_sounds, SoundList(kvl::Arg(argc, args, 1)));
    // This script takes no overlap argument, so a value left by glint_autotype_set_sound is
    // cleared.
    Put(r.state, typewriter_sound_overlap, Value(0));
    Put(r.state, typewriter_sound_per_char, kvl::Bool(true));
    Put(r.state, typewriter_pitch_min, kvl::Arg(argc, args, 2));
    Put(r.state, typewriter_pitch_max, kvl::Arg(argc, args, 3));
    return Return(result, kvl::Undefined());
}

// The reveal's progress: 0 to 1 while fading in, 1 to 2 while fading out, 1 without a
// typewriter and -2 before one has started.
KVL_SCRIPT(glint_autotype_get)
{
    KVL_FRAME();
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 1, &r)) return Return(result, kvl::Undefined());
    const double method = kvl::Real(At(r.state, typewriter_method));
    if (method == 0) return Return(result, Value(1));
    const Value direction = At(r.state, typewriter_fade_direction);
    if (kvl::Real(direction) < 0) return Return(result, Value(-2));
    const Value page = r.Page();
    double low = 0, high = 0;
    if (method == 1) {
        low = kvl::Real(At(page, page_first));
        high = kvl::Real(At(page, page_last));
        // Tested before the 2 is added, so a page whose first and last character are the same
        // reports 1 at once.
        if (!(high > low)) return Return(result, Value(1));
        high += 2;
    } else {
        high = kvl::Real(At(page, page_lines_count));
        // A page without lines would make the division below 0 by 0.
        if (!(high > low)) return Return(result, Value(1));
    }
    const double head = kvl::Real(At(At(r.state, typewriter_window), kvl::Int(At(r.state, typewriter_window_position))));
    // With a first character of 0 and a last of 18 the range is 20, so a head at 5 gives 0.25
    // fading in and 1.25 fading out. The clamp holds a head outside the range to its ends.
    const double t = std::clamp((head - low) / (high - low), 0.0, 1.0);
    return Return(result, Value(kvl::Truthy(direction) ? t : t + 1));
}

KVL_SCRIPT(glint_add_autotype_character_delay)
{
    KVL_FRAME();
    if (!Initialised()) {
        Error("Glint:\nglint_add_autotype_character_delay() should be called after initialising Glint\n ", false);
        return Return(result, kvl::Undefined());
    }
    const Value& character = kvl::Arg(argc, args, 0);
    // Delays are keyed by character code, so "," and 44 reach the same entry, and a later call for
    // that character replaces its delay.
    const Value code = IsString(character) ? Fn(fn::ord, {character}) : character;
    SetG(var::__glint_character_delay, kvl::Bool(true));
    MapSet(G(var::__glint_character_delay_map), code, kvl::Arg(argc, args, 1));
    return Return(result, kvl::Undefined());
}

GLINT_BIND(glint_autotype_fade_out)
GLINT_BIND(glint_autotype_skip)
GLINT_BIND(glint_autotype_set_pause)
GLINT_BIND(glint_autotype_is_paused)
GLINT_BIND(glint_autotype_function)
GLINT_BIND(glint_autotype_set_sound)
GLINT_BIND(glint_autotype_set_sound_per_char)
GLINT_BIND(glint_autotype_get)
GLINT_BIND(glint_add_autotype_character_delay)
