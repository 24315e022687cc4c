#pragma once
// What the object model offers the modules below it: the object half of the value conversions,
// the default property hooks of plain objects, method calls for compiled code and the collector,
// the struct text, the plain-object preparation and the release of its roots at shut-down. The
// runner's module table calls JS_InstallHooks once at start-up; tests that need the object model
// call it too.

void JS_InstallHooks();

class VXObjectBase;
struct RValue;
class CInstance;

// Makes the object held by value a plain script object: the Object prototype, class "Object",
// extensible, the default hooks.
void JS_GenericObjectConstructor(RValue& value, CInstance* self, CInstance* other, int argc, RValue* args);
// The text of a struct: "{ " name " : " value, ... " }".
void F_KVL_Object_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
