// labels: json file_builtins array_json
// links: vx_data
// The one JSON mapping, seen through the JSON built-ins (maps and lists, structs and arrays) and
// the standard JSON object: golden texts, the way back, 64-bit integers and cycles.
#include <json-c/json.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runner/builtins/json_builtins.h"
#include "runner/builtins/json_mapping.h"
#include "runner/builtins/json_object.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/script/js_call.h"
#include "tests/data/ds_call.h"
#include "tests/script/script_fixture.h"

namespace {

// Checks one mapping between script values and JSON text from three sides: the map and list
// built-ins, the struct and array built-ins, and the script-level JSON object. Stringify goes
// straight to the writer, Call and CallText go through the built-in table, and the JSON object's
// functions are called directly with hand-made argument slots. Decoded maps and lists are numeric
// handles that MapValue and ListOf resolve in the global tables, which TearDown empties. Values
// held as plain RValue are released by hand with FREE_RValue, while Val is used for owned ones.
class Json : public ScriptWorld {
public:
    void SetUp() override
    {
        // Registered ahead of ScriptWorld::SetUp, so the hook is already in place when the base
        // builds the script world.
        JS_RegisterStandardObjectSetup(JS_STD_JSON, JS_JSONObjectSetup);
        ScriptWorld::SetUp();
        DsRegisterOnce();
        static bool registered = false;
        if (!registered) InitJsonFunctions();
        registered = true;
    }
    void TearDown() override
    {
        FreeAllDataStructures();
        ScriptWorld::TearDown();
        // Takes the hook out again, so fixtures that run later in the same process do not get it.
        JS_RegisterStandardObjectSetup(JS_STD_JSON, nullptr);
    }

    static std::string Stringify(const RValue& v) { return JSON_ValueText(&v); }
    // Calls a built-in by name with owned values.
    static Val Call(const char* name, std::initializer_list<Val> args) { return DsCall(name, args); }
    static std::string CallText(const char* name, std::initializer_list<Val> args)
    {
        Val r = Call(name, args);
        // The text is copied into a std::string while r still owns the result.
        return TextOf(&r.v);
    }
    // The value stored under key in the map with that handle.
    static const RValue* MapValue(double handle, const char* key)
    {
        CDS_Map* map = static_cast<CDS_Map*>(DS_TableGet(themaps, int64_t(handle)));
        if (map == nullptr) return nullptr;
        Val k = ::Str(key);
        CDS_MapNode* node = map->Find(&k.v);
        // Points into the map's node, so it is valid only while the entry stays there.
        return node ? &node->value : nullptr;
    }
    // A list is stored as its handle in val. Null is passed through, so the result of MapValue for
    // an absent key can be handed in directly.
    static CDS_List* ListOf(const RValue* v)
    {
        return v ? static_cast<CDS_List*>(DS_TableGet(thelists, int64_t(v->val))) : nullptr;
    }
    VXObjectBase* Struct() { return JS_NewPlainObject(); }
};

// Builds an array value from copies of the given ones; an empty list gives an array of length
// zero. The caller releases the result with FREE_RValue.
RValue ArrayOf(std::initializer_list<RValue> values)
{
    RefDynamicArrayOfRValue* arr = ARRAY_RefAlloc();
    arr->Resize(int(values.size()));
    int i = 0;
    for (const RValue& v : values) COPY_RValue(&arr->m_pArray[i++], &v);
    RValue out = MakeUndefined();
    out.pRefArray = arr;
    out.kind = VALUE_ARRAY;
    return out;
}

TEST_F(Json, ScalarsHaveTheirGoldenTexts)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Integers are written by size. Up to 2147483646 they are plain, and 2147483647 already takes
    // the real form with ".0". Past 2^53, where a double would lose digits, they become marked hex
    // text: 2^53 + 1 is 20000000000001. Negative ones use two's complement, so -1 - 2^62 is
    // bfffffffffffffff.
    struct Case {
        RValue value;
        const char* text;
    } cases[] = {
        {MakeReal(1), "1.0"},
        {MakeReal(-2.5), "-2.5"},
        {MakeReal(0.1), "0.10000000000000000555111512312578"},
        {MakeReal(1e22), "10000000000000000000000.0"},
        {MakeReal(inf), "\"infinity\""},
        {MakeReal(-inf), "\"-infinity\""},
        {MakeReal(std::nan("")), "\"nan\""},
        {MakeInt32(-7), "-7"},
        {MakeInt64(2147483646), "2147483646"},
        {MakeInt64(-2147483647), "-2147483647"},
        {MakeInt64(2147483647), "2147483647.0"},
        {MakeInt64(int64_t(1) << 40), "1099511627776.0"},
        {MakeInt64((int64_t(1) << 53) + 1), "\"@i64@20000000000001$i64$\""},
        {MakeInt64((int64_t(1) << 62) + 1), "\"@i64@4000000000000001$i64$\""},
        {MakeInt64(-1 - (int64_t(1) << 62)), "\"@i64@bfffffffffffffff$i64$\""},
        {MakeBool(true), "true"},
        {MakeUndefined(), "null"},
    };
    // Infinities and NaN have no JSON number form and are written as strings. 0.1 shows the digits
    // of its nearest double, not the short form.
    for (const Case& c : cases) EXPECT_EQ(Stringify(c.value), c.text) << c.text;

    RValue escaped = Str("a/\"b\\\n\t\x01");
    EXPECT_EQ(Stringify(escaped), "\"a\\/\\\"b\\\\\\n\\t\\u0001\"");
    RValue formFeed = Str("\f\"\x1f\xc3\xa9\r\b");
    EXPECT_EQ(Stringify(formFeed), "\"\\u000c\\\"\\u001f\xc3\xa9\\r\\b\"");
    // A null pointer value is also what json_decode stores for a null member of a map, so such a
    // member can be written back as null.
    RValue nullPtr = MakeUndefined();
    nullPtr.kind = VALUE_PTR;
    EXPECT_EQ(Stringify(nullPtr), "null");
}

TEST_F(Json, StructsLeaveOutMethodsAndUnsetValues)
{
    VXObjectBase* s = Struct();
    s->Add("a", 1.0, int(ERV_Default));
    // Any function object would do here; JS_JSON_stringify is only stored, not called.
    s->Add("m", static_cast<VXObjectBase*>(JS_SetupFunction(JS_JSON_stringify, 0, false)), int(ERV_Default));
    RValue unset = MakeUnset();
    s->Add("gone", unset, int(ERV_Default));
    EXPECT_EQ(Stringify(Obj(s)), "{ \"a\": 1.0 }");
    // Empty containers keep one space between their brackets, which the round-trip texts further
    // down rely on.
    EXPECT_EQ(Stringify(Obj(Struct())), "{ }");
    RValue empty = ArrayOf({});
    EXPECT_EQ(Stringify(empty), "[ ]");
    FREE_RValue(&empty);
}

TEST_F(Json, OnlyAContainerInsideItselfBecomesNull)
{
    RValue arr = ArrayOf({MakeReal(1), MakeReal(2)});
    // The array's second element is the array itself.
    SET_RValue_Array(&arr, &arr, nullptr, 1);
    // The writer puts null where it meets an array it is still inside, instead of recursing
    // without end.
    EXPECT_EQ(Stringify(arr), "[ 1.0, null ]");

    // The same array under two keys is shared but not cyclic, so both places must get the full
    // text. A writer that remembered every container it had ever seen would wrongly give null for
    // "y".
    RValue inner = ArrayOf({MakeInt32(3)});
    VXObjectBase* s = Struct();
    s->Add("x", inner, int(ERV_Default));
    s->Add("y", inner, int(ERV_Default));
    EXPECT_EQ(Stringify(Obj(s)), "{ \"x\": [ 3 ], \"y\": [ 3 ] }");
    FREE_RValue(&inner);
    FREE_RValue(&arr);
}

TEST_F(Json, MapsWriteNestedMapsAndListsAndNullForThemselves)
{
    double map = DsNum("ds_map_create", {});
    double list = DsNum("ds_list_create", {});
    double inner = DsNum("ds_map_create", {});
    DsCall("ds_list_add", {Real(list), Real(1), ::Str("two")});
    DsCall("ds_map_add", {Real(inner), ::Str("k"), Bool(false)});
    // Handles are plain reals, so these two calls are what mark an entry as a nested list or map;
    // added with ds_map_add, a handle would be just a number.
    DsCall("ds_map_add_list", {Real(map), ::Str("l"), Real(list)});
    DsCall("ds_map_add_map", {Real(map), ::Str("m"), Real(inner)});
    DsCall("ds_map_add_map", {Real(map), ::Str("self"), Real(map)});
    std::string text = CallText("json_encode", {Real(map)});
    // The text is parsed back and read by name, so the test does not depend on the order in which
    // the map writes its members.
    json_object* tree = json_tokener_parse(text.c_str());
    ASSERT_NE(tree, nullptr) << text;
    json_object* member = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(tree, "l", &member));
    EXPECT_STREQ(json_object_to_json_string(member), "[ 1.0, \"two\" ]");
    ASSERT_TRUE(json_object_object_get_ex(tree, "m", &member));
    EXPECT_STREQ(json_object_to_json_string(member), "{ \"k\": false }");
    // json-c represents a JSON null as a null pointer. The lookup succeeding with member null
    // therefore means that the key is there and its value is null.
    ASSERT_TRUE(json_object_object_get_ex(tree, "self", &member));
    EXPECT_EQ(member, nullptr);
    // The members looked up above are borrowed from the tree, so this one call releases them all.
    json_object_put(tree);

    // A handle that names no map gives empty text, not an error.
    EXPECT_EQ(CallText("json_encode", {Real(99)}), "");
    EXPECT_EQ(CallText("json_encode", {Real(-1)}), "");
}

TEST_F(Json, DecodeWrapsWhatIsNotAnObject)
{
    // Text that is not an object ends up under "default". Outer spaces are dropped, an array that
    // parses becomes a list, and one left open, such as "[1, 2", stays as its own text. A UTF-8
    // byte order mark in front is skipped, so the last case is the list [3].
    struct Case {
        Val arg;
        const char* defaultText;  // the text under "default", or null for a list there
    } cases[] = {
        {::Str("5"), "5"},         {::Str("  hello "), "hello"}, {Real(2.5), "2.50"},
        {::Str("[1, 2"), "[1, 2"}, {::Str("[1, 2]"), nullptr},   {::Str("\xEF\xBB\xBF[3]"), nullptr},
    };
    for (const Case& c : cases) {
        double map = Call("json_decode", {c.arg}).v.val;
        // json_decode answers -1 when it fails, so the handle is checked before it is used.
        ASSERT_GE(map, 0);
        const RValue* v = MapValue(map, "default");
        ASSERT_NE(v, nullptr);
        if (c.defaultText) {
            EXPECT_EQ(TextOf(v), c.defaultText);
        } else {
            // The entry's whole kind field is DS_FLAG_LIST, and its val holds the handle that
            // ListOf looks up.
            EXPECT_EQ(v->kind, DS_FLAG_LIST);
            EXPECT_NE(ListOf(v), nullptr);
        }
    }
}

TEST_F(Json, DecodeReadsNullsNestingAndWholeIntegers)
{
    double map =
        Call("json_decode",
             {::Str("\xEF\xBB\xBF{\"a\": null, \"l\": [null, {\"b\": 2}], \"big\": 8589934592, "
                    "\"huge\": 9007199254740993, \"neg\": -4294967296, \"i\": \"@i64@4000000000000001$i64$\"}")})
            .v.val;
    ASSERT_GE(map, 0);
    const RValue* a = MapValue(map, "a");
    ASSERT_NE(a, nullptr);
    // As a member of a map, null is stored as a null pointer, whereas the null inside the list
    // below is stored as undefined.
    EXPECT_EQ(a->kind, uint32_t(VALUE_PTR));
    EXPECT_EQ(a->ptr, nullptr);

    CDS_List* list = ListOf(MapValue(map, "l"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 2);
    EXPECT_EQ(list->GetValue(0)->kind, uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(list->GetValue(1)->kind, DS_FLAG_MAP);
    // The nested map is again a handle in val, so MapValue can be applied to it in turn.
    EXPECT_DOUBLE_EQ(MapValue(list->GetValue(1)->val, "b")->val, 2.0);

    // Not clamped to 32 bits: a real while a double holds the value, 64 bits beyond.
    EXPECT_EQ(MapValue(map, "big")->val, 8589934592.0);
    EXPECT_EQ(MapValue(map, "neg")->val, -4294967296.0);
    // This is 2^53 + 1. A double would round it to 9007199254740992, so it has to be kept as an
    // integer.
    const RValue* huge = MapValue(map, "huge");
    ASSERT_EQ(KIND_RValue(huge), uint32_t(VALUE_INT64));
    EXPECT_EQ(huge->v64, 9007199254740993LL);
    const RValue* i64 = MapValue(map, "i");
    ASSERT_EQ(KIND_RValue(i64), uint32_t(VALUE_INT64));
    // The hex digits 4000000000000001 are 2^62 + 1, the same pair of text and value as in the
    // golden texts.
    EXPECT_EQ(i64->v64, (int64_t(1) << 62) + 1);
}

TEST_F(Json, MalformedTextsGiveTheirDocumentedResults)
{
    // json_decode may either fail or fall back to a string for these, and both are accepted;
    // json_parse has no fallback and must raise an error for each one, the empty text included.
    const char* bad[] = {"{\"a\":", "{\"a\" 1}", "{", "}", "", "[[[", "{\"a\": [1, }"};
    for (const char* text : bad) {
        Val r = Call("json_decode", {::Str(text)});
        // A text that is no object is still taken as the string "default" when that parses.
        if (r.v.val >= 0) {
            const RValue* v = MapValue(r.v.val, "default");
            ASSERT_NE(v, nullptr) << text;
            EXPECT_EQ(KIND_RValue(v), uint32_t(VALUE_STRING)) << text;
        }
        EXPECT_NE(DsErrorOf("json_parse", {::Str(text)}).find("JSON parse error"), std::string::npos) << text;
    }
    // Unbalanced quotes break both wrappings.
    EXPECT_EQ(Call("json_decode", {::Str("{\"a\": \"x}")}).v.val, -1);
    // A wrong type and a missing argument have messages of their own, apart from the parse error.
    EXPECT_NE(DsErrorOf("json_parse", {Real(1)}).find("expects a string argument"), std::string::npos);
    EXPECT_NE(DsErrorOf("json_stringify", {}).find("expects a parameter"), std::string::npos);
}

TEST_F(Json, ParseGivesStructsAndArraysThatWriteBackTheSame)
{
    // The texts are already in the writer's own layout, with its spaces and ".0", so they can be
    // compared byte for byte. The 8000000000000001 form has its top bit set: it reads as
    // -9223372036854775807 and must come back as the same digits.
    const char* texts[] = {
        // One member each: a struct writes its members in its map's cell order, which follows the
        // ids its names were given, not the text.
        "{ \"b\": [ 1.0, \"x\", null ] }",
        "{ \"c\": { \"d\": { } } }",
        "[ [ ], [ 2.0, [ 3.0 ] ] ]",
        "{ \"i\": \"@i64@4000000000000001$i64$\", \"n\": \"@i64@8000000000000001$i64$\" }",
        "\"text\"",
    };
    for (const char* text : texts) {
        Val v = Call("json_parse", {::Str(text)});
        EXPECT_EQ(Stringify(v.v), text);
    }
    Val s = Call("json_parse", {::Str("{\"k\": 2}")});
    ASSERT_EQ(KIND_RValue(&s.v), uint32_t(VALUE_OBJECT));
    // json_parse tags its structs "___struct___", while JSON.parse below tags its objects
    // "Object".
    EXPECT_STREQ(s.v.pObj->m_classTag, "___struct___");
    Val a = Call("json_parse", {::Str("[4, 5]")});
    ASSERT_EQ(KIND_RValue(&a.v), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(a.v.pRefArray->m_length, 2);
    Val n = Call("json_parse", {::Str("null")});
    EXPECT_EQ(n.v.kind, uint32_t(VALUE_PTR));
    Val t = Call("json_parse", {::Str("true")});
    EXPECT_EQ(t.v.val, 1.0);
    // The integer is read through v64, since a double could not tell it from 9007199254740992.
    Val big = Call("json_parse", {::Str("[9007199254740993]")});
    EXPECT_EQ(big.v.pRefArray->m_pArray[0].v64, 9007199254740993LL);
}

TEST_F(Json, TheJsonObjectParsesAndStringifies)
{
    // The global object has this member only because SetUp registered JS_JSONObjectSetup.
    RValue* json = g_pGlobal->FindValue("JSON");
    ASSERT_NE(json, nullptr);
    ASSERT_EQ(KIND_RValue(json), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(json->pObj->m_classTag, "JSON");
    EXPECT_NE(json->pObj->FindValue("parse"), nullptr);
    EXPECT_NE(json->pObj->FindValue("stringify"), nullptr);

    // The key "a" appears twice and the last one wins, leaving 2. The trailing space must be
    // accepted, unlike the trailing "x" in the bad texts.
    RValue text = Str("{ \"a\": [ 1.0, { \"b\": null } ], \"a\": 2 } ");
    RValue result = MakeUndefined();
    JS_JSON_parse(result, nullptr, nullptr, 1, &text);
    ASSERT_EQ(KIND_RValue(&result), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(result.pObj->m_classTag, "Object");
    RValue out = MakeUndefined();
    JS_JSON_stringify(out, nullptr, nullptr, 1, &result);
    EXPECT_EQ(Text(out), "{ \"a\": 2.0 }");
    // Both slots are used again for the next results, so what they hold is released first.
    FREE_RValue(&out);
    FREE_RValue(&result);

    // Array objects write back as arrays, so a parsed text round-trips through them.
    RValue arrText = Str("[ 1.0, [ \"@i64@4000000000000001$i64$\", { \"b\": [ ] } ], 3.5 ]");
    JS_JSON_parse(result, nullptr, nullptr, 1, &arrText);
    ASSERT_EQ(KIND_RValue(&result), uint32_t(VALUE_OBJECT));
    // JSON.parse gives an array as an object tagged "Array", not as the VALUE_ARRAY kind that
    // json_parse gives.
    EXPECT_STREQ(result.pObj->m_classTag, "Array");
    JS_JSON_stringify(out, nullptr, nullptr, 1, &result);
    EXPECT_EQ(Text(out), Text(arrText));
    FREE_RValue(&out);
    FREE_RValue(&result);

    // An undefined argument still yields text, the word null, instead of an undefined result.
    RValue undef = MakeUndefined();
    JS_JSON_stringify(out, nullptr, nullptr, 1, &undef);
    EXPECT_EQ(Text(out), "null");
    FREE_RValue(&out);

    // Positions count from zero: in "[1, 2] x" the x is at 7, and in {"a": @} the @ is at 6. Input
    // that merely ends too early is reported without a position.
    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"[1, 2] x", "JSON.parse - unexpected non-whitespace character at pos 7 of input"},
        {"{\"a\": @}", "JSON.parse - unexpected non-whitespace character at pos 6 of input"},
        {"[1, 2", "JSON.parse - error parsing input data"},
    };
    for (const Bad& b : bad) {
        RValue arg = Str(b.text);
        RValue r = MakeUndefined();
        try {
            JS_JSON_parse(r, nullptr, nullptr, 1, &arg);
            // Reached only when the parse did not throw, which is the failure being looked for.
            ADD_FAILURE() << b.text;
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.what(), b.message) << b.text;
        }
        // The exception is caught inside the loop, so r is released on both paths.
        FREE_RValue(&r);
    }
}

TEST_F(Json, Int64TextFormReadsOnlyItsOwnShape)
{
    // The digits are hex in two's complement, so sixteen f's are -1. No digits, a missing end mark
    // or anything before the first mark is refused.
    struct Case {
        const char* text;
        bool is;
        int64_t value;
    } cases[] = {
        {"@i64@1$i64$", true, 1},    {"@i64@ffffffffffffffff$i64$", true, -1},
        {"@i64@$i64$", false, 0},    {"@i64@12", false, 0},
        {"x@i64@12$i64$", false, 0},
    };
    for (const Case& c : cases) {
        int64_t v = 0;
        EXPECT_EQ(JSON_ParseInt64Text(c.text, &v), c.is) << c.text;
        // The output is compared only for accepted texts, so nothing is fixed about its value
        // after a refusal.
        if (c.is) EXPECT_EQ(v, c.value) << c.text;
    }
}

}  // namespace
