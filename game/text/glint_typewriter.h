#pragma once
// What the typewriter scripts share: the opening every per-element script starts with, and the
// start of a reveal, which the fade-in and the fade-out differ in only by direction.
#include "game/text/glint_layout.h"

namespace glint {

struct Reveal {
    Value element, name, state;
    Value Page() const;  // the page record the state shows
};

// The state name ("default" unless an argument past the `fixed` ones names one), the element by
// glint_cache(element, name), and its state of that name; false when glint_cache gave undefined.
bool OpenReveal(CInstance* self, CInstance* other, int argc, RValue** args, int fixed, Reveal* r);

// A fresh window array: eight copies of `at` − smoothness, the first head back at `at`.
Value RevealWindow(const Value& at, const Value& smoothness);

// Rewinds the state to the page's first character and sets method, speed, smoothness and
// direction, clearing the skip flag.
void StartReveal(const Reveal& r, const Value& speed, const Value& smoothness, const Value& perLine, bool fadingIn);

}  // namespace glint
