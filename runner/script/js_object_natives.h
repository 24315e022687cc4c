#pragma once
// The natives behind the Object prototype's methods and the Object constructor's functions.
// The Object functions' module installs its routines here before the set-up runs; the entries
// start as the least forms the set-up and the conversions need.
#include "runner/script/js_setup.h"

enum : int {
    JS_OBJECT_PROTO_TOSTRING,
    JS_OBJECT_PROTO_TOLOCALESTRING,
    JS_OBJECT_PROTO_VALUEOF,
    JS_OBJECT_PROTO_HASOWNPROPERTY,
    JS_OBJECT_PROTO_ISPROTOTYPEOF,
    JS_OBJECT_PROTO_PROPERTYISENUMERABLE,
    JS_OBJECT_PROTO_COUNT,
};
// In this order: getPrototypeOf, getOwnPropertyDescriptor, getOwnPropertyNames, create,
// defineProperty, defineProperties, seal, freeze, preventExtensions, isSealed, isFrozen,
// isExtensible, keys.
constexpr int JS_OBJECT_CTOR_COUNT = 13;

extern JSNativeFn g_JSObjectPrototypeNatives[JS_OBJECT_PROTO_COUNT];
extern JSNativeFn g_JSObjectConstructorNatives[JS_OBJECT_CTOR_COUNT];
