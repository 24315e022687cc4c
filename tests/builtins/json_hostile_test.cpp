// labels: json hostile
// links: vx_data
// JSON from outside and maps built to break the writer: numbers past 64 bits, overflowing 64-bit
// integer forms, bytes that are no UTF-8, NULs inside strings, and chains of maps deeper than the
// stack would hold.
#include <cstring>
#include <string>

#include "runner/builtins/json_builtins.h"
#include "runner/builtins/json_mapping.h"
#include "runner/core/input_limits.h"
#include "runner/data/map.h"
#include "tests/data/ds_call.h"
#include "tests/script/script_fixture.h"

namespace {

// Feeds hostile text to json_decode and json_parse, and hostile maps to json_encode, then checks
// kinds, values and error texts. The fixture registers the data structure and JSON built-ins once,
// and frees all data structures after each test, so a map handle is good only inside the test that
// made it. Tests call built-ins by name through DsCall and DsNum, then look into the decoded map
// with MapValue, which shows the kind a number was stored with and not just its printed form.
class JsonHostile : public ScriptWorld {
public:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        DsRegisterOnce();
        static bool registered = false;
        if (!registered) InitJsonFunctions();
        registered = true;
    }
    void TearDown() override
    {
        // Maps are freed while the script world still stands, so this comes before the base
        // TearDown.
        FreeAllDataStructures();
        ScriptWorld::TearDown();
    }
    // Returns a pointer into the map's own node, not a copy, so it holds only while the map keeps
    // that entry. A handle with no map and a key that is absent both give null.
    static const RValue* MapValue(double handle, const char* key)
    {
        CDS_Map* map = static_cast<CDS_Map*>(DS_TableGet(themaps, int64_t(handle)));
        if (map == nullptr) return nullptr;
        Val k = ::Str(key);
        CDS_MapNode* node = map->Find(&k.v);
        return node ? &node->value : nullptr;
    }
};

TEST_F(JsonHostile, NumbersPastSixtyFourBitsAreRealsAndOverflowingFormsStayText)
{
    // The hex form has more than the sixteen digits that 64 bits can hold, while the one under
    // "ok" is exactly INT64_MAX.
    const char* text = R"({"big": 123456789012345678901234567890, "neg": -99999999999999999999,
        "top": 18446744073709551615, "past": 18446744073709551616, "max": 9223372036854775807,
        "min": -9223372036854775808, "list": [1e400, 5, 123456789012345678901234567890],
        "hex": "@i64@ffffffffffffffffff$i64$", "ok": "@i64@7fffffffffffffff$i64$",
        "junk": "@i64@12zz$i64$", "text": "123456789012345678901234567890"})";
    const double map = DsNum("json_decode", {::Str(text)});
    ASSERT_GE(map, 0);
    // The double nearest to 18446744073709551615 is 18446744073709551616, so "top" and "past"
    // expect the same real.
    struct {
        const char* key;
        double real;
    } reals[] = {{"big", 1.2345678901234568e29},
                 {"neg", -1e20},
                 {"top", 18446744073709551615.0},
                 {"past", 18446744073709551616.0}};
    for (const auto& r : reals) {
        const RValue* v = MapValue(map, r.key);
        ASSERT_NE(v, nullptr) << r.key;
        EXPECT_EQ(KIND_RValue(v), VALUE_REAL) << r.key;
        EXPECT_DOUBLE_EQ(v->val, r.real) << r.key;
    }
    // Both ends of the 64-bit range stay integers. As a double, INT64_MAX would round up to 2^63
    // and no longer compare equal.
    EXPECT_EQ(KIND_RValue(MapValue(map, "max")), VALUE_INT64);
    EXPECT_EQ(MapValue(map, "max")->v64, INT64_MAX);
    EXPECT_EQ(MapValue(map, "min")->v64, INT64_MIN);
    EXPECT_EQ(KIND_RValue(MapValue(map, "ok")), VALUE_INT64);
    EXPECT_EQ(MapValue(map, "ok")->v64, INT64_MAX);
    // One overflows, one has digits that are not hex, and one is quoted digits without the marks:
    // none may turn into a number.
    for (const char* key : {"hex", "junk", "text"}) {
        ASSERT_EQ(KIND_RValue(MapValue(map, key)), VALUE_STRING) << key;
    }
    EXPECT_STREQ(VXStringText(MapValue(map, "hex")), "@i64@ffffffffffffffffff$i64$");
    EXPECT_STREQ(VXStringText(MapValue(map, "text")), "123456789012345678901234567890");
    // The struct reader reads the same numbers.
    Val parsed = DsCall("json_parse", {::Str(R"([123456789012345678901234567890, -99999999999999999999])")});
    // The writer prints the full digits of the nearest double, so the tail differs from the input:
    // ...678901234567890 comes back as ...677877719597056.
    EXPECT_EQ(JSON_ValueText(&parsed.v), "[ 123456789012345677877719597056.0, -100000000000000000000.0 ]");
}

TEST_F(JsonHostile, BytesThatAreNoUtf8AndNulsAreReplacedNeverPassedOn)
{
    const double map = DsNum("json_decode", {::Str("{\"bad\": \"a\xff\xfe b\", \"nul\": \"x\\u0000y\", "
                                                   "\"k\xc3\": 1, \"fine\": \"\xc3\xa9\"}")});
    ASSERT_GE(map, 0);
    // Each bad byte gets its own U+FFFD (EF BF BD): ff fe gives two of them, not one for the run.
    EXPECT_STREQ(VXStringText(MapValue(map, "bad")), "a\xEF\xBF\xBD\xEF\xBF\xBD b");
    EXPECT_STREQ(VXStringText(MapValue(map, "nul")), "x\xEF\xBF\xBDy");
    EXPECT_STREQ(VXStringText(MapValue(map, "fine")), "\xc3\xa9");
    // Keys are repaired like values. The lone lead byte c3 before the closing quote becomes
    // U+FFFD, so the member is found under the repaired name.
    EXPECT_NE(MapValue(map, "k\xEF\xBF\xBD"), nullptr);
    // Written out again, and from a map given raw bytes, the text is UTF-8 throughout.
    const double raw = DsNum("ds_map_create", {});
    DsCall("ds_map_add", {Real(raw), ::Str("s"), ::Str("\x80overlong\xc0\xaf surrogate\xed\xa0\x80 end")});
    for (double m : {map, raw}) {
        Val out = DsCall("json_encode", {Real(m)});
        const std::string text = TextOf(&out.v);
        // Both searches give npos when none of these bytes is present; an 80 ahead of the others
        // would make them differ.
        EXPECT_EQ(text.find_first_of("\xff\xfe\x80\xc0\xed"), text.find_first_of("\xff\xfe\xc0\xed"));
        // Apart from ASCII, only the bytes of U+FFFD and of the valid c3 a9 from "fine" may
        // appear. The unsigned type matters: as a signed char, a high byte would be negative and
        // pass c < 0x80.
        for (unsigned char c : text)
            EXPECT_TRUE(c < 0x80 || c == 0xEF || c == 0xBF || c == 0xBD || c == 0xC3 || c == 0xA9) << text;
    }
    Val out = DsCall("json_encode", {Real(raw)});
    // Six marks in all: one for the stray 80, two for the overlong c0 af, three for the encoded
    // surrogate ed a0 80.
    EXPECT_EQ(
        TextOf(&out.v),
        "{ \"s\": \"\xEF\xBF\xBDoverlong\xEF\xBF\xBD\xEF\xBF\xBD surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end\" }");
}

// A chain of maps deeper than the limit (a long enough one would use up the stack): refused with
// an error, not a crash; a chain within the limit is written whole.
TEST_F(JsonHostile, DeepMapChainsAreRefusedWithAnError)
{
    // Makes depth links, so depth + 1 maps, each held by the one before under "m", and returns the
    // outermost handle.
    auto chain = [](int depth) {
        double top = DsNum("ds_map_create", {});
        double at = top;
        for (int i = 0; i < depth; ++i) {
            double next = DsNum("ds_map_create", {});
            DsCall("ds_map_add_map", {Real(at), ::Str("m"), Real(next)});
            at = next;
        }
        return top;
    };
    const double deep = chain(4 * g_InputLimits.maxJsonDepth);
    EXPECT_NE(DsErrorOf("json_encode", {Real(deep)}).find("nest deeper than"), std::string::npos);
    const double fine = chain(g_InputLimits.maxJsonDepth - 1);
    Val out = DsCall("json_encode", {Real(fine)});
    const std::string text = TextOf(&out.v);
    // maxJsonDepth - 1 links make maxJsonDepth maps, and each writes one opening brace, so this is
    // the deepest chain expected to pass.
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), g_InputLimits.maxJsonDepth);
}

}  // namespace
