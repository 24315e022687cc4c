#include "runner/builtins/json_mapping.h"

#include <json-c/json.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/input_limits.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/data/ds_handles.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/script/array_store.h"
#include "runner/script/js_call.h"
#include "runner/script/js_object.h"

namespace {

// How deep the writer is inside containers on this thread, and whether it went past the bound.
// A container past it writes as null and marks the text as failed: nothing is thrown from inside
// the walk, so every tree made so far is still released by its owner and every visit mark removed.
thread_local int s_encodeDepth = 0;
thread_local bool s_encodeTooDeep = false;

struct EncodeDepth {
    bool tooDeep;
    EncodeDepth() : tooDeep(++s_encodeDepth > g_InputLimits.maxJsonDepth)
    {
        if (tooDeep) s_encodeTooDeep = true;
    }
    ~EncodeDepth() { --s_encodeDepth; }
};

}  // namespace

namespace {

constexpr const char* kInt64Head = "@i64@";
constexpr const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at p (at most n bytes), or 0.
size_t SequenceAt(const unsigned char* p, size_t n)
{
    const unsigned c = p[0];
    if (c >= 0x01 && c < 0x80) return 1;
    size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || len > n) return 0;
    for (size_t i = 1; i < len; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not characters.
    if (c == 0xE0 && p[1] < 0xA0) return 0;
    if (c == 0xED && p[1] >= 0xA0) return 0;
    if (c == 0xF0 && p[1] < 0x90) return 0;
    if (c == 0xF4 && p[1] >= 0x90) return 0;
    return len;
}

bool IsCleanText(const char* text, size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < n;) {
        size_t len = SequenceAt(p + i, n - i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// Text as a reader of JSON expects it: every byte that is not part of a UTF-8 character, and
// every NUL (a runner string ends at one), becomes U+FFFD; the text after it is kept.
std::string CleanText(const char* text, size_t n)
{
    std::string out;
    out.reserve(n);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < n;) {
        size_t len = SequenceAt(p + i, n - i);
        if (len == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(text + i, len);
            i += len;
        }
    }
    return out;
}

void SetCleanString(RValue* out, const char* text, size_t n)
{
    *out = MakeUndefined();
    if (IsCleanText(text, n)) VXCreateString(out, text);
    else VXCreateString(out, CleanText(text, n).c_str());
}

std::string CleanKey(const char* key) { return CleanText(key, std::strlen(key)); }
constexpr const char* kInt64Tail = "$i64$";
constexpr int64_t kTwoTo53 = int64_t(1) << 53;

// Doubles keep every digit a double holds, and always read back as doubles (a "." is added to
// integral texts). Values JSON has no number for travel as strings.
json_object* NewDouble(double d)
{
    if (std::isnan(d)) return json_object_new_string("nan");
    if (std::isinf(d)) return json_object_new_string(d > 0 ? "infinity" : "-infinity");
    char text[64];
    std::snprintf(text, sizeof text, "%.32g", d);
    if (std::strchr(text, '.') == nullptr) std::strcat(text, ".0");
    return json_object_new_double_s(d, text);
}

json_object* NewInt64(int64_t v)
{
    if (v >= -2147483647LL && v <= 2147483646LL) return json_object_new_int64(v);
    double d = double(v);
    // The double of v must give v back; 2^63 itself is outside int64 and never does.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && int64_t(d) == v) return NewDouble(d);
    return json_object_new_string(JSON_Int64Text(v).c_str());
}

// The runner's string text: json-c's own, except that a form feed is written as \u000c like
// every other control byte without a short escape.
int WriteEscapedString(json_object* obj, printbuf* pb, int, int)
{
    const char* text = json_object_get_string(obj);
    int n = json_object_get_string_len(obj);
    printbuf_memappend(pb, "\"", 1);
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            printbuf_memappend(pb, "\\\"", 2);
            break;
        case '\\':
            printbuf_memappend(pb, "\\\\", 2);
            break;
        case '/':
            printbuf_memappend(pb, "\\/", 2);
            break;
        case '\b':
            printbuf_memappend(pb, "\\b", 2);
            break;
        case '\t':
            printbuf_memappend(pb, "\\t", 2);
            break;
        case '\n':
            printbuf_memappend(pb, "\\n", 2);
            break;
        case '\r':
            printbuf_memappend(pb, "\\r", 2);
            break;
        default:
            if (c < 32) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u00%02x", c);
                printbuf_memappend(pb, esc, 6);
            } else {
                printbuf_memappend(pb, reinterpret_cast<const char*>(&text[i]), 1);
            }
        }
    }
    printbuf_memappend(pb, "\"", 1);
    return 0;
}

json_object* NewString(const char* text)
{
    // Bytes that are no UTF-8 are never written raw: the text would be no JSON.
    const size_t n = std::strlen(text);
    std::string clean;
    if (!IsCleanText(text, n)) {
        clean = CleanText(text, n);
        text = clean.c_str();
    }
    json_object* s = json_object_new_string(text);
    // Only texts with a form feed differ from json-c's own writing; the rest keep its fast path.
    if (std::strchr(text, '\f') != nullptr) json_object_set_serializer(s, WriteEscapedString, nullptr, nullptr);
    return s;
}

// A repeated key moves to the end with its new value, as a fresh entry would.
void AddMember(json_object* obj, const char* key, json_object* value)
{
    json_object_object_del(obj, key);
    json_object_object_add(obj, key, value);
}

json_object* EncodeList(CDS_List* list)
{
    EncodeDepth depth;
    if (depth.tooDeep) return nullptr;
    json_object* arr = json_object_new_array();
    for (int i = 0; i < list->Size(); ++i) json_object_array_add(arr, EncodeValue(list->GetValue(i)));
    return arr;
}

int s_nestDepth = 0;
bool s_nestedTooDeep = false;

// A structure handle in a value's kind word: the map or list it names, written unless it is
// already being written.
json_object* EncodeNested(const RValue* value, bool isMap)
{
    DS_AutoMutex lock;
    int64_t handle = KIND_RValue(value) == VALUE_REAL ? VXTruncToInt64(value->val) : value->v64;
    void* structure = DS_TableGet(isMap ? themaps : thelists, handle);
    if (structure == nullptr || STRING_HasBeenVisited(structure)) return nullptr;
    // A chain of maps in maps may be as long as memory allows; writing it must not use up the
    // stack. Past the limit the writing stops and the caller reports it.
    if (s_nestDepth >= g_InputLimits.maxJsonDepth) {
        s_nestedTooDeep = true;
        return nullptr;
    }
    ++s_nestDepth;
    STRING_AddVisited(structure);
    json_object* out =
        isMap ? EncodeDSMap(static_cast<CDS_Map*>(structure)) : EncodeList(static_cast<CDS_List*>(structure));
    STRING_RemoveVisited(structure);
    --s_nestDepth;
    return out;
}

bool IsMethod(const RValue* v)
{
    return KIND_RValue(v) == VALUE_OBJECT && v->pObj != nullptr && v->pObj->m_objectKind == OBJKIND_SCRIPTREF;
}

RValue NullPointer()
{
    RValue v = MakeUndefined();
    v.ptr = nullptr;
    v.kind = VALUE_PTR;
    return v;
}

RValue Tagged(int handle, uint32_t flag)
{
    RValue v = MakeReal(handle);
    v.kind = flag;
    return v;
}

int NewMapFrom(json_object* json);

int NewListFrom(json_object* json)
{
    CDS_List* list = new CDS_List;
    int handle = DS_TableAdd(thelists, list);
    size_t n = json_object_array_length(json);
    for (size_t i = 0; i < n; ++i) {
        json_object* e = json_object_array_get_idx(json, i);
        RValue v;
        switch (json_object_get_type(e)) {
        case json_type_null:
            v = MakeUndefined();
            break;
        case json_type_object:
            v = Tagged(NewMapFrom(e), DS_FLAG_MAP);
            break;
        case json_type_array:
            v = Tagged(NewListFrom(e), DS_FLAG_LIST);
            break;
        default:
            json_value(e, &v);
            break;
        }
        list->Add(&v);
        FREE_RValue(&v);
    }
    return handle;
}

void FillMap(json_object* json, CDS_Map* map)
{
    json_object_object_foreach(json, key, member)
    {
        RValue k = MakeUndefined();
        VXCreateString(&k, CleanKey(key).c_str());
        RValue v;
        switch (json_object_get_type(member)) {
        case json_type_null:
            v = NullPointer();
            break;
        case json_type_object:
            v = Tagged(NewMapFrom(member), DS_FLAG_MAP);
            break;
        case json_type_array:
            v = Tagged(NewListFrom(member), DS_FLAG_LIST);
            break;
        default:
            json_value(member, &v);
            break;
        }
        map->Add(&k, &v);
        FREE_RValue(&k);
        FREE_RValue(&v);
    }
}

int NewMapFrom(json_object* json)
{
    CDS_Map* map = new CDS_Map(256);
    int handle = DS_TableAdd(themaps, map);
    FillMap(json, map);
    return handle;
}

}  // namespace

std::string JSON_Int64Text(int64_t v)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s%llx%s", kInt64Head, (unsigned long long)v, kInt64Tail);
    return text;
}

bool JSON_ParseInt64Text(const char* text, int64_t* out)
{
    size_t n = std::strlen(text);
    if (n <= 10 || std::strncmp(text, kInt64Head, 5) != 0 || std::strcmp(text + n - 5, kInt64Tail) != 0) return false;
    // All of the hex, and no more than 64 bits of it: an overflowing form stays a string.
    const char* digits = text + 5;
    const size_t count = n - 10;
    if (count == 0 || count > 16 || digits[0] == '-' || digits[0] == '+') return false;
    for (size_t i = 0; i < count; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(digits[i]))) return false;
    *out = int64_t(std::strtoull(digits, nullptr, 16));
    return true;
}

json_object* EncodeValue(const RValue* value)
{
    if (value == nullptr) return nullptr;
    if (value->kind & DS_FLAG_MAP) return EncodeNested(value, true);
    if (value->kind & DS_FLAG_LIST) return EncodeNested(value, false);
    switch (KIND_RValue(value)) {
    case VALUE_REAL:
        return NewDouble(value->val);
    case VALUE_STRING: {
        const char* text = VXStringText(value);
        return NewString(text ? text : "");
    }
    case VALUE_ARRAY:
        return EncodeArray(value->pRefArray);
    case VALUE_PTR: {
        if (value->ptr == nullptr) return nullptr;
        char text[24];
        std::snprintf(text, sizeof text, "%p", value->ptr);
        return json_object_new_string(text);
    }
    case VALUE_OBJECT:
        return EncodeObject(value->pObj);
    case VALUE_INT32:
        return json_object_new_int(value->v32);
    case VALUE_INT64:
        return NewInt64(value->v64);
    case VALUE_BOOL:
        return json_object_new_boolean(value->v64 != 0);
    default:
        return nullptr;  // undefined, vectors, matrices, accessors, null, iterators
    }
}

json_object* EncodeArray(RefDynamicArrayOfRValue* array)
{
    EncodeDepth depth;
    if (depth.tooDeep) return nullptr;
    if (array == nullptr) return json_object_new_array();
    if (STRING_HasBeenVisited(array)) return nullptr;
    DS_AutoMutex lock;
    STRING_AddVisited(array);
    json_object* out = json_object_new_array();
    for (int i = 0; i < array->m_length; ++i) json_object_array_add(out, EncodeValue(&array->m_pArray[i]));
    STRING_RemoveVisited(array);
    return out;
}

// The element store of an Array object, or null for any other object.
static VXObjectBase* ArrayObjectStore(VXObjectBase* obj)
{
    if (obj->m_classTag == nullptr || std::strcmp(obj->m_classTag, "Array") != 0) return nullptr;
    return ArrayStore_Of(obj);
}

json_object* EncodeObject(VXObjectBase* obj)
{
    EncodeDepth depth;
    if (depth.tooDeep) return nullptr;
    if (obj == nullptr) return nullptr;
    if (STRING_HasBeenVisited(obj)) return nullptr;
    DS_AutoMutex lock;
    // An Array object is its elements: its own slots (prototype, store, length) are machinery,
    // and writing them would give an object no reader could turn back into the array.
    if (VXObjectBase* store = ArrayObjectStore(obj)) {
        STRING_AddVisited(obj);
        json_object* out = json_object_new_array();
        for (uint32_t i = 0; i < store->m_slotCount; ++i) {
            RValue* element = ArrayStore_Element(store, i);
            // A hole writes as null, as undefined does.
            json_object_array_add(out, element && KIND_RValue(element) != VALUE_UNSET ? EncodeValue(element) : nullptr);
        }
        STRING_RemoveVisited(obj);
        return out;
    }
    json_object* out = json_object_new_object();
    if (obj->m_valueMap == nullptr) return out;
    STRING_AddVisited(obj);
    // Cells first, values after: writing a value must not run while the map is being walked.
    struct Cell {
        int id;
        RValue* value;
    };
    std::vector<Cell> cells;
    obj->m_valueMap->ForEach([&](int id, RValue*& v) {
        if (v != nullptr && KIND_RValue(v) != VALUE_UNSET && !IsMethod(v)) cells.push_back({id, v});
    });
    for (const Cell& c : cells) {
        const char* name = Variable_GetName_Scope(nullptr, 0, c.id);
        AddMember(out, name ? name : "", EncodeValue(c.value));
    }
    STRING_RemoveVisited(obj);
    return out;
}

json_object* EncodeDSMap(CDS_Map* map)
{
    EncodeDepth depth;
    if (depth.tooDeep) return nullptr;
    DS_AutoMutex lock;
    json_object* out = json_object_new_object();
    for (CDS_MapNode* node = map->FirstNode(); node != nullptr; node = map->NextNode(node)) {
        std::string key;
        const char* text = KIND_RValue(&node->key) == VALUE_STRING ? VXStringText(&node->key) : nullptr;
        if (text != nullptr) {
            key = text;
        } else {
            VXTextBuffer buffer;
            buffer.append(&node->key);
            key = buffer.c_str();
        }
        AddMember(out, key.c_str(), EncodeValue(&node->value));
    }
    return out;
}

std::string JSON_Text(json_object* tree)
{
    if (tree == nullptr) return "null";
    return json_object_to_json_string_ext(tree, JSON_C_TO_STRING_SPACED);
}

bool JSON_EncodeTooDeep()
{
    bool was = s_encodeTooDeep;
    s_encodeTooDeep = false;
    return was;
}

void JSON_RaiseIfTooDeep()
{
    if (JSON_EncodeTooDeep())
        VXError("JSON: values nested deeper than %d levels cannot be written", g_InputLimits.maxJsonDepth);
}

std::string JSON_ValueText(const RValue* value)
{
    JSON_EncodeTooDeep();
    json_object* tree = EncodeValue(value);
    if (JSON_EncodeTooDeep()) {
        json_object_put(tree);
        VXError("JSON: values nested deeper than %d levels cannot be written", g_InputLimits.maxJsonDepth);
        return "null";
    }
    std::string text = JSON_Text(tree);
    json_object_put(tree);
    return text;
}

void json_value(json_object* json, RValue* out)
{
    switch (json_object_get_type(json)) {
    case json_type_boolean:
        *out = MakeReal(json_object_get_boolean(json) ? 1.0 : 0.0);
        break;
    case json_type_double:
        *out = MakeReal(json_object_get_double(json));
        break;
    case json_type_int: {
        // Integers keep their whole value: a real while it holds them exactly, else 64 bits.
        int64_t v = json_object_get_int64(json);
        uint64_t u = json_object_get_uint64(json);
        if (v == INT64_MAX && u > uint64_t(INT64_MAX)) *out = MakeReal(double(u));
        else if (v >= -kTwoTo53 && v <= kTwoTo53) *out = MakeReal(double(v));
        else *out = MakeInt64(v);
        break;
    }
    case json_type_string: {
        const char* text = json_object_get_string(json);
        int64_t v;
        if (JSON_ParseInt64Text(text, &v)) *out = MakeInt64(v);
        else SetCleanString(out, text, size_t(json_object_get_string_len(json)));
        break;
    }
    case json_type_null:
        *out = NullPointer();
        break;
    default:
        *out = MakeUndefined();
        break;
    }
}

int JSON_ToNewDSMap(json_object* json)
{
    if (!json_object_is_type(json, json_type_object)) return -1;
    DS_AutoMutex lock;
    return NewMapFrom(json);
}

void JSON_AddToDSMap(json_object* json, CDS_Map* map)
{
    if (!json_object_is_type(json, json_type_object)) return;
    DS_AutoMutex lock;
    FillMap(json, map);
}

void json_parse_ext(RValue* out, json_object* json)
{
    switch (json_object_get_type(json)) {
    case json_type_array: {
        RefDynamicArrayOfRValue* arr = ARRAY_RefAlloc();
        arr->m_owner = g_CurrentArrayOwner;
        RValue result = MakeUndefined();
        result.pRefArray = arr;
        result.kind = VALUE_ARRAY;
        int n = int(json_object_array_length(json));
        // From the last index down: the array is sized once.
        for (int i = n - 1; i >= 0; --i) {
            RValue element = MakeUndefined();
            json_parse_ext(&element, json_object_array_get_idx(json, size_t(i)));
            SET_RValue_Array(&result, &element, nullptr, i);
            FREE_RValue(&element);
        }
        *out = result;
        break;
    }
    case json_type_object: {
        VXObjectBase* obj = JS_NewPlainObject();
        obj->m_classTag = "___struct___";
        RValue result = MakeUndefined();
        result.pObj = obj;
        result.kind = VALUE_OBJECT;
        json_object_object_foreach(json, key, member)
        {
            RValue v = MakeUndefined();
            json_parse_ext(&v, member);
            obj->Add(CleanKey(key).c_str(), v, int(ERV_Default));
            FREE_RValue(&v);
        }
        *out = result;
        break;
    }
    default:
        json_value(json, out);
        break;
    }
}

void json_parse(json_object* json, RValue* out)
{
    switch (json_object_get_type(json)) {
    case json_type_array: {
        int n = int(json_object_array_length(json));
        std::vector<RValue> values(size_t(n), MakeUndefined());
        for (int i = 0; i < n; ++i) json_parse(json_object_array_get_idx(json, size_t(i)), &values[size_t(i)]);
        RValue result = MakeUndefined();
        JS_NewArrayOfValues(&result, n, values.data());
        for (RValue& v : values) FREE_RValue(&v);
        *out = result;
        break;
    }
    case json_type_object: {
        VXObjectBase* obj = JS_NewPlainObject();
        RValue result = MakeUndefined();
        result.pObj = obj;
        result.kind = VALUE_OBJECT;
        json_object_object_foreach(json, key, member)
        {
            RValue v = MakeUndefined();
            json_parse(member, &v);
            obj->Add(CleanKey(key).c_str(), v, int(ERV_Default));
            FREE_RValue(&v);
        }
        *out = result;
        break;
    }
    default:
        json_value(json, out);
        break;
    }
}

bool DSMapToJSON(int mapIndex, std::string* text)
{
    DS_AutoMutex lock;
    CDS_Map* map = static_cast<CDS_Map*>(DS_TableGet(themaps, mapIndex));
    if (map == nullptr) return false;
    // Marked like a nested map, so that the map inside itself is written as null.
    STRING_AddVisited(map);
    s_nestDepth = 1;
    s_nestedTooDeep = false;
    JSON_EncodeTooDeep();
    json_object* tree = EncodeDSMap(map);
    s_nestDepth = 0;
    STRING_RemoveVisited(map);
    // Maps nested through handles and arrays or structs nested inside their values share the one
    // bound; either one past it refuses the whole text.
    if (JSON_EncodeTooDeep() || s_nestedTooDeep) {
        json_object_put(tree);
        s_nestedTooDeep = false;
        return false;
    }
    *text = JSON_Text(tree);
    json_object_put(tree);
    return true;
}

json_object* JSON_ParseText(const char* text, bool* parsed)
{
    const char* p = text ? text : "";
    // json-c clamps integers past 64 bits; read as reals they keep their size, as any reader of
    // JSON expects. Such integers get ".0" after them before the text is parsed.
    std::vector<size_t> widen;
    bool inString = false;
    for (const char* c = p; *c; ++c) {
        if (inString) {
            if (*c == '\\' && c[1]) ++c;
            else if (*c == '"') inString = false;
            continue;
        }
        if (*c == '"') {
            inString = true;
            continue;
        }
        if (*c != '-' && !std::isdigit(static_cast<unsigned char>(*c))) continue;
        const char* digits = c + (*c == '-');
        const char* end = digits;
        while (std::isdigit(static_cast<unsigned char>(*end))) ++end;
        const bool integer = end > digits && *end != '.' && *end != 'e' && *end != 'E';
        if (integer && end - digits >= 19) {
            errno = 0;
            if (*c == '-') (void)std::strtoll(c, nullptr, 10);
            else (void)std::strtoull(c, nullptr, 10);
            if (errno == ERANGE) widen.push_back(size_t(end - p));
        }
        // The rest of the number (a fraction, an exponent) holds no integer to look at.
        while (*end && (std::isalnum(static_cast<unsigned char>(*end)) || *end == '.' || *end == '+' || *end == '-'))
            ++end;
        c = end - 1;
    }
    std::string wide;
    if (!widen.empty()) {
        size_t from = 0;
        for (size_t at : widen) {
            wide.append(p + from, at - from);
            wide += ".0";
            from = at;
        }
        wide += p + from;
        p = wide.c_str();
    }
    enum json_tokener_error e = json_tokener_success;
    json_object* tree = json_tokener_parse_verbose(p, &e);
    if (parsed) *parsed = e == json_tokener_success;
    return tree;
}

int JSONToDSMap(const char* text, int mapIndex)
{
    json_object* tree = JSON_ParseText(text);
    if (tree == nullptr) return -1;
    int result = -1;
    if (mapIndex < 0) {
        result = JSON_ToNewDSMap(tree);
    } else {
        DS_AutoMutex lock;
        if (CDS_Map* map = static_cast<CDS_Map*>(DS_TableGet(themaps, mapIndex))) JSON_AddToDSMap(tree, map);
    }
    json_object_put(tree);
    return result;
}
