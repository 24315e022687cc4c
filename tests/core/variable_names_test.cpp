// labels: core
#include "runner/core/variable_names.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/core/memory.h"

namespace {

// Built by appending: GCC 12 warns falsely on "literal" + std::string at -O2.
std::string Numbered(const char* prefix, int i)
{
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

// Rebuilding the tables before each test makes the first added name get VARIABLE_ID_BASE, which
// lets the tests expect exact ids. The format flag is global, so it is also cleared afterwards to
// keep it from reaching other tests.
class VariableNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        Code_Variable_Init(4, 4);
        g_subFunctionsOption = false;
    }
    void TearDown() override { g_subFunctionsOption = false; }
};

}  // namespace

TEST_F(VariableNames, OneIdPerNameWhicheverLookupAddsIt)
{
    const int a = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "alpha");
    EXPECT_EQ(a, VARIABLE_ID_BASE);
    // The first call added the name; from here on even the adding lookups must find that entry
    // instead of making another.
    EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(nullptr, "alpha"), a);
    EXPECT_EQ(Code_Variable_Find("alpha"), a);
    EXPECT_EQ(Code_Variable_Find_Set("alpha"), a);
    EXPECT_EQ(Variable_FindName("alpha"), a);
    EXPECT_EQ(Variable_FindNameNoAlloc("alpha"), a);
    // A name added through the compiled-game path and one added by member access never share an id.
    const int b = Code_Variable_Find("beta");
    const int c = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "gamma");
    const int d = Code_Variable_Find_Set("delta");
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    EXPECT_EQ(d, a + 3);
    EXPECT_STREQ(Variable_GetName(b), "beta");
    EXPECT_STREQ(Variable_GetName(c), "gamma");
    // With the flag set, names added by different routes must still be found from their ids.
    g_subFunctionsOption = true;
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, -1, b), "beta");
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, -1, d), "delta");
}

TEST_F(VariableNames, NamesAreMatchedByTextNotByPointer)
{
    std::string name = "score_total";
    const int id = Code_Variable_FindAlloc_Slot_From_Name(nullptr, name.c_str());
    name[0] = 'S';  // the table holds its own copy
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "score_total"), id);
    // The changed text differs only in the case of its first letter and is not found, so matching
    // is case-sensitive.
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, name.c_str()), -1);
    EXPECT_STREQ(Variable_GetName(id), "score_total");
}

TEST_F(VariableNames, NonAddingLookupsAddNothing)
{
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "never"), -1);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("never"), -1);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("never"), -1);
    EXPECT_EQ(Variable_FindNameNoAlloc("never"), -1);
    EXPECT_EQ(New_Code_Variable_Find("never", 0), -1);
    // Both the name count and the lookup map must stay empty; an entry in either would mean that a
    // mere question had added the name.
    EXPECT_EQ(VarNumb, 0);
    EXPECT_EQ(g_instanceVarLookup->GetUsedCount(), 0);
}

TEST_F(VariableNames, CompiledIdsComeFirstAndLaterNamesFollowThem)
{
    EXPECT_EQ(Code_Variable_Load_Entry("hp", VARIABLE_ID_BASE + 0), VARIABLE_ID_BASE);
    // Jumping from +0 to +5 leaves ids +1 to +4 unused.
    EXPECT_EQ(Code_Variable_Load_Entry("mp", VARIABLE_ID_BASE + 5), VARIABLE_ID_BASE + 5);
    // An id of -1 asks for the next one after the highest in use, 5 + 1 = 6.
    EXPECT_EQ(Code_Variable_Load_Entry("late", -1), VARIABLE_ID_BASE + 6);
    EXPECT_EQ(Code_Variable_Find("mp"), VARIABLE_ID_BASE + 5);
    EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(nullptr, "member"), VARIABLE_ID_BASE + 1);  // reuses a gap
    // The two adding routes choose differently: the slot route above filled the lowest gap, +1,
    // while this one goes on after the highest id, +6.
    EXPECT_EQ(Code_Variable_Find("next"), VARIABLE_ID_BASE + 7);
    EXPECT_STREQ(Variable_GetName(VARIABLE_ID_BASE + 6), "late");
    EXPECT_STREQ(Variable_GetName(VARIABLE_ID_BASE + 1), "member");
}

TEST_F(VariableNames, AClearedSlotIsReusedAndItsOldNameForgotten)
{
    const int a = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "a");
    const int b = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "b");
    (void)a;
    // ClearSlot takes an index, not an id: index 0 is VARIABLE_ID_BASE + 0, the id of "a".
    g_VarNamesInstance.ClearSlot(0);
    const int c = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "c");
    EXPECT_EQ(c, VARIABLE_ID_BASE);
    // The id of "a" now belongs to "c", so a stale map entry for "a" would lead to the wrong
    // variable.
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "a"), -1);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "b"), b);
    EXPECT_STREQ(Variable_GetName(c), "c");
    EXPECT_NE(Code_Variable_FindAlloc_Slot_From_Name(nullptr, "a"), c);
}

TEST_F(VariableNames, ReverseLookupsOfUnknownIds)
{
    // With the flag off, an unknown id may be reported as a built-in or as a plain variable,
    // depending on the id. Variable_GetName below makes no such difference and also accepts -1.
    struct Case {
        bool newFormat;
        int id;
        const char* name;
    } cases[] = {
        {false, 99999, "<unknown built-in variable>"},
        {false, VARIABLE_ID_BASE + 40, "<unknown variable>"},
        {true, VARIABLE_ID_BASE + 40, "<unknown variable>"},
    };
    for (const Case& c : cases) {
        g_subFunctionsOption = c.newFormat;
        EXPECT_STREQ(Code_Variable_Find_Name(nullptr, -1, c.id), c.name) << c.id;
    }
    EXPECT_STREQ(Variable_GetName(99999), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName(-1), "<unknown variable>");
    // Set again explicitly, because the lookups below depend on the newer format and not on
    // whichever row came last.
    g_subFunctionsOption = true;
    EXPECT_STREQ(Variable_GetName_Scope(nullptr, -1, 5), "<unknown variable>");
    // In the newer format an id entered only in the lookup is named by walking the map.
    InsertToInstanceVarLookup("walked", VARIABLE_ID_BASE + 30);
    EXPECT_STREQ(Code_Variable_Find_Name(nullptr, -1, VARIABLE_ID_BASE + 30), "walked");
}

TEST_F(VariableNames, NewCodeLookupByVariableType)
{
    const int id = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "speed_x");
    for (int type : {0, 1, 2, 4}) EXPECT_EQ(New_Code_Variable_Find("speed_x", type), id) << type;
    // The name exists, so -1 here comes from the type alone.
    for (int type : {3, 5, 9}) EXPECT_EQ(New_Code_Variable_Find("speed_x", type), -1) << type;
}

TEST_F(VariableNames, GlobalNamesAreFoundByIndex)
{
    // The items are written directly, past any adding function, so room has to be made first and
    // the count set by hand for lookups to see them.
    g_VarNamesGlobal.EnsureCapacity(2);
    g_VarNamesGlobal.m_items[0] = VXStrDup("g_one");
    g_VarNamesGlobal.m_items[1] = VXStrDup("g_two");
    g_VarNamesGlobal.m_count = 2;
    EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("g_two"), 1);
    // The result is the plain index in the global table, without VARIABLE_ID_BASE, and the name is
    // not added a second time as an instance variable.
    EXPECT_EQ(Code_Variable_Find_Set("g_two"), 1);
}

TEST_F(VariableNames, ManyNamesGrowEveryTable)
{
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Code_Variable_FindAlloc_Slot_From_Name(nullptr, Numbered("v", i).c_str()), VARIABLE_ID_BASE + i);
    // The names are read back only after the last one is added, so that entries made early are
    // checked after the tables have grown.
    for (int i = 0; i < 1000; ++i) ASSERT_STREQ(Variable_GetName(VARIABLE_ID_BASE + i), Numbered("v", i).c_str());
    EXPECT_EQ(g_instanceVarLookup->GetUsedCount(), 1000);
}

TEST_F(VariableNames, NamesWithEqualHashesGetTheirOwnIds)
{
    // These two names share their 31-bit string hash.
    ASSERT_EQ(CHashMapCalculateHash<const char*>("var_120"), CHashMapCalculateHash<const char*>("var_22307"));
    const int a = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "var_120");
    // The hash of this name is already present, so only a comparison of the text can tell that the
    // name itself is not.
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "var_22307"), -1);
    const int b = Code_Variable_FindAlloc_Slot_From_Name(nullptr, "var_22307");
    EXPECT_NE(a, b);
    // Looked up again after both are in, to show that the second entry does not hide the first.
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "var_120"), a);
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "var_22307"), b);
    EXPECT_STREQ(Variable_GetName(b), "var_22307");
}
