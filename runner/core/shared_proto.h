// Shared prototypes of engine-object wrappers: one prototype per wrapper class,
// created on first use and kept by the object container for the rest of the
// run, carrying the class's native accessor properties and a "toString".
#pragma once

#include "runner/core/object_base.h"

struct PropListEntry {
    const char* name;
    VXPropertyFunc getter;  // either may be null
    VXPropertyFunc setter;
};

// Prepares obj as a wrapper: class name, default hooks and, when sharedProto
// is given, the shared prototype (created into *sharedProto when still null).
void JS_SharedPrototypeObjectConstructor(VXObjectBase* obj, VXObjectBase** sharedProto, const char* className,
                                         const char* protoClassName, PropListEntry* props, int count);

// "toString" of the shared prototypes: the variables of self and of each
// prototype along its chain as "{ name : value, ... }".
void F_Shared_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
