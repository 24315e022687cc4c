#pragma once
// The built-ins through which compiled scripts reach the object model: typeof, new, delete, try
// and throw, self/other/global, literals, constructors, statics and for-in loops, under the
// reserved "@@...@@" names, and a few test hooks.
class CInstance;
class VXObjectBase;

void InitJavaScriptFunctions();
// The first instance a with-iteration over id finds (self, other, all, an object or an
// instance id), or null.
VXObjectBase* VXKVL_GetObject(CInstance* self, CInstance* other, int id);
