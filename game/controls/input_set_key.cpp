// input_set_key, input_set_gamepad_button and input_clear_verb: every binding is written or
// removed through these. Writing past an end grows the arrays (what growth makes holds 0, which
// binds nothing); the input controller is made first when there is none.
#include "game/controls/controls.h"

using namespace controls;

namespace {

// Entries up to and including `index`, the new ones holding `fill`.
void Reach(CInstance* self, CInstance* other, Value& array, int index, const Value& fill)
{
    for (int i = kvl::Length(array); i <= index; ++i) Push(self, other, array, fill);
}

// An array of n entries of -1, for a table that is not there at all.
Value Minuses(CInstance* self, CInstance* other, int n)
{
    return kvl::Call(self, other, fn::array_create, {Value(n), Value(-1)});
}

// Slot `slot` of `verb` in the table of every input controller; without a slot, the verb's whole
// entry becomes an empty array.
void Write(CInstance* self, CInstance* other, int table, int verb, int slot, const Value& value)
{
    EnsureInput(self, other);
    for (kvl::With w(self, other, obj::input_obj); w.Next();) {
        const kvl::Target me = kvl::Self(self);
        Value t = kvl::Get(me, table);
        if (IsUndefined(t)) t = Minuses(self, other, verb + 1);
        Reach(self, other, t, verb, Value(0));
        Value slots = NewArray(self, other);
        if (slot >= 0) {
            const Value was = kvl::Slot(t, verb);
            if (IsArray(was)) slots = was;
            Reach(self, other, slots, slot, Value(0));
            kvl::SetSlot(slots, slot, value, self);
        }
        kvl::SetSlot(t, verb, slots, self);
        kvl::Set(me, table, t);
    }
}

int SlotArg(int argc, RValue** args) { return argc > 2 ? kvl::Int(*args[2]) : 0; }

}  // namespace

KVL_SCRIPT(input_set_key)
{
    KVL_FRAME();
    Write(self, other, var::key, kvl::Int(kvl::Arg(argc, args, 1)), SlotArg(argc, args), kvl::Arg(argc, args, 0));
    return result;
}

KVL_SCRIPT(input_set_gamepad_button)
{
    KVL_FRAME();
    Write(self, other, var::gp_button, kvl::Int(kvl::Arg(argc, args, 1)), SlotArg(argc, args), kvl::Arg(argc, args, 0));
    return result;
}

KVL_SCRIPT(input_clear_verb)
{
    KVL_FRAME();
    Write(self, other, Table(argc > 1 && GamepadFlag(argc, args, 1)), kvl::Int(kvl::Arg(argc, args, 0)), -1,
          kvl::Undefined());
    return result;
}

KVL_GLOBAL_SCRIPT(input_set_key)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::input_set_key, kvl::Method(&kvl_Script_input_set_key, self));
    kvl::Set(g, var::input_set_gamepad_button, kvl::Method(&kvl_Script_input_set_gamepad_button, self));
    kvl::Set(g, var::input_clear_verb, kvl::Method(&kvl_Script_input_clear_verb, self));
    return result;
}
