// input_set_defaults, input_set_gamepad_defaults and input_set_key_defaults: the default bindings,
// written slot by slot through input_set_key and input_set_gamepad_button into whatever the
// tables hold; the callers empty them first.
#include "game/controls/controls.h"

using namespace controls;

namespace {

struct Binding {
    int verb, slot, code;
};

// In the order they are written. F12 is 129 in this keyboard layer.
constexpr Binding kKeys[] = {
    {11, 0, 90}, {10, 0, 88}, {8, 0, 90}, {7, 0, 88},   {0, 0, 38},  {1, 0, 40},  {2, 0, 37},  {3, 0, 39}, {6, 0, 40},
    {4, 0, 37},  {5, 0, 39},  {9, 0, 27}, {12, 0, 129}, {13, 0, 27}, {11, 1, 74}, {10, 1, 75}, {8, 1, 74}, {7, 1, 75},
    {0, 1, 87},  {1, 1, 83},  {2, 1, 65}, {3, 1, 68},   {6, 1, 83},  {4, 1, 65},  {5, 1, 68},  {9, 1, 9},
};
// Nothing for screenshot and esc: the pad's table ends at cancel.
constexpr Binding kButtons[] = {
    {10, 0, 32769}, {11, 0, 32770}, {8, 0, 32773}, {7, 0, 32774}, {8, 1, 32769}, {7, 1, 32770},
    {8, 2, 32772},  {7, 2, 32771},  {0, 0, 32781}, {1, 0, 32782}, {2, 0, 32783}, {3, 0, 32784},
    {6, 0, 32782},  {4, 0, 32783},  {5, 0, 32784}, {9, 0, 32778},
};

template <size_t N>
void WriteAll(CInstance* self, CInstance* other, int script, const Binding (&table)[N])
{
    for (const Binding& b : table) kvl::Script(self, other, script, {Value(b.code), Value(b.verb), Value(b.slot)});
}

}  // namespace

KVL_SCRIPT(input_set_gamepad_defaults)
{
    KVL_FRAME();
    WriteAll(self, other, scr::input_set_gamepad_button, kButtons);
    return result;
}

KVL_SCRIPT(input_set_key_defaults)
{
    KVL_FRAME();
    WriteAll(self, other, scr::input_set_key, kKeys);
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
