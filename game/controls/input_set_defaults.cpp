// input_set_defaults, input_set_gamepad_defaults and input_set_key_defaults: the default bindings,
// written slot by slot through input_set_key and input_set_gamepad_button into whatever the
// tables hold; the callers empty them first.
#include "game/controls/controls.h"

using namespace controls;

namespace {

template <size_t N>
void WriteAll(CInstance* self, CInstance* other, int script, const Binding (&table)[N])
{
    for (const Binding& b : table) kvl::Script(self, other, script, {Value(b.code), Value(b.verb), Value(b.slot)});
}

}  // namespace

KVL_SCRIPT(input_set_gamepad_defaults)
{
    KVL_FRAME();
    WriteAll(self, other, scr::input_set_gamepad_button, kDefaultButtons);
    return result;
}

KVL_SCRIPT(input_set_key_defaults)
{
    KVL_FRAME();
    WriteAll(self, other, scr::input_set_key, kDefaultKeys);
    return result;
}

KVL_SCRIPT(input_set_defaults)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::input_set_gamepad_defaults);
    kvl::Script(self, other, scr::input_set_key_defaults);
    return result;
}

KVL_GLOBAL_SCRIPT(input_set_defaults)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::input_set_defaults, kvl::Method(&kvl_Script_input_set_defaults, self));
    kvl::Set(g, var::input_set_gamepad_defaults, kvl::Method(&kvl_Script_input_set_gamepad_defaults, self));
    kvl::Set(g, var::input_set_key_defaults, kvl::Method(&kvl_Script_input_set_key_defaults, self));
    return result;
}
