// labels: variables values_misc
// Variable lists: entries by id, name and value, the shared pool of freed entries, the saved form
// with names looked up again on load, and the dump text of values and entries.
#include <cmath>
#include <limits>

#include "runner/builtins/variable_list.h"
#include "runner/core/checksum.h"
#include "runner/core/strings.h"
#include "runner/data/buffer.h"
#include "variables_fixture.h"

namespace {

// Each test starts with four variable names registered under consecutive ids from
// VARIABLE_ID_BASE. The ids are kept in the same order, so ids[0] is "score", ids[1] "lives",
// ids[2] "name" and ids[3] "grid".
class VariableList : public VariablesTest {
protected:
    void SetUp() override
    {
        VariablesTest::SetUp();
        Code_Variable_Init(0, 4);
        int id = VARIABLE_ID_BASE;
        for (const char* name : {"score", "lives", "name", "grid"}) ids.push_back(Code_Variable_Load_Entry(name, id++));
    }
    void TearDown() override
    {
        // The option hook is a global that a test may point at its own lambda. Without this reset,
        // later tests would read missing ids under that test's setting.
        g_pfnVariableErrorsOption = nullptr;
        VariablesTest::TearDown();
    }

    std::string Dumped(const RValue& v)
    {
        CapturingConsole out;
        OutputValue(&out, &v);
        return out.text;
    }

    // The caller releases the returned string with FREE_RValue.
    static RValue Text(const char* t)
    {
        RValue v = MakeUndefined();
        VXCreateString(&v, t);
        return v;
    }

    // Writing by index turns the undefined value into an array, one position per number. An empty
    // list would leave it undefined. The caller frees the result.
    static RValue Reals(std::initializer_list<double> values)
    {
        RValue a = MakeUndefined();
        int i = 0;
        for (double d : values) {
            RValue e = MakeReal(d);
            SET_RValue(&a, &e, nullptr, i++);
        }
        return a;
    }

    std::vector<int> ids;
};

TEST_F(VariableList, SetGetAndInitKeepOneEntryPerId)
{
    CVariableList list;
    RValue five = MakeReal(5);
    list.SetVar(7, NO_INDEX, &five);
    RValue six = MakeReal(6);
    list.SetVar(7, NO_INDEX, &six);
    // The second write to id 7 replaced the value in place, so there is still one entry and it
    // reads 6.
    EXPECT_EQ(list.Count(), 1);
    RValue r = MakeUnset();
    EXPECT_TRUE(list.GetVar(7, NO_INDEX, &r));
    EXPECT_EQ(r.val, 6);
    // Init adds an entry holding 0 only when the id is absent, so the repeated call leaves two
    // entries, 7 and 5.
    list.Init(5);
    list.Init(5);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Find(5)->m_value.val, 0);
    // An indexed write makes the value an array.
    list.SetVar(9, 2, &five);
    // The output value is released before it is used for the next read.
    FREE_RValue(&r);
    EXPECT_TRUE(list.GetVar(9, 2, &r));
    EXPECT_EQ(r.val, 5);
    FREE_RValue(&r);
    list.Remove(list.Find(7));
    // Ids 7, 5 and 9 made three entries; removing 7 leaves two.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Find(7), nullptr);
    EXPECT_NE(list.Find(5), nullptr);
}

TEST_F(VariableList, AMissingIdFollowsTheVariableErrorsOption)
{
    CVariableList list;
    RValue r = MakeUnset();
    // With no option hook installed, reading a missing id succeeds and gives 0.
    EXPECT_TRUE(list.GetVar(3, NO_INDEX, &r));
    EXPECT_EQ(r.val, 0);
    g_pfnVariableErrorsOption = [] { return true; };
    // Once the hook returns true the same read fails, and the output is still written, with this
    // exact number.
    EXPECT_FALSE(list.GetVar(3, NO_INDEX, &r));
    EXPECT_EQ(r.val, 12345678.9);
}

TEST_F(VariableList, FreedEntriesAreReusedFromThePool)
{
    RVariable* first = CVariableList::Alloc(1);
    RValue t = Text("kept text");
    COPY_RValue(&first->m_value, &t);
    FREE_RValue(&t);
    // The pool is static and may already hold entries, so the test compares sizes before and after
    // instead of expecting a fixed number.
    const int pool = CVariableList::PoolSize();
    CVariableList::Free(first);
    EXPECT_EQ(CVariableList::PoolSize(), pool + 1);
    RVariable* again = CVariableList::Alloc(2);
    // The entry freed last is handed out first, even if the pool held others.
    EXPECT_EQ(again, first);
    // A reused entry starts as the real 0, not as what it last held.
    EXPECT_EQ(KIND_RValue(&again->m_value), VALUE_REAL);
    EXPECT_EQ(again->m_value.val, 0);
    EXPECT_EQ(again->m_key.v32, 2);
    CVariableList::Free(again);

    // Freeing onto a caller's chain keeps the shared pool as it was.
    CVariableList list;
    list.Init(3);
    list.Init(4);
    RVariable *head = nullptr, *tail = nullptr;
    const int before = CVariableList::PoolSize();
    list.Clear(&head, &tail);
    EXPECT_EQ(CVariableList::PoolSize(), before);
    EXPECT_EQ(list.Count(), 0);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(tail, nullptr);
    // The two cleared entries are linked through m_pPoolNext, from head to tail, and the chain
    // ends in null.
    EXPECT_EQ(head->m_pPoolNext, tail);
    EXPECT_EQ(tail->m_pPoolNext, nullptr);
    // These entries never went back to the pool, so the test owns them and must delete them
    // itself.
    delete head;
    delete tail;
}

TEST_F(VariableList, NamesAndValuesAreFoundByTextAndComparison)
{
    // Two names whose checksums share the low two bits land in one bucket and must still be
    // told apart by their text.
    std::vector<std::string> names;
    // Tries "n0", "n1" and so on until two names have a checksum with both low bits clear, which
    // puts them both in bucket 0.
    for (int i = 0; names.size() < 2; ++i) {
        std::string n = "n" + std::to_string(i);
        if ((CalcCRC_string(n.c_str()) & 3) == 0) names.push_back(n);
    }
    CVariableList list;
    list.Add(CVariableList::Alloc(names[0].c_str()));
    list.Add(CVariableList::Alloc(names[1].c_str()));
    ASSERT_NE(list.Find(names[0].c_str()), nullptr);
    EXPECT_STREQ(VXStringText(&list.Find(names[1].c_str())->m_key), names[1].c_str());
    EXPECT_EQ(list.Find("other"), nullptr);

    RValue key = MakeReal(2.5);
    list.Add(CVariableList::Alloc(key));
    // A separate value holding the same 2.5 finds the entry, so value keys match by comparison and
    // not by identity.
    RValue same = MakeReal(2.5), other = MakeReal(3);
    EXPECT_NE(list.Find(same), nullptr);
    EXPECT_EQ(list.Find(other), nullptr);

    CVariableList copy;
    // Entry 11 is there to show that Assign replaces the old contents: the count becomes 3, not 4,
    // and 11 is gone.
    copy.Init(11);
    copy.Assign(list);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Find(11), nullptr);
    EXPECT_NE(copy.Find(names[0].c_str()), nullptr);
}

TEST_F(VariableList, ValueDumpText)
{
    RValue nan = MakeReal(std::numeric_limits<double>::quiet_NaN());
    RValue arr = Reals({1, 2.5, 3});
    RValue nested = Reals({1});
    RValue inner = Reals({4, 5});
    // Index 1 is the position after the single element, so nested becomes an array of 1 and the
    // array {4, 5}.
    SET_RValue(&nested, &inner, nullptr, 1);
    RValue text = Text("hi");
    RValue unset = MakeUnset();
    RValue vec = MakeUndefined();
    // Only the kind is changed, to one that the dump has no text for, which selects the fallback
    // text.
    vec.kind = VALUE_VEC3;
    struct Case {
        RValue v;
        std::string text;
    } cases[] = {
        {MakeReal(2), "2"},
        {MakeReal(-7), "-7"},
        {MakeReal(2.25), "2.250000"},
        {nan, Dumped(nan)},  // see below
        {text, "\"hi\""},
        {arr, "{ 1 ,2.500000 ,3 }"},
        {nested, "{ 1 ,{ 4 ,5 } }"},
        {MakeUndefined(), "undefined"},
        {MakeInt32(-3), "-3"},
        {MakeInt64(1LL << 40), "1099511627776"},
        {MakeBool(true), "true"},
        {MakeBool(false), "false"},
        {unset, "unset"},
        {vec, "UNKNOWN TYPE!!!"},
    };
    for (Case& c : cases) EXPECT_EQ(Dumped(c.v), c.text);
    // NaN is not integral, so it goes through "%f".
    char expected[32];
    // How NaN is spelled is up to the C library, so the expected text is formatted here. The table
    // row above takes its text from Dumped itself and cannot check this.
    std::snprintf(expected, sizeof expected, "%f", nan.val);
    EXPECT_EQ(Dumped(nan), expected);
    FREE_RValue(&arr);
    FREE_RValue(&nested);
    FREE_RValue(&inner);
    FREE_RValue(&text);
}

TEST_F(VariableList, LongArraysAreCutAfterThirtyElements)
{
    RValue a = MakeUndefined();
    // Thirty-one elements is one more than the dump shows. Elements 0 to 29 are printed, and the
    // value 30 is replaced by the dots.
    for (int i = 0; i < 31; ++i) {
        RValue e = MakeReal(i);
        SET_RValue(&a, &e, nullptr, i);
    }
    std::string expected = "{ 0";
    for (int i = 1; i < 30; ++i) expected += " ," + std::to_string(i);
    expected += " ...  }";
    EXPECT_EQ(Dumped(a), expected);
    FREE_RValue(&a);
}

TEST_F(VariableList, EntryLinesNameTheirVariable)
{
    CVariableList list;
    RValue three = MakeReal(3);
    list.SetVar(ids[0], NO_INDEX, &three);
    CapturingConsole out;
    list.Dump(&out);
    // An entry keyed by id prints its name with the id in brackets; the entries keyed by text
    // below print the name alone.
    EXPECT_EQ(out.text, "score(" + std::to_string(ids[0]) + ") = 3\n");

    CVariableList named;
    named.Add(CVariableList::Alloc("speed"));
    named.Add(CVariableList::Alloc(""));
    CapturingConsole lines;
    // The bucket is the checksum's low two bits. Both names could share a bucket, so the text test
    // prints each entry once and in a known order.
    for (RVariable* e = named.Bucket(CalcCRC_string("speed") & 3); e; e = e->m_pNext)
        if (std::string(VXStringText(&e->m_key)) == "speed") OutputVariable(&lines, e);
    for (RVariable* e = named.Bucket(CalcCRC_string("") & 3); e; e = e->m_pNext)
        if (std::string(VXStringText(&e->m_key)).empty()) OutputVariable(&lines, e);
    // An empty name is printed as NULL.
    EXPECT_EQ(lines.text, "speed = 0\nNULL = 0\n");
}

TEST_F(VariableList, InstanceDumpsPrintTheirVariablesByTheSameRules)
{
    CInstance* inst = Spawn(0);
    SetReal(inst, ids[0], 3);
    RValue ann = Text("Ann"), grid = Reals({1, 2.5});
    ASSERT_TRUE(Variable_SetValue_Direct(inst, ids[2], NO_INDEX, &ann));
    ASSERT_TRUE(Variable_SetValue_Direct(inst, ids[3], NO_INDEX, &grid));
    console.text.clear();
    inst->Dump(&console);
    // The leading newline ties each match to the start of a line. These lines carry no id, unlike
    // the list's own dump.
    for (const char* line : {"\nscore = 3\n", "\nname = \"Ann\"\n", "\ngrid = { 1 ,2.500000 }\n"})
        EXPECT_NE(console.text.find(line), std::string::npos) << line << console.text;
    FREE_RValue(&ann);
    FREE_RValue(&grid);
}

TEST_F(VariableList, SavedListsLoadByNameAndSkipUnknownNames)
{
    CVariableList list;
    RValue score = MakeReal(120), name = Text("Ann"), grid = Reals({1, 2});
    list.SetVar(ids[0], NO_INDEX, &score);
    list.SetVar(ids[2], NO_INDEX, &name);
    list.SetVar(ids[3], NO_INDEX, &grid);
    list.Init(ids[1]);
    // A removed entry must not be saved. "lives" is also unknown to the names registered below, so
    // saving it would add a second warning on load.
    list.Remove(list.Find(ids[1]));
    IBuffer buffer(64, eBuffer_Format_Grow, 1);
    list.Serialise(&buffer);

    // Loaded into a game where "name" is unknown: the other two arrive, with one warning.
    Code_Variable_Init(0, 4);
    // A build of the game whose ids differ from the saving build's, without "name".
    const int gridId = Code_Variable_Load_Entry("grid", VARIABLE_ID_BASE);
    const int scoreId = Code_Variable_Load_Entry("score", VARIABLE_ID_BASE + 1);
    buffer.Seek(eBuffer_Seek_Start, 0);
    console.text.clear();
    CVariableList loaded;
    // Loading must drop what the list held before, so this entry has to disappear.
    loaded.Init(99);
    loaded.DeSerialise(&buffer);
    EXPECT_EQ(console.text, "WARNING: Load game failed to find variable \"name\"\n");
    EXPECT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Find(99), nullptr);
    ASSERT_NE(loaded.Find(scoreId), nullptr);
    EXPECT_EQ(loaded.Find(scoreId)->m_value.val, 120);
    ASSERT_NE(loaded.Find(gridId), nullptr);
    RValue second = MakeUnset();
    EXPECT_TRUE(loaded.GetVar(gridId, 1, &second));
    EXPECT_EQ(second.val, 2);
    FREE_RValue(&name);
    FREE_RValue(&grid);
}

TEST_F(VariableList, ADamagedSavedListStopsWithoutReadingPastTheEnd)
{
    IBuffer buffer(16, eBuffer_Format_Grow, 1);
    // The data announces a million entries but holds only one name and no value, so loading runs
    // out of data inside the first entry.
    buffer.scratch = MakeReal(1000000);
    buffer.Write(eBuffer_S32, &buffer.scratch);
    buffer.Write("score");
    buffer.Seek(eBuffer_Seek_Start, 0);
    CVariableList loaded;
    // ErrorOf catches the exception and returns its message, so the list can still be inspected
    // after the failed load.
    std::string error = ErrorOf([&] { loaded.DeSerialise(&buffer); });
    EXPECT_EQ(loaded.Count(), 0);
    // The value format reports the truncation; the name read before it is not kept.
    EXPECT_NE(error, "");
}

}  // namespace
