// One object's step is compiled code on the runner's value operators, the other's is bytecode;
// both make the same updates on reals, 64-bit and 32-bit integers and strings (repeated, joined,
// compared) of their own variables, and the controller traces the two side by side at the end of
// each step for 300 steps.
#include <cstring>
#include <string>

#include "tests/run/game/game_trace.h"

using kvl::Value;

namespace {

int g_frame = 0;

void Start(CInstance* self)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::frames, Value(0.0));
    kvl::Set(me, var::big, Value(1LL));
    kvl::Set(me, var::unit, Value("ab"));
    kvl::Set(me, var::sep, Value("|"));
    kvl::Set(me, var::label, Value(""));
    kvl::Set(me, var::joined, Value(""));
    kvl::Set(me, var::history, Value(""));
    kvl::Set(me, var::ratio, Value(0.0));
    kvl::Set(me, var::wobble, Value(0.0));
    kvl::Set(me, var::tick, Value::Int32(0));
    kvl::Set(me, var::step, Value::Int32(3));
    kvl::Set(me, var::wrapped, Value::Int32(1));
    kvl::Set(me, var::hits, Value(0.0));
    kvl::Set(me, var::empties, Value(0.0));
}

// A value as the trace shows it: its kind and what it holds.
std::string Show(const Value& v)
{
    char text[96];
    switch (v.Kind()) {
    case VALUE_REAL:
        std::snprintf(text, sizeof text, "real %.17g", v.val);
        return text;
    case VALUE_INT32:
        std::snprintf(text, sizeof text, "int32 %d", v.v32);
        return text;
    case VALUE_INT64:
        std::snprintf(text, sizeof text, "int64 %lld", static_cast<long long>(v.v64));
        return text;
    case VALUE_STRING: {
        const char* t = kvl::Text(v);
        return std::string("string '") + (t ? t : "") + "'";
    }
    default:
        std::snprintf(text, sizeof text, "kind %u", v.Kind());
        return text;
    }
}

void Report(CInstance* self, const char* who, CInstance* inst)
{
    const kvl::Target t = kvl::Self(inst);
    const Value history = kvl::Get(t, var::history);
    const char* h = kvl::Text(history);
    test_game::Trace(self, "%s frame %d: frames %s big %s label %s joined %s history %zu ratio %s wobble %s tick %s "
                           "wrapped %s hits %s empties %s",
                     who, g_frame, Show(kvl::Get(t, var::frames)).c_str(), Show(kvl::Get(t, var::big)).c_str(),
                     Show(kvl::Get(t, var::label)).c_str(), Show(kvl::Get(t, var::joined)).c_str(),
                     h ? std::strlen(h) : size_t(0), Show(kvl::Get(t, var::ratio)).c_str(),
                     Show(kvl::Get(t, var::wobble)).c_str(), Show(kvl::Get(t, var::tick)).c_str(),
                     Show(kvl::Get(t, var::wrapped)).c_str(), Show(kvl::Get(t, var::hits)).c_str(),
                     Show(kvl::Get(t, var::empties)).c_str());
}

}  // namespace

KVL_EVENT(obj_native, Create, 0) { Start(self); }
KVL_EVENT(obj_bytecode, Create, 0) { Start(self); }

KVL_EVENT(obj_native, Step, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const Value frames = kvl::Get(me, var::frames) + Value(1.0);
    kvl::Set(me, var::frames, frames);
    const Value big = (kvl::Get(me, var::big) * Value(3LL) + Value(7LL)) % Value(1000003LL);
    kvl::Set(me, var::big, big);
    const Value label = (frames % Value(4.0)) * kvl::Get(me, var::unit);
    kvl::Set(me, var::label, label);
    const Value joined = label + kvl::Get(me, var::sep);
    kvl::Set(me, var::joined, joined);
    kvl::Set(me, var::history, kvl::Get(me, var::history) + joined);
    kvl::Set(me, var::ratio, (frames * Value(2.5) - big) / Value(7.0));
    kvl::Set(me, var::wobble, frames - kvl::Get(me, var::wobble));
    const Value step = kvl::Get(me, var::step);
    kvl::Set(me, var::tick, kvl::Get(me, var::tick) + step);
    kvl::Set(me, var::wrapped, kvl::Get(me, var::wrapped) * Value::Int32(31) + step);
    if (kvl::Equal(frames % Value(5.0), Value(0.0))) kvl::Set(me, var::hits, kvl::Get(me, var::hits) + Value(1.0));
    if (kvl::Equal(joined, kvl::Get(me, var::sep)))
        kvl::Set(me, var::empties, kvl::Get(me, var::empties) + Value(1.0));
}

KVL_EVENT(obj_ctl, Step, 2)
{
    KVL_FRAME();
    ++g_frame;
    Report(self, "compiled", CInstance::Find(100001));
    Report(self, "bytecode", CInstance::Find(100002));
    if (g_frame == 300) test_game::GameEnd(self);
}
