#pragma once
// The one mapping between script values and JSON values, over json-c trees. The JSON built-ins
// (maps and lists, structs and arrays) and the standard JSON object all go through it, so a value
// has one JSON text wherever it is written.
#include <string>

#include "runner/core/value.h"

struct json_object;
struct RefDynamicArrayOfRValue;
class VXObjectBase;
class CDS_Map;

// Writing. Each answers a new tree the caller releases with json_object_put, or null for a value
// with no JSON form (written as null inside containers). A container met again while its own
// contents are written is a cycle and becomes null; the same container side by side is written
// each time.
json_object* EncodeValue(const RValue* value);
json_object* EncodeObject(VXObjectBase* obj);
json_object* EncodeArray(RefDynamicArrayOfRValue* array);
json_object* EncodeDSMap(CDS_Map* map);
// The text of a tree as the runner writes it ("null" for no tree).
std::string JSON_Text(json_object* tree);
// EncodeValue and JSON_Text together, the tree released. Containers nested deeper than
// g_InputLimits.maxJsonDepth raise "JSON: values nested deeper than <n> levels cannot be written".
std::string JSON_ValueText(const RValue* value);
// Whether a write since the last ask went deeper than the bound (its deep containers were left
// out as null); asking clears it. JSON_RaiseIfTooDeep raises the error above when it did.
bool JSON_EncodeTooDeep();
void JSON_RaiseIfTooDeep();

// The 64-bit integer text form: "@i64@" + lower-case hex + "$i64$".
std::string JSON_Int64Text(int64_t v);
// True when text is that form, with its value in *out.
bool JSON_ParseInt64Text(const char* text, int64_t* out);

// Reading one scalar (null, boolean, number, string): null becomes a null pointer, booleans the
// reals 1 and 0, integers keep their whole value (a real while a double holds it exactly, else a
// 64-bit integer), strings their text or the 64-bit value of the integer form.
void json_value(json_object* json, RValue* out);
// A tree read into new maps and lists: an object becomes a map (its index answered), nested
// objects and arrays become maps and lists marked in the value's kind word. Under the
// structure lock. -1 when the tree is not an object.
int JSON_ToNewDSMap(json_object* json);
// The members of an object tree added to an existing map.
void JSON_AddToDSMap(json_object* json, CDS_Map* map);
// A tree read into structs ("___struct___") and script arrays, for json_parse.
void json_parse_ext(RValue* out, json_object* json);
// A tree read into standard objects (class "Object") and Array objects, for JSON.parse.
void json_parse(json_object* json, RValue* out);

// Parses JSON text, integers past the 64-bit range read as reals. *parsed (when asked for) tells
// a text that parsed from one that did not: the text null parses to no tree.
json_object* JSON_ParseText(const char* text, bool* parsed = nullptr);

// The JSON text of a map by index into *text (its old contents replaced); false for an index
// that names no map, or for a map whose maps and lists nest deeper than the input limits allow.
bool DSMapToJSON(int mapIndex, std::string* text);
// Parses text into maps: with mapIndex below 0 a new map whose index is answered; otherwise the
// members go into that map and -1 is answered. -1 when the text does not parse.
int JSONToDSMap(const char* text, int mapIndex);
