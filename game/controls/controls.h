#pragma once
// What the input scripts share: the verb count, the pad constants they test, and the short forms
// of the calls every one of them makes.
#include <algorithm>
#include <vector>

#include "game/controls/default_bindings.h"
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace controls {

using kvl::Value;

// The pad slots the game looks at, whatever the runner has.
constexpr int kPadSlots = 8;
constexpr int gp_face1 = 32769, gp_padu = 32781, gp_padd = 32782, gp_padl = 32783, gp_padr = 32784, gp_axislh = 32785,
              gp_axislv = 32786;
// One past the last button constant, gp_padr.
constexpr int kButtonsEnd = 32785;
// The verbs without a remap button on some page.
constexpr int verb_screenshot = 12, verb_esc = 13;

using kvl::IsUndefined;
inline bool IsArray(const Value& v) { return KIND_RValue(&v) == VALUE_ARRAY; }
inline bool IsNumber(const Value& v)
{
    const int k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64;
}
inline Value NewArray(CInstance* self, CInstance* other) { return kvl::Call(self, other, fn::NewKVLArray); }
inline void Push(CInstance* self, CInstance* other, const Value& array, const Value& v)
{
    kvl::Call(self, other, fn::array_push, {array, v});
}

inline kvl::Target Input() { return kvl::Object(obj::input_obj); }
inline kvl::Target GameObj() { return kvl::Object(obj::game_obj); }
inline bool Exists(CInstance* self, CInstance* other, int object)
{
    return kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(object)}));
}
// The input controller, made as the game controller makes it when there is none yet; its create
// event runs before this returns.
inline void EnsureInput(CInstance* self, CInstance* other)
{
    if (!Exists(self, other, obj::input_obj))
        kvl::Call(self, other, fn::instance_create_layer,
                  {Value(0), Value(0), Value("Instances"), Value(int(obj::input_obj))});
}

// A trailing device flag: true for the gamepad, false (also when left out) for the keyboard.
inline bool GamepadFlag(int argc, RValue** args, int i)
{
    const Value& v = kvl::Arg(argc, args, i);
    return !IsUndefined(v) && kvl::Truthy(v);
}
inline int Table(bool gamepad) { return gamepad ? var::gp_button : var::key; }

inline Value& Out(RValue& result) { return static_cast<Value&>(result); }

}  // namespace controls
