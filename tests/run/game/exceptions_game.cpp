// The compiled code of the exceptions test game. Its create event catches a script throw and a
// native TypeError in compiled code and reads the error object's fields; runs a try in an
// interpreter frame laid out as the interpreter lays it, so the registered try and throw
// built-ins redirect that frame; and lists a struct with Object.keys and a for-in loop. Its
// first step leaves a struct freed by the collector, and its second ends the game.
#include <algorithm>
#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/interp_frame.h"
#include "runner/core/object_base.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_exceptions.h"
#include "runner/script/js_hooks.h"
#include "runner/script/js_property.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Call;
using test_game::Trace;

namespace {

int g_steps = 0;

std::string TextOf(const RValue& v)
{
    const char* t = VXStringText(&v);
    return t ? t : "<none>";
}

std::string Field(VXObjectBase* obj, const char* name)
{
    RValue v;
    F_JS_Object_Get(obj, &v, name);
    std::string out = KIND_RValue(&v) == VALUE_STRING ? TextOf(v) : "<absent>";
    FREE_RValue(&v);
    return out;
}

VXObjectBase* GlobalNamed(CInstance* self, const char* name)
{
    RValue global = Call(self, fn::Global, {});
    RValue v;
    F_JS_Object_Get(global.pObj, &v, name);
    return KIND_RValue(&v) == VALUE_OBJECT ? v.pObj : nullptr;
}

void CompiledCatches(CInstance* self)
{
    try {
        RValue r = Call(self, fn::throw_, {"thrown from compiled code"});
        FREE_RValue(&r);
        Trace(self, "compiled throw was not raised");
    } catch (const VXKVLException& e) {
        // No interpreter frame takes it, so it reaches compiled code as a run-time error.
        std::string m = e.m_message;
        Trace(self, "compiled catch: %s", m.substr(0, m.find('\n')).c_str());
    }
    try {
        RValue r = Call(self, fn::new_, {3});
        FREE_RValue(&r);
    } catch (const VXKVLException& e) {
        VXObjectBase* err = e.Value().pObj;
        Trace(self, "native error: %s / %s / callstack '%s'", Field(err, "name").c_str(), Field(err, "message").c_str(),
              Field(err, "callstack").c_str());
    }
    // An Error made by its constructor, as new Error("...") makes it.
    RValue ctor = MakeUndefined();
    ctor.pObj = GlobalNamed(self, "RangeError");
    ctor.kind = VALUE_OBJECT;
    RValue err = Call(self, fn::new_, {ctor, "out of range"});
    RValue text = MakeUndefined();
    RValue fn;
    F_JS_Object_Get(err.pObj, &fn, "toString");
    Call_ScriptRef(err.pObj, err.pObj, &text, static_cast<CScriptRef*>(fn.pObj), 0, nullptr);
    Trace(self, "constructed: %s", TextOf(text).c_str());
    FREE_RValue(&text);
}

// A frame of the interpreter: a try whose catch block starts at code offset 6.
void InterpretedCatch(CInstance* self)
{
    alignas(16) char stack[512] = {};
    uint32_t code[8] = {0, 1, 2, 3, 4, 5, 0xCA7C, 7};
    VMExceptionStack es;
    VMExec frame;
    frame.stackBase = stack;
    frame.exceptionStack = &es;
    frame.code = code;
    frame.self = self;
    g_pCurrentExec = &frame;
    RValue r = Call(self, fn::try_hook, {6, -1});
    FREE_RValue(&r);
    r = Call(self, fn::throw_, {"thrown in a frame"});
    FREE_RValue(&r);
    Trace(self, "interpreted catch: pc %d word %x value '%s' caught here %s", frame.pc, frame.instruction,
          TextOf(g_exceptionVar).c_str(), g_caughtExec == &frame ? "yes" : "no");
    r = Call(self, fn::try_unhook, {});
    FREE_RValue(&r);
    r = Call(self, fn::finish_catch, {});
    FREE_RValue(&r);
    Trace(self, "after catch: unwinding %d, records left %d", g_fThrownExceptionUnwinding ? 1 : 0,
          es.head != nullptr ? 1 : 0);
    VM_FreeTryRecords(&frame);
    g_pCurrentExec = nullptr;
}

void ListsAStruct(CInstance* self)
{
    RValue s = Call(self, fn::NewObject, {"alpha", 1, "beta", "two", "gamma", true});
    VXObjectBase* object = GlobalNamed(self, "Object");
    RValue keysFn;
    F_JS_Object_Get(object, &keysFn, "keys");
    RValue keys = MakeUndefined();
    Call_ScriptRef(object, object, &keys, static_cast<CScriptRef*>(keysFn.pObj), 1, &s);
    std::vector<std::string> names;
    RValue len;
    F_JS_Object_Get(keys.pObj, &len, "length");
    for (int i = 0; i < int(len.val); ++i) names.push_back(Field(keys.pObj, std::to_string(i).c_str()));
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    Trace(self, "Object.keys: %zu names: %s %s %s", names.size(), sorted[0].c_str(), sorted[1].c_str(),
          sorted[2].c_str());

    RValue it = Call(self, fn::ForInIterator, {s});
    std::vector<std::string> looped;
    for (;;) {
        RValue name = Call(self, fn::ForInIteratorGetNext, {it});
        if (KIND_RValue(&name) != VALUE_STRING) break;
        looped.push_back(TextOf(name));
        FREE_RValue(&name);
    }
    RValue r = Call(self, fn::ForInIteratorDelete, {it});
    FREE_RValue(&r);
    Trace(self, "for-in lists the keys in their order: %s", looped == names ? "yes" : "no");

    RValue one = Call(self, fn::NewObject, {"s", "hi"});
    RValue text = MakeUndefined();
    F_KVL_Object_prototype_toString(text, reinterpret_cast<CInstance*>(one.pObj), nullptr, 0, nullptr);
    Trace(self, "struct text %s", TextOf(text).c_str());
    FREE_RValue(&text);
}

}  // namespace

void kvl_Object_obj_thrower_Create_0(CInstance* self, CInstance*)
{
    CompiledCatches(self);
    InterpretedCatch(self);
    ListsAStruct(self);
}

void kvl_Object_obj_thrower_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps == 3) test_game::GameEnd(self);
}
