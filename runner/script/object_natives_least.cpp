// Least forms of the Object prototype's methods and of the Object constructor: what the
// conversions and the set-up rely on. The Object functions' module installs the full ones.
#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_object_natives.h"
#include "runner/script/js_property.h"

#include <cstdio>

namespace {

void ProtoToString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = AsObject(self);
    // An object without a class tag is named "Object", so the text always has a name part unless
    // the tag itself is empty.
    const char* cls = obj != nullptr && obj->m_classTag != nullptr ? obj->m_classTag : "Object";
    char text[256];
    // A long tag is cut to fit: the text holds at most 255 characters and is always terminated.
    std::snprintf(text, sizeof text, "[object %s]", cls);
    VXCreateString(&result, text);
}

void ProtoValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    FREE_RValue(&result);
    result = js::ObjectValue(AsObject(self));
}

// The text may point into holder, so the caller must keep holder until the lookup is done and free
// it afterwards. holder starts as undefined, which lets the caller free it even when no argument
// was given.
const char* NameArgument(int argc, RValue* args, RValue* holder)
{
    *holder = MakeUndefined();
    if (argc < 1) return "undefined";
    F_JS_ToString(holder, &args[0]);
    return js::TextOf(*holder);
}

void ProtoHasOwnProperty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    RValue name;
    const char* text = NameArgument(argc, args, &name);
    RValue own;
    JS_GetOwnProperty(AsObject(self), &own, text);
    // Released only now, because text may belong to it and the lookup above needed it.
    FREE_RValue(&name);
    FREE_RValue(&result);
    result = MakeBool(!js::IsUnset(own));
}

void ProtoIsPrototypeOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    bool found = false;
    // Anything but a real object answers false. The walk begins at the argument's prototype and
    // stops at the first match or at the end of the chain.
    if (argc > 0 && js::IsObject(args[0]) && args[0].pObj != nullptr)
        for (VXObjectBase* o = args[0].pObj->m_protoObject; o != nullptr && !found; o = o->m_protoObject)
            found = o == AsObject(self);
    FREE_RValue(&result);
    result = MakeBool(found);
}

void ProtoPropertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    RValue name;
    const char* text = NameArgument(argc, args, &name);
    RValue own;
    JS_GetOwnProperty(AsObject(self), &own, text);
    FREE_RValue(&name);
    FREE_RValue(&result);
    // The bit is read only once the property is known to exist; an absent one answers false.
    result = MakeBool(!js::IsUnset(own) && (own.flags & ERV_Enumerable));
}

}  // namespace

// The second place, toLocaleString, shares ProtoToString, so no script override is looked up here.
// The order must match the positions that the set-up expects.
JSNativeFn g_JSObjectPrototypeNatives[JS_OBJECT_PROTO_COUNT] = {
    ProtoToString, ProtoToString, ProtoValueOf, ProtoHasOwnProperty, ProtoIsPrototypeOf, ProtoPropertyIsEnumerable,
};

// One placeholder for each constructor function, so that no place in the table is null.
JSNativeFn g_JSObjectConstructorNatives[JS_OBJECT_CTOR_COUNT] = {
    JS_Global_unimplemented, JS_Global_unimplemented, JS_Global_unimplemented, JS_Global_unimplemented,
    JS_Global_unimplemented, JS_Global_unimplemented, JS_Global_unimplemented, JS_Global_unimplemented,
    JS_Global_unimplemented, JS_Global_unimplemented, JS_Global_unimplemented, JS_Global_unimplemented,
    JS_Global_unimplemented,
};

void F_JSObjectCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    // On success the conversion has already written result. With no argument, or when the
    // conversion fails, a new empty object is answered and no error is raised.
    if (argc > 0 && F_JS_ToObject(&result, &args[0]) == JS_OK) return;
    FREE_RValue(&result);
    result = js::ObjectValue(JS_NewPlainObject());
}

void F_JSObjectConstructor_Internal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // Calling Object with or without new gives the same answer here.
    F_JSObjectCall(result, self, other, argc, args);
}
