// The typewriter state a text element keeps per name: made at the first glint_cache call that
// names it, never reset by later calls.
#include "game/text/glint_layout.h"

namespace glint {

Value EnsureTypewriter(const Value& element, const Value& name)
{
    Value map = At(element, element_typewriters);
    // One look-up where a state is kept; a name kept with some other value stays as it is.
    Value kept = MapGet(map, name);
    if (IsArray(kept) || MapHas(map, name)) return kept;
    Value state = NewArray(kTypewriterSlots);
    auto now = [] { return kvl::Get(kvl::Global(), var::current_time); };
    const int events = kvl::Length(At(element, element_event_characters));
    const Value slots[kTypewriterSlots] = {
        Value("Tracking"), Value(0), Value(-1), Value(0), kvl::Bool(false), Value(0),
        NewArray(8, Value(0)), Value(0), Value(0), Value("Sounds"), Value(-1), Value(0), kvl::Bool(false),
        Value(1), Value(1), Value("Playback"), kvl::Bool(false), kvl::Bool(false), Value(-1),
        Value::Undefined(), now(), now(), now(), Value("Events"), Value(-1), Value(-1),
        NewArray(events, kvl::Bool(false))};
    for (int i = 0; i < kTypewriterSlots; ++i) Put(state, i, slots[i]);
    MapSet(map, name, state);
    return state;
}

}  // namespace glint
