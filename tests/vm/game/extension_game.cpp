// A game whose data names a native extension package: compiled code finds its functions by name
// and calls them by id (mixed arguments, a text result, six reals, the built-in signature), the
// interpreter calls one by id from bytecode, and the library reports what its initialise entry
// was given. The engine maker's own package, whose start function exists nowhere, is set aside.
#include <string>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/function_table.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/instance_vars.h"

using test_game::Arg;
using test_game::Get;
using test_game::Trace;

namespace {

int g_frame = 0;

// The extension function of that name called as compiled code calls it; -1 and nothing called
// when the name is unknown.
RValue CallNamed(CInstance* self, const char* name, std::initializer_list<Arg> list, int* idOut = nullptr)
{
    RValue result = MakeReal(-1);
    int id = -1;
    if (idOut) *idOut = -1;
    if (!Code_Function_Find(name, &id) || id < 500000) return result;
    if (idOut) *idOut = id;
    std::vector<Arg> args(list);
    std::vector<RValue*> argv;
    for (Arg& a : args) argv.push_back(&a.v);
    VXKVL_CallExtensionFunction(self, self, &result, int(argv.size()), id, argv.data());
    return result;
}

double Real(CInstance* self, const char* name, std::initializer_list<Arg> list)
{
    RValue r = CallNamed(self, name, list);
    const double d = KIND_RValue(&r) == VALUE_REAL ? r.val : -12345;
    FREE_RValue(&r);
    return d;
}

std::string Text(CInstance* self, const char* name, std::initializer_list<Arg> list)
{
    RValue r = CallNamed(self, name, list);
    std::string s = KIND_RValue(&r) == VALUE_STRING && VXStringText(&r) ? VXStringText(&r) : "(not a text)";
    FREE_RValue(&r);
    return s;
}

void FirstStep(CInstance* self)
{
    int id = -1;
    RValue r = CallNamed(self, "ext_add", {1.5, 2}, &id);
    Trace(self, "ext_add is function %d: %g", id, r.val);
    FREE_RValue(&r);
    Trace(self, "ext_spell: %s", Text(self, "ext_spell", {3, "hi"}).c_str());
    Trace(self, "ext_sum: %g", Real(self, "ext_sum", {1, 2, 3, 4, 5, 6}));
    Trace(self, "ext_builtin: %g", Real(self, "ext_builtin", {5, 6}));
    Trace(self, "initialise: %g bytes, %g entries, started %g", Real(self, "ext_table_size", {}),
          Real(self, "ext_table_entries", {}), Real(self, "ext_inits", {}));
    CallNamed(self, "maker_function", {}, &id);
    Trace(self, "maker_function: %d", id);
}

}  // namespace

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    if (++g_frame == 1) FirstStep(self);
}

void kvl_Object_obj_probe_Step_2(CInstance* self, CInstance*)
{
    if (g_frame != 2) return;
    Trace(self, "bytecode ext_add: %g", Get(CInstance::Find(100002), var::sum));
    test_game::GameEnd(self);
}
