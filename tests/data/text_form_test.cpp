// labels: ds
// The value stream inside the text forms, round trips, and texts that lie about their size.
#include <functional>
#include <string>

#include "runner/core/console.h"
#include "runner/core/stream.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/data/priority.h"
#include "tests/data/ds_test_util.h"

namespace {

std::string HexOf(const CStream& s)
{
    char* text = nullptr;
    s.ConvertToString(&text);
    std::string out = text ? text : "";
    VXFree(text);
    return out;
}

std::string Take(char* text)
{
    std::string out = text ? text : "";
    VXFree(text);
    return out;
}

class TextForm : public DsTest {};

TEST_F(TextForm, ListBytesFollowTheValueStream)
{
    CDS_List list;
    list.Add(Real(1).get());
    list.Add(Str("hi").get());
    list.Add(I32(7).get());
    list.Add(Undef().get());
    CStream expected(0);
    expected.WriteInteger(303);
    expected.WriteInteger(4);
    expected.WriteInteger(0);
    expected.WriteReal(1.0);
    expected.WriteInteger(1);
    expected.WriteString("hi");
    expected.WriteInteger(7);
    expected.WriteInteger(7);
    expected.WriteInteger(5);
    EXPECT_EQ(Take(list.WriteToString()), HexOf(expected));
}

TEST_F(TextForm, EveryStreamedKindRoundTrips)
{
    CDS_List list;
    Val arr;
    arr.v = DS_MakeArray(2);
    RValue s = DS_MakeString("in");
    DS_ArrayTake(&arr.v, 0, &s);
    RValue inner = DS_MakeArray(1);
    DS_ArrayTake(&arr.v, 1, &inner);
    const Val items[] = {Real(2.5), Str("text"), Str(""), I32(-3), I64(1ll << 40), Bool(true), Undef(), arr};
    for (const Val& v : items) list.Add(v.get());

    std::string text = Take(list.WriteToString());
    CDS_List back;
    ASSERT_TRUE(back.ReadFromString(text.c_str(), false));
    ASSERT_EQ(back.Size(), list.Size());
    for (int i = 0; i < list.Size(); ++i) {
        if (KIND_RValue(list.GetValue(i)) == VALUE_ARRAY) continue;
        EXPECT_EQ(KIND_RValue(back.GetValue(i)), KIND_RValue(list.GetValue(i))) << i;
        EXPECT_EQ(VXCompareVal(back.GetValue(i), list.GetValue(i), 0, false), 0) << i;
    }
    const RValue* a = back.GetValue(7);
    ASSERT_EQ(KIND_RValue(a), VALUE_ARRAY);
    ASSERT_EQ(DS_ArrayLength(a), 2);
    EXPECT_EQ(TextOf(DS_ArrayEntry(a, 0)), "in");
    EXPECT_EQ(DS_ArrayLength(DS_ArrayEntry(a, 1)), 1);
    // The text form is the same written again.
    EXPECT_EQ(Take(back.WriteToString()), text);
}

// Pointer values are written (the text form shows them) but a text that holds one is refused
// as a whole: read from a save file, it would hand an address chosen by its writer to scripts.
TEST_F(TextForm, TextWithAPointerValueIsRefused)
{
    CDS_List list;
    Val ptr;
    ptr.v.kind = VALUE_PTR;
    ptr.v.v64 = 0x1234;
    list.Add(Real(1).get());
    list.Add(ptr.get());
    const std::string text = Take(list.WriteToString());

    CDS_List back;
    back.Add(Real(7).get());
    EXPECT_FALSE(back.ReadFromString(text.c_str(), false));
    for (int i = 0; i < back.Size(); ++i) EXPECT_NE(KIND_RValue(back.GetValue(i)), VALUE_PTR);
}

// An array of one row: flat in the x02 form, an array holding one array in the x01 form.
TEST_F(TextForm, OlderArrayFormsByRows)
{
    for (int version : {301, 302}) {
        CStream s(0);
        s.WriteInteger(version);
        s.WriteInteger(1);
        s.WriteInteger(2);  // array
        s.WriteInteger(1);  // rows
        s.WriteInteger(2);  // elements in the row
        s.WriteInteger(0);
        s.WriteReal(4);
        s.WriteInteger(0);
        s.WriteReal(5);
        CDS_List list;
        ASSERT_TRUE(list.ReadFromString(HexOf(s).c_str(), false)) << version;
        const RValue* a = list.GetValue(0);
        ASSERT_EQ(KIND_RValue(a), VALUE_ARRAY);
        if (version == 302) {
            ASSERT_EQ(DS_ArrayLength(a), 2);
            EXPECT_EQ(DS_ArrayEntry(a, 1)->val, 5.0);
        } else {
            ASSERT_EQ(DS_ArrayLength(a), 1);
            const RValue* row = DS_ArrayEntry(a, 0);
            ASSERT_EQ(DS_ArrayLength(row), 2);
            EXPECT_EQ(DS_ArrayEntry(row, 0)->val, 4.0);
        }
    }
}

TEST_F(TextForm, OldestFormKeepsOnlyPayloadKindsAndLegacyReadsText)
{
    CStream s(0);
    s.WriteInteger(301);
    s.WriteInteger(2);
    s.WriteInteger(7);  // int32: no payload in this form
    s.WriteInteger(1);
    s.WriteString("after");
    CDS_List list;
    ASSERT_TRUE(list.ReadFromString(HexOf(s).c_str(), false));
    EXPECT_EQ(KIND_RValue(list.GetValue(0)), (uint32_t)VALUE_INT32);
    EXPECT_EQ(list.GetValue(0)->v32, 0);
    EXPECT_EQ(TextOf(list.GetValue(1)), "after");

    CStream legacy(0);
    legacy.WriteInteger(303);
    legacy.WriteInteger(1);
    legacy.WriteInteger(0);
    legacy.WriteReal(9);
    legacy.WriteString("kept");
    ASSERT_TRUE(list.ReadFromString(HexOf(legacy).c_str(), true));
    EXPECT_EQ(TextOf(list.GetValue(0)), "kept");
}

TEST_F(TextForm, ArrayHoldingItselfWritesAFiniteText)
{
    Val a;
    a.v = DS_MakeArray(1);
    RValue self = MakeUndefined();
    COPY_RValue(&self, &a.v);
    DS_ArrayTake(&a.v, 0, &self);
    CDS_List list;
    list.Add(a.get());
    std::string text = Take(list.WriteToString());
    EXPECT_LT(text.size(), 10000u);
    CDS_List back;
    EXPECT_TRUE(back.ReadFromString(text.c_str(), false));
    EXPECT_EQ(back.Size(), 1);
}

TEST_F(TextForm, UnsupportedKindsReadBackAsUndefined)
{
    CDS_List list;
    Val obj;
    obj.v.kind = VALUE_NULL;
    list.Add(obj.get());
    std::string text = Take(list.WriteToString());
    CDS_List back;
    ASSERT_TRUE(back.ReadFromString(text.c_str(), false));
    EXPECT_EQ(KIND_RValue(back.GetValue(0)), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(TextForm, PriorityAndMapRoundTrip)
{
    CDS_Priority q;
    q.Add(Str("a").get(), Real(5).get());
    q.Add(Str("b").get(), Real(1).get());
    CDS_Priority q2;
    ASSERT_TRUE(q2.ReadFromString(Take(q.WriteToString()).c_str(), false));
    ASSERT_EQ(q2.Size(), 2);
    EXPECT_EQ(TextOf(q2.ValueAt(q2.Min())), "b");

    CDS_Map m;
    m.Add(Str("k").get(), Real(1).get());
    m.Add(Real(2).get(), Str("v").get());
    CDS_Map m2;
    ASSERT_TRUE(m2.ReadFromString(Take(m.WriteToString()).c_str()));
    EXPECT_EQ(m2.Size(), 2);
    EXPECT_EQ(TextOf(&m2.Find(Real(2).get())->value), "v");
}

// A text built from ints: version, then the given words.
std::string Words(std::initializer_list<int32_t> words)
{
    CStream s(0);
    for (int32_t w : words) s.WriteInteger(w);
    return HexOf(s);
}

std::string NestedArrays(int version, int depth)
{
    CStream s(0);
    s.WriteInteger(version);
    s.WriteInteger(1);
    for (int i = 0; i < depth; ++i) {
        s.WriteInteger(2);
        s.WriteInteger(1);
    }
    s.WriteInteger(5);
    return HexOf(s);
}

struct HostileCase {
    const char* name;
    std::function<std::string()> text;
};

class HostileText : public DsTest, public ::testing::WithParamInterface<HostileCase> {};

// Each text claims more than it holds; every reader must refuse it quickly and leave its
// structure empty, without a huge allocation.
TEST_P(HostileText, RefusedAndLeavesEmptyStructures)
{
    std::string text = GetParam().text();
    CDS_List list;
    list.Add(Real(1).get());
    CDS_Map map;
    map.Add(Real(1).get(), Real(1).get());
    CDS_Priority q;
    q.Add(Real(1).get(), Real(1).get());

    std::string asList = "2F010000" + text.substr(8);  // version 303
    std::string asMap = "93010000" + text.substr(8);  // version 403
    std::string asPriority = "F7010000" + text.substr(8);  // version 503

    EXPECT_FALSE(list.ReadFromString(asList.c_str(), false));
    EXPECT_EQ(list.Size(), 0);
    EXPECT_FALSE(map.ReadFromString(asMap.c_str()));
    EXPECT_EQ(map.Size(), 0);
    EXPECT_FALSE(q.ReadFromString(asPriority.c_str(), false));
    EXPECT_EQ(q.Size(), 0);
}

const HostileCase kHostile[] = {
    {"huge_count",
     [] {
         return Words({0, 0x7FFFFFFF});
     }},
    {"negative_count",
     [] {
         return Words({0, -5});
     }},
    {"count_beyond_data",
     [] {
         return Words({0, 1000, 0, 0, 0});
     }},
    {"huge_array_in_value",
     [] {
         return Words({0, 1, 2, 0x40000000, 2, 0x40000000});
     }},
    {"negative_array_count",
     [] {
         return Words({0, 1, 2, -1, 2, -1});
     }},
    {"nesting_past_any_depth", [] { return NestedArrays(303, 5000); }},
};

INSTANTIATE_TEST_SUITE_P(Texts, HostileText, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextForm, TruncatedButPlausibleTextZeroFills)
{
    // Two entries announced, the second cut inside its payload: the bytes left cover the count,
    // so the reader fills what is missing with zeros.
    CStream s(0);
    s.WriteInteger(303);
    s.WriteInteger(2);
    s.WriteInteger(0);
    s.WriteReal(3);
    s.WriteInteger(0);
    s.Write("\x00\x00", 2);
    CDS_List list;
    ASSERT_TRUE(list.ReadFromString(HexOf(s).c_str(), false));
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list.GetValue(1)->val, 0.0);
}

TEST_F(TextForm, OtherVersionsAreRefused)
{
    CDS_List list;
    list.Add(Real(1).get());
    EXPECT_FALSE(list.ReadFromString(Words({304, 0}).c_str(), false));
    EXPECT_EQ(list.Size(), 1) << "a list keeps its entries on a foreign version";
    CDS_Map map;
    map.Add(Real(1).get(), Real(1).get());
    EXPECT_FALSE(map.ReadFromString(Words({404, 0}).c_str()));
    EXPECT_EQ(map.Size(), 0) << "a map is cleared first";
    EXPECT_FALSE(map.ReadFromString("A"));
    EXPECT_FALSE(map.ReadFromString(nullptr));
}

TEST_F(TextForm, MapColonForm)
{
    // "3:" string key and value; "0:" real key and value.
    CDS_Map map;
    ASSERT_TRUE(map.ReadFromString("3:6B6579:76616C,0:3FF0000000000000:4000000000000000"));
    ASSERT_EQ(map.Size(), 2);
    EXPECT_EQ(TextOf(&map.Find(Str("key").get())->value), "val");
    EXPECT_EQ(map.Find(Real(1).get())->value.val, 2.0);

    // Damaged colon texts end early but never run past the terminator.
    for (const char* text : {"3:", "3:41", "3:41:", "0:123456789ABCDEF0123456789:1", "1:zz:4,", "2:::::"}) {
        CDS_Map m;
        EXPECT_TRUE(m.ReadFromString(text)) << text;
        EXPECT_LE(m.Size(), 2) << text;
    }
}

}  // namespace
