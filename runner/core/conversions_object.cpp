// Least forms of the object-dependent conversions, until the object model (property reads,
// method calls and its number conversion) provides them.
#include "runner/core/conversions_object.h"

void VXObjectToNumber(const RValue*, RValue* out, bool)
{
    *out = MakeReal(__builtin_nan(""));
}

bool VXObjectIsCallable(VXObjectBase*) { return false; }

void VXObjectAppendText(VXObjectBase*, char**, char**, int*) {}
