#pragma once
// The plain structs the asset information built-ins hand back, and their list-valued keys.
class VXObjectBase;
struct RValue;

// A new plain script struct in value, with the standard prototype.
VXObjectBase* InfoStruct_New(RValue* value);
// Appends item to list, which becomes a new array at its first item; item is left as it was.
void InfoStruct_Append(RValue* list, RValue* item);
// Adds list under key and lets go of it. A list with no item is the real 0, as scripts reading
// these structs expect.
void InfoStruct_AddList(VXObjectBase* obj, const char* key, RValue* list);
// Appends a text to list.
void InfoStruct_AppendText(RValue* list, const char* text);
