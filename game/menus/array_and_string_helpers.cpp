// array_pusher and concat: appending to an array in place, and joining values into one string.
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(array_pusher)
{
    KVL_FRAME();
    if (argc < 1) return result;
    // array_set on the caller's own array value: every variable holding that array sees the
    // new elements, which the callers read back without a result.
    const int n = argc - 1;
    const int len = kvl::Int(kvl::Call(self, other, fn::array_length, {*args[0]}));
    for (int i = 0; i < n; ++i) {
        RValue* call[3];
        kvl::Value index(len + i);
        call[0] = args[0];
        call[1] = &index;
        call[2] = args[i + 1];
        kvl::Call(self, other, fn::array_set, 3, call);
    }
    return result;
}

KVL_SCRIPT(concat)
{
    KVL_FRAME();
    std::string text;
    for (int i = 0; i < argc; ++i) {
        const kvl::Value s = kvl::Call(self, other, fn::string, {*args[i]});
        if (const char* t = kvl::Text(s)) text += t;
    }
    static_cast<kvl::Value&>(result) = kvl::Value(text.c_str());
    return result;
}

KVL_GLOBAL_SCRIPT(array_and_string_helpers)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::array_pusher, kvl::Method(&kvl_Script_array_pusher, self));
    kvl::Set(kvl::Global(), var::concat, kvl::Method(&kvl_Script_concat, self));
    return result;
}
