// execute_button_script(button): a script button's method called with exactly the arguments
// stored after it, for records of 3 to 11 slots; any other length calls nothing.
#include "game/menus/menu_records.h"

using namespace menus;

namespace {
constexpr int kFirstArgument = 3, kMostSlots = 11;
}

KVL_SCRIPT(execute_button_script)
{
    KVL_FRAME();
    const Value& button = kvl::Arg(argc, args, 0);
    const int n = kvl::Length(button);
    if (n < kFirstArgument || n > kMostSlots) return result;
    const Value method = kvl::Slot(button, 2);
    Value values[kMostSlots - kFirstArgument];
    RValue* call[kMostSlots - kFirstArgument];
    for (int i = kFirstArgument; i < n; ++i) {
        values[i - kFirstArgument] = kvl::Slot(button, i);
        call[i - kFirstArgument] = &values[i - kFirstArgument];
    }
    Value ignored = kvl::Undefined();
    VXKVL_CallMethod(self, other, &ignored, n - kFirstArgument, &method, call);
    return result;
}

KVL_GLOBAL_SCRIPT(execute_button_script)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::execute_button_script, kvl::Method(&kvl_Script_execute_button_script, self));
    return result;
}
