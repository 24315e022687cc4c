// The platform-service test game: digests and the system facts map from its create event, a
// console name of another platform, a web address the runner must refuse to open, and a script
// that the runner's callback queue runs from outside the game step.
#include <string>

#include "tests/run/game/game_trace.h"

using test_game::Num;
using test_game::Text;
using test_game::Trace;

KVL_SCRIPT(scr_from_outside)
{
    KVL_FRAME();
    const char* given = kvl::Text(kvl::Arg(argc, args, 0));
    std::string text = given ? given : "<not a string>";
    Trace(self, "callback '%s' after %g steps", text.c_str(), kvl::Real(kvl::Get(kvl::Global(), var::steps)));
    return result;
}

KVL_EVENT(obj_platform, Create, 0)
{
    KVL_FRAME();
    Trace(self, "md5 %s", Text(self, fn::md5_string_utf8, {"falling blocks"}).c_str());
    Trace(self, "sha1 of the 16-bit form %s", Text(self, fn::sha1_string_unicode, {"abc"}).c_str());
    double map = Num(self, fn::os_get_info, {});
    RValue vendor = test_game::Call(self, fn::ds_map_find_value, {map, "gl_vendor_string"});
    Trace(self, "info keys %g is64bit %g vendor is text %d", Num(self, fn::ds_map_size, {map}),
          Num(self, fn::ds_map_find_value, {map, "is64bit"}), (vendor.kind & MASK_KIND_RVALUE) == VALUE_STRING);
    FREE_RValue(&vendor);
    test_game::Do(self, fn::ds_map_destroy, {map});
    Trace(self, "switch mode %g", Num(self, fn::switch_get_operation_mode, {}));
    test_game::Do(self, fn::url_open, {"javascript:alert(1)"});
    kvl::Set(kvl::Global(), var::steps, kvl::Value(0));
}

KVL_EVENT(obj_platform, Step, 0)
{
    KVL_FRAME();
    double steps = kvl::Real(kvl::Get(kvl::Global(), var::steps)) + 1;
    kvl::Set(kvl::Global(), var::steps, kvl::Value(steps));
    if (steps == 3) {
        Trace(self, "paused %g", Num(self, fn::os_is_paused, {}));
        test_game::GameEnd(self);
    }
}
