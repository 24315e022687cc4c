// labels: vm
// links: vx_interp
// The value instructions on every pair of declared operand types: the result entry's type,
// width and value, or the error text, with the counts of every string and array the operands
// held checked after each case; the kinds a variable operand cannot be read as; the edge cases
// of each instruction; the standard-conforming forms.
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "runner/builtins/math_builtins.h"
#include "tests/script/script_fixture.h"
#include "tests/vm/value_stack.h"

namespace {

using ::testing::HasSubstr;
using namespace vm_stack;

// The opcode sits in the top byte of an instruction word: RunPair and RunOne take it back with
// word >> 24 and look the handler up by it. These numbers therefore have to agree with what
// HandlerOf expects. A wrong one would run another instruction's handler under this one's name,
// and the mismatch would show up as a wrong result, not as a missing handler.
constexpr int OP_CONV = 7, OP_MUL = 8, OP_DIV = 9, OP_REM = 10, OP_MOD = 11, OP_ADD = 12, OP_SUB = 13, OP_AND = 14,
              OP_OR = 15, OP_XOR = 16, OP_NEG = 17, OP_NOT = 18, OP_SHL = 19, OP_SHR = 20, OP_SET = 21;

// A cell of a type-pair table: "d10" a double entry, "i", "l", "b", "f" the other typed
// entries, "vr", "vi", "vl", "vb", "vs" variable entries of kind real, int32, int64, bool and
// string, "s" a string entry, "E" the instruction's error for unsupported pairs.
std::string Expand(const std::string& cell, const std::string& unsupported)
{
    // The error cell is matched as a whole string, before any prefix is tried, because its text
    // comes from the table and not from the cell. In the divide table "E" becomes "error: DoDiv ::
    // Execution Error".
    if (cell == "E") return "error: " + unsupported;
    // A variable's cell spends two letters on its kind, so these prefixes have to be tried before
    // the one-letter rule below. "vi10" becomes "v int32 10"; the one-letter rule alone would turn
    // it into "v i10", which matches no result text.
    static const std::pair<const char*, const char*> kinds[] = {
        {"vr", "v real "}, {"vi", "v int32 "}, {"vl", "v int64 "}, {"vb", "v bool "}, {"vs", "v string "}};
    // rfind with position 0 can match just at the start of the cell, so this is a prefix test. It
    // keeps letters further into a cell, such as those of a string's text, from being taken for a
    // kind.
    for (const auto& k : kinds)
        if (cell.rfind(k.first, 0) == 0) return k.second + cell.substr(2);
    // Typed entries and strings use one letter, and the rest is copied unchanged: "d1.5" becomes
    // "d 1.5" and "s444444" becomes "s 444444".
    return cell.substr(0, 1) + " " + cell.substr(1);
}

// Runs one instruction on a left and a right entry; checks the counts the operands held.
std::string RunPair(uint32_t word, const Entry& left, const Entry& right, char hint)
{
    // The left operand is pushed first, so the right one lies on top of the stack when the handler
    // runs. Swapping the two pushes would leave symmetric cases such as 6 + 4 passing and break
    // subtraction, division, shifts and ordering. The hint is the letter the caller expects the
    // result to start with, passed on to Run.
    Stack s;
    s.Push(left);
    s.Push(right);
    const std::string got = s.Run(HandlerOf(int(word >> 24)), word, hint);
    // The ownership check depends on what came back, not on what the caller expected. After an
    // error the operands must still hold their counts, since the handler has not consumed them.
    if (got.rfind("error:", 0) == 0) {
        s.ExpectOperandsHeld();
    } else if (!s.resultShared) {
        // On success the handler must have given the operands back, unless the result shares a
        // holder with an operand; a shared holder rightly keeps a count, so that case is left to
        // the caller. The checks run before the text is returned, so a leak is reported even when
        // the value is right.
        s.ExpectOperandsReleased();
        if (got.rfind("s ", 0) == 0 || got.rfind("v string", 0) == 0) {
            // A string result that shares nothing was made by the instruction, and the stack entry
            // is its one owner. A higher count would mean a reference that nobody gives back.
            // Joining "6" and "4" has to leave "64" with a count of 1.
            EXPECT_EQ(s.resultCount, 1) << "a new string";
        }
    }
    return got;
}

// The same ownership rule as in RunPair, for instructions with one operand: held after an error,
// released after a success, unchecked when the result shares the operand's holder. The count of a
// newly made string is not looked at here.
std::string RunOne(uint32_t word, const Entry& operand, char hint)
{
    Stack s;
    s.Push(operand);
    const std::string got = s.Run(HandlerOf(int(word >> 24)), word, hint);
    if (got.rfind("error:", 0) == 0) {
        s.ExpectOperandsHeld();
    } else if (!s.resultShared) {
        s.ExpectOperandsReleased();
    }
    return got;
}

// Left and right operands of every declared type, in the order of the table rows and columns:
// double, float, int, long, bool, variable (a real on the left, an int32 on the right), string.
const char* const kTypes[7] = {"double", "float", "int", "long", "bool", "variable", "string"};
// The index follows kTypes, so entry t has to be of the type named there and listed in kDeclared.
// The left value is 6 where the type allows it. A bool can carry just 1, which is why the bool
// rows hold results such as 1 | 4 = 5 in the "or" table.
Entry LeftOf(int t)
{
    const Entry e[7] = {D(6), F(6), I(6), L(6), B(1), VR(6), S("6")};
    return e[t];
}
// The right value is 4, or 1 for a bool. The variable here is an int32 while the left one is a
// real, so the result's kind shows which operand decided it: an int plus this variable gives
// "vi10", and a real variable plus an int gives "vr10".
Entry RightOf(int t)
{
    const Entry e[7] = {D(4), F(4), I(4), L(4), B(1), VI(4), S("4")};
    return e[t];
}

// One instruction with its 49 expected results. The unsupported text is kept per table because the
// handlers do not space it alike: "DoSub::" stands beside "DoAdd ::". The order of the indices
// matters, since several tables are not symmetric: an int on the left of a string repeats it,
// giving "4" six times as "444444", while a string on the left of an int is the error. The variant
// goes into the instruction word, and for comparisons it picks the relation.
struct PairTable {
    const char* name;
    int opcode;
    int variant;
    const char* unsupported;
    const char* cells[7][7];  // [left][right]
};

// 6 and 4 (1 for bools, "6" and "4" for strings) through every instruction.
const PairTable kPairTables[] = {
    {"add", OP_ADD, 0, "DoAdd :: Execution Error",
     {{"d10", "E", "d10", "d10", "E", "vr10", "d10"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d10", "E", "i10", "l10", "E", "vi10", "i10"},
      {"d10", "E", "l10", "l10", "E", "vl10", "l10"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"vr10", "E", "vr10", "vr10", "E", "vr10", "vr10"},
      {"E", "E", "E", "E", "E", "E", "s64"}}},
    {"subtract", OP_SUB, 0, "DoSub:: Execution Error",
     {{"d2", "E", "d2", "d2", "E", "vr2", "d2"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d2", "E", "i2", "l2", "E", "vi2", "d2"},
      {"d2", "E", "l2", "l2", "E", "vl2", "d2"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"vr2", "E", "vr2", "vr2", "E", "vr2", "vr2"},
      {"d2", "E", "d2", "d2", "E", "vr2", "d2"}}},
    {"multiply", OP_MUL, 0, "DoMul :: Execution Error",
     {{"d24", "E", "d24", "d24", "E", "vr24", "s444444"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d24", "E", "i24", "l24", "E", "vi24", "s444444"},
      {"d24", "E", "l24", "l24", "E", "vl24", "E"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"vr24", "E", "vr24", "vr24", "E", "vr24", "vs444444"},
      {"E", "E", "E", "E", "E", "E", "E"}}},
    {"divide", OP_DIV, 0, "DoDiv :: Execution Error",
     {{"d1.5", "E", "d1.5", "d1.5", "E", "vr1.5", "d1.5"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d1.5", "E", "i1", "l1", "E", "vi1", "d1.5"},
      {"d1.5", "E", "l1", "l1", "E", "vl1", "d1.5"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"vr1.5", "E", "vr1.5", "vr1.5", "E", "vr1.5", "vr1.5"},
      {"d1.5", "E", "d1.5", "d1.5", "E", "vr1.5", "d1.5"}}},
    {"integer quotient", OP_REM, 0, "DoRem :: Execution Error",
     {{"d1", "E", "d1", "l1", "E", "vr1", "d1"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d1", "E", "i1", "l1", "E", "vi1", "d1"},
      {"d1", "E", "l1", "l1", "E", "vl1", "d1"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"vr1", "E", "vr1", "vl1", "E", "vr1", "vr1"},
      {"d1", "E", "d1", "l1", "E", "vr1", "d1"}}},
    {"remainder", OP_MOD, 0, "DoMod :: Execution Error",
     {{"d2", "E", "d2", "d2", "E", "vr2", "d2"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d2", "E", "i2", "l2", "E", "vi2", "d2"},
      {"d2", "E", "l2", "l2", "E", "vl2", "d2"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"vr2", "E", "vr2", "vr2", "E", "vr2", "vr2"},
      {"d2", "E", "d2", "d2", "E", "vr2", "d2"}}},
    {"and", OP_AND, 0, "DoAnd :: Execution Error",
     {{"d4", "E", "d4", "d4", "d0", "vr4", "d4"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d4", "E", "i4", "l4", "E", "vi4", "d4"},
      {"d4", "E", "l4", "l4", "E", "vl4", "d4"},
      {"d0", "E", "E", "E", "b1", "E", "d0"},
      {"vr4", "E", "vr4", "vr4", "vr0", "vr4", "vr4"},
      {"d4", "E", "d4", "d4", "d0", "vr4", "d4"}}},
    {"or", OP_OR, 0, "DoOr :: Execution Error",
     {{"d6", "E", "d6", "d6", "d7", "vr6", "d6"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d6", "E", "i6", "l6", "E", "vi6", "d6"},
      {"d6", "E", "l6", "l6", "E", "vl6", "d6"},
      {"d5", "E", "E", "E", "b1", "E", "d5"},
      {"vr6", "E", "vr6", "vr6", "vr7", "vr6", "vr6"},
      {"d6", "E", "d6", "d6", "d7", "vr6", "d6"}}},
    {"exclusive or", OP_XOR, 0, "DoXor :: Execution Error",
     {{"d2", "E", "d2", "d2", "E", "vr2", "d2"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d2", "E", "i2", "l2", "E", "vi2", "d2"},
      {"d2", "E", "l2", "l2", "E", "vl2", "d2"},
      {"E", "E", "E", "E", "b0", "E", "E"},
      {"vr2", "E", "vr2", "vr2", "E", "vr2", "vr2"},
      {"d2", "E", "d2", "d2", "E", "vr2", "d2"}}},
    {"shift left", OP_SHL, 0, "DoShl :: Execution Error",
     {{"d96", "E", "d96", "d96", "E", "vr96", "d96"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d96", "E", "i96", "l96", "E", "vi96", "d96"},
      {"d96", "E", "l96", "l96", "E", "vl96", "d96"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"vr96", "E", "vr96", "vr96", "E", "vr96", "vr96"},
      {"d96", "E", "d96", "d96", "E", "vr96", "d96"}}},
    {"shift right", OP_SHR, 0, "DoShr :: Execution Error",
     {{"d0", "E", "d0", "d0", "E", "vr0", "d0"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"d0", "E", "i0", "l0", "E", "vi0", "d0"},
      {"d0", "E", "l0", "l0", "E", "vl0", "d0"},
      {"E", "E", "E", "E", "E", "E", "E"},
      {"vr0", "E", "vr0", "vr0", "E", "vr0", "vr0"},
      {"d0", "E", "d0", "d0", "E", "vr0", "d0"}}},
    // Greater than: every pair pushes a bool; a float takes part only against a string, a bool
    // against a long not at all.
    {"compare greater", OP_SET, 6, "",
     {{"b1", "b0", "b1", "b1", "b1", "b1", "b1"},
      {"b0", "b0", "b0", "b0", "b0", "b0", "b1"},
      {"b1", "b0", "b1", "b1", "b1", "b1", "b1"},
      {"b1", "b0", "b1", "b1", "b0", "b1", "b1"},
      {"b0", "b0", "b0", "b0", "b0", "b0", "b0"},
      {"b1", "b0", "b1", "b1", "b1", "b1", "b1"},
      {"b1", "b1", "b1", "b1", "b0", "b1", "b1"}}},
};

// The object model's world, for the standard-conforming forms and their error objects; arrays
// made here belong to its collector.
class ValueOps : public ScriptWorld {};

// The declared types in the same order as kTypes, LeftOf, RightOf and the table rows. The loops
// use one index for all of them, so a type added or moved in one place has to be added or moved in
// the others too, or a cell would be checked against the wrong operands.
const int kDeclared[7] = {eVMT_Double, eVMT_Float, eVMT_Int, eVMT_Long, eVMT_Bool, eVMT_Variable, eVMT_String};

// Walks 12 tables of 49 cells, 588 runs in all, each on a fresh stack made by RunPair.
// Expectations that do not stop the test let a single run report all the wrong cells, and the
// trace names the instruction and both types.
TEST_F(ValueOps, EveryDeclaredTypePairOfEveryTwoOperandInstruction)
{
    for (const PairTable& t : kPairTables) {
        for (int l = 0; l < 7; ++l)
            for (int r = 0; r < 7; ++r) {
                SCOPED_TRACE(std::string(t.name) + ": " + kTypes[l] + " x " + kTypes[r]);
                const std::string want = Expand(t.cells[l][r], t.unsupported);
                // The word names the right operand's type first and the left one's second, the
                // reverse of the order in which the operands are pushed. The handler reads the
                // stack by these types, so swapping them would make it read an entry of one width
                // as another.
                const uint32_t word = Word(t.opcode, kDeclared[r], kDeclared[l], t.variant);
                // The first letter of the expected text doubles as the hint: 'd' for "d 10", 'v'
                // for "v real 10", 'e' for an error.
                EXPECT_EQ(RunPair(word, LeftOf(l), RightOf(r), want[0]), want);
            }
    }
}

// Conversions from every declared type to every other: 2.7, 1.5 (float), -3, 2^32 + 5, true,
// a variable holding the int32 7, and the string '12.5'.
TEST_F(ValueOps, ConversionFromEveryDeclaredTypeToEveryOther)
{
    // The values are picked so that a loss shows. 2.7 truncates to 2, and 2^32 + 5 keeps its low
    // 32 bits as the int 5. As a float the same long becomes 4294967296, because a float has too
    // few bits for the 5.
    const Entry sources[7] = {D(2.7), F(1.5), I(-3), L((int64_t(1) << 32) + 5), B(1), VI(7), S("12.5")};
    // The variable column does not simply keep the source's type: an int becomes a real, a long
    // stays an int64, a bool stays a bool and a string stays a string. The int32 inside a variable
    // comes out as a real as well. In the bool column -3 gives false, since it is not above one
    // half.
    const char* const cells[7][7] = {
        // to: double, float, int, long, bool, variable, string
        {"d2.7", "f2.7000000476837158", "i2", "l2", "b1", "vr2.7", "s2.7"},
        {"d1.5", "f1.5", "i1", "l1", "b1", "vr1.5", "s1.5"},
        {"d-3", "f-3", "i-3", "l-3", "b0", "vr-3", "s-3"},
        {"d4294967301", "f4294967296", "i5", "l4294967301", "b1", "vl4294967301", "s4294967301"},
        {"d1", "f1", "i1", "l1", "b1", "vb1", "strue"},
        {"d7", "f7", "i7", "l7", "b1", "vr7", "s7"},
        {"d12.5", "f12.5", "i12", "l12", "b1", "vs12.5", "s12.5"},
    };
    for (int from = 0; from < 7; ++from)
        for (int to = 0; to < 7; ++to) {
            SCOPED_TRACE(std::string(kTypes[from]) + " to " + kTypes[to]);
            const std::string want = Expand(cells[from][to], "");
            Stack s;
            s.Push(sources[from]);
            // For a conversion the word holds the source type first and the target second, unlike
            // the right-then-left order of the two-operand instructions. DoConv is called
            // directly, so a handler lookup plays no part here.
            EXPECT_EQ(s.Run(DoConv, Word(OP_CONV, kDeclared[from], kDeclared[to]), want[0]), want);
            // A string kept as a string or moved into a value is the same holder, its count
            // unchanged; every other conversion gives the source back.
            if (from == 6 && (to == 5 || to == 6)) {
                // A shared holder is the one case in which the operand's count must not drop. The
                // result took over the stack's reference instead of copying the text, so a release
                // here would leave the result pointing at a freed string.
                EXPECT_TRUE(s.resultShared);
                EXPECT_EQ(s.resultCount, 2);  // the result's and the table's own
            } else {
                s.ExpectOperandsReleased();
            }
        }
}

// Runs both one-operand instructions over the declared types and the kinds a variable can hold.
// Typed entries keep their type and width, while a string operand is replaced by a value entry
// that is wider than it.
TEST_F(ValueOps, NegateAndNotOfEveryDeclaredType)
{
    struct Case {
        const char* what;
        uint32_t word;
        Entry operand;
        const char* want;
    };
    // "Not" works on the integer part: 5.7 becomes 5, and ~5 is -6, which is then stored in the
    // operand's own type. A bool entry is the exception, as it is inverted logically, 1 to 0,
    // while a bool inside a variable is inverted bitwise, 1 to -2. Negating the real 0 has to keep
    // the sign, so subtracting from 0 would not do: 0 - 0 is 0, not -0.
    const Case cases[] = {
        {"neg double", Word(OP_NEG, eVMT_Double, 0), D(2.5), "d -2.5"},
        {"neg float", Word(OP_NEG, eVMT_Float, 0), F(2.5), "f -2.5"},
        {"neg int wraps", Word(OP_NEG, eVMT_Int, 0), I(INT32_MIN), "i -2147483648"},
        {"neg long", Word(OP_NEG, eVMT_Long, 0), L(9), "l -9"},
        {"neg bool stays a bool entry", Word(OP_NEG, eVMT_Bool, 0), B(1), "b -1"},
        {"neg variable real", Word(OP_NEG, eVMT_Variable, 0), VR(2.5), "v real -2.5"},
        {"neg variable bool keeps its kind", Word(OP_NEG, eVMT_Variable, 0), VB(true), "v bool -1"},
        {"neg variable int32", Word(OP_NEG, eVMT_Variable, 0), VI(7), "v int32 -7"},
        {"neg variable int64", Word(OP_NEG, eVMT_Variable, 0), VL(7), "v int64 -7"},
        {"neg variable real 0 gives -0", Word(OP_NEG, eVMT_Variable, 0), V(MakeReal(0)), "v real -0"},
        {"neg string grows to a value", Word(OP_NEG, eVMT_String, 0), S("3"), "v real -3"},
        {"neg undefined leaves the stack", Word(OP_NEG, eVMT_Undefined, 0), U(), "width 0"},
        {"not double", Word(OP_NOT, eVMT_Double, 0), D(5.7), "d -6"},
        {"not float", Word(OP_NOT, eVMT_Float, 0), F(5.7f), "f -6"},
        {"not int", Word(OP_NOT, eVMT_Int, 0), I(5), "i -6"},
        {"not long", Word(OP_NOT, eVMT_Long, 0), L(5), "l -6"},
        {"not bool", Word(OP_NOT, eVMT_Bool, 0), B(1), "b 0"},
        {"not variable real", Word(OP_NOT, eVMT_Variable, 0), VR(5.7), "v real -6"},
        {"not variable bool keeps its kind", Word(OP_NOT, eVMT_Variable, 0), VB(true), "v bool -2"},
        {"not variable int32", Word(OP_NOT, eVMT_Variable, 0), VI(5), "v int32 -6"},
        {"not variable int64", Word(OP_NOT, eVMT_Variable, 0), VL(5), "v int64 -6"},
        {"not string grows to a value", Word(OP_NOT, eVMT_String, 0), S("5"), "v real -6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Variable results ("v ...") and the bare width text ("width 0") name no typed entry, so
        // the hint falls back to 'd' for them. Other results pass their own letter.
        const char hint = c.want[0] == 'v' || c.want[0] == 'w' ? 'd' : c.want[0];
        EXPECT_EQ(RunOne(c.word, c.operand, hint), c.want);
    }
    // A variable holding a string negates to a real, the string released.
    RValue text = MakeUndefined();
    // The same string value serves both runs below and is freed once after them. Each run may give
    // back the reference its operand entry held, but not the one that text holds itself. The
    // second result shows the truncation again: 4.5 becomes 4, and ~4 is -5.
    VXCreateString(&text, "4.5");
    EXPECT_EQ(RunOne(Word(OP_NEG, eVMT_Variable, 0), V(text), 'd'), "v real -4.5");
    EXPECT_EQ(RunOne(Word(OP_NOT, eVMT_Variable, 0), V(text), 'd'), "v real -5");
    FREE_RValue(&text);
}

// The kinds a variable operand cannot be read as, on either side, with each instruction's texts.
TEST_F(ValueOps, VariableKindsWithoutAReadingNameTheirSide)
{
    // The array has a real holder because the later comparisons tell arrays apart by it. The test
    // keeps its own reference through all the runs and frees it as its last step.
    RValue array = MakeUndefined();
    array.kind = VALUE_ARRAY;
    array.pRefArray = ARRAY_RefAlloc();
    RValue pointer = MakeUndefined();
    // Nothing but the kind is set, which is enough here: the expected errors turn on the kind, not
    // on what the value points to.
    pointer.kind = VALUE_PTR;
    RValue nul = MakeUndefined();
    nul.kind = VALUE_NULL;
    // The first member is both the label in the trace and the error text for most instructions, so
    // it has to match the handlers' wording exactly, capital letters included.
    const struct {
        const char* what;
        RValue v;
    } kinds[] = {{"illegal array use", array}, {"illegal pointer use", pointer}, {"undefined value", MakeUndefined()},
                 {"Malformed variable", nul}};
    // DoMul is in the list although its texts follow other rules; the loop below branches on its
    // opcode. In all, 11 instructions, 4 kinds and 2 sides make 88 runs.
    const struct {
        const char* op;
        int opcode;
    } ops[] = {{"DoAdd", OP_ADD}, {"DoSub", OP_SUB}, {"DoDiv", OP_DIV}, {"DoRem", OP_REM}, {"DoMod", OP_MOD},
               {"DoAnd", OP_AND}, {"DoOr", OP_OR},   {"DoXor", OP_XOR}, {"DoShl", OP_SHL}, {"DoShr", OP_SHR},
               {"DoMul", OP_MUL}};
    for (const auto& op : ops)
        for (const auto& k : kinds)
            for (int side = 1; side <= 2; ++side) {
                // Side 1 is the right operand, the one on top of the stack, and side 2 the left.
                // The handlers number them the same way in their messages, so an array on the left
                // of an addition gives "DoAdd :2: illegal array use".
                std::string want;
                if (op.opcode == OP_MUL) {
                    // Multiply names no side, and an array on its left is malformed.
                    want = side == 2 && k.v.kind == VALUE_ARRAY ? "Variable is malformed"
                           : k.v.kind == VALUE_NULL             ? "Variable is malformed"
                                                                : k.what;
                } else {
                    // The left side is tested first, because DoShl leaves out the number just for
                    // its right operand: an array there gives "DoShl :: illegal array use", and on
                    // the left "DoShl :2: illegal array use".
                    const char* marker = side == 2 ? ":2:" : op.opcode == OP_SHL ? "::" : ":1:";
                    want = std::string(op.op) + " " + marker + " " + k.what;
                }
                SCOPED_TRACE(std::string(op.op) + (side == 1 ? " right " : " left ") + k.what);
                const Entry bad = V(k.v);
                const uint32_t word = Word(op.opcode, eVMT_Variable, eVMT_Variable);
                // The other operand is the real 1, which reads without trouble, so the error can
                // come from the bad side alone. RunPair also checks that both operands are still
                // held after it.
                EXPECT_EQ(side == 1 ? RunPair(word, VR(1), bad, 'd') : RunPair(word, bad, VR(1), 'd'), "error: " + want);
            }
    // Negate names its one operand as the right one.
    EXPECT_EQ(RunOne(Word(OP_NEG, eVMT_Variable, 0), V(array), 'd'), "error: DoNeg :1: illegal array use");
    // DoNot names no side and has no separate text for a pointer: what DoNeg's neighbours call an
    // illegal pointer use is a malformed variable here.
    EXPECT_EQ(RunOne(Word(OP_NOT, eVMT_Variable, 0), V(array), 'd'), "error: DoNot :: illegal array use");
    EXPECT_EQ(RunOne(Word(OP_NOT, eVMT_Variable, 0), V(pointer), 'd'), "error: DoNot :: Malformed variable");
    // Conversions name theirs.
    const struct {
        RValue v;
        int to;
        const char* want;
    } conv[] = {{array, eVMT_Double, "DoConv :1: illegal array use"},
                {pointer, eVMT_Double, "DoConv :1: illegal pointer use"},
                {MakeUnset(), eVMT_Double, "DoConv :1: Could not find variable"},
                {MakeUndefined(), eVMT_Int, "DoConv :1: illegal undefined/null use"},
                {nul, eVMT_String, "DoConv :1: illegal undefined/null use"}};
    for (const auto& c : conv)
        EXPECT_EQ(RunOne(Word(OP_CONV, eVMT_Variable, c.to), V(c.v), 'd'), std::string("error: ") + c.want);
    // Bool is the one target shown here that accepts undefined and null: both read as false, where
    // the conversions above report an error.
    EXPECT_EQ(RunOne(Word(OP_CONV, eVMT_Variable, eVMT_Bool), V(MakeUndefined()), 'b'), "b 0");
    EXPECT_EQ(RunOne(Word(OP_CONV, eVMT_Variable, eVMT_Bool), V(nul), 'b'), "b 0");
    // These two fail on the types in the word, not on the value: undefined as the declared source,
    // and a target number for which a double has no conversion. The message therefore carries no
    // operand number.
    EXPECT_EQ(RunOne(Word(OP_CONV, eVMT_Undefined, eVMT_Bool), U(), 'b'), "error: DoConv :: Execution Error");
    EXPECT_EQ(RunOne(Word(OP_CONV, eVMT_Double, 9), D(1), 'd'), "error: DoConv :: Execution Error");
    // Comparisons read objects and arrays by reference; null is malformed.
    EXPECT_EQ(RunPair(Word(OP_SET, eVMT_Variable, eVMT_Double, 3), D(1), V(nul), 'b'),
              "error: DoSet :1: Malformed variable");
    EXPECT_EQ(RunPair(Word(OP_SET, eVMT_Double, eVMT_Variable, 3), V(nul), D(1), 'b'),
              "error: DoSet :2: Malformed variable");
    // Relation 3 is equality, and the same array on both sides gives 1. Relation 1, less than,
    // cannot order an array against an int on either side, and its message names neither the
    // instruction nor the side. Between two variables, an array against undefined is simply false.
    EXPECT_EQ(RunPair(Word(OP_SET, eVMT_Variable, eVMT_Variable, 3), V(array), V(array), 'b'), "b 1");
    EXPECT_EQ(RunPair(Word(OP_SET, eVMT_Int, eVMT_Variable, 1), V(array), I(1), 'b'), "error: illegal array use");
    EXPECT_EQ(RunPair(Word(OP_SET, eVMT_Variable, eVMT_Int, 1), I(1), V(array), 'b'), "error: illegal array use");
    EXPECT_EQ(RunPair(Word(OP_SET, eVMT_Variable, eVMT_Variable, 1), V(array), V(MakeUndefined()), 'b'), "b 0");
    RValue other = MakeUndefined();
    other.kind = VALUE_ARRAY;
    other.pRefArray = ARRAY_RefAlloc();
    // Two arrays allocated separately are unequal (relation 4), so the comparison goes by holder
    // and not by contents. Both have to stay alive until this run is over, which is why they are
    // freed after it.
    EXPECT_EQ(RunPair(Word(OP_SET, eVMT_Variable, eVMT_Variable, 4), V(array), V(other), 'b'), "b 1");
    FREE_RValue(&other);
    FREE_RValue(&array);
}

// One hand-picked case. The wanted text is either a complete result, such as "i 15", or "error: "
// followed by a part of the message. The operands are listed in push order, left then right, while
// the word names the right operand's type first.
struct Edge {
    const char* what;
    uint32_t word;
    Entry left;
    Entry right;
    const char* want;
};

// Feeds each case through RunPair, so the counts are checked here as well. The hint becomes 'd'
// for errors and variable results, which name no typed entry.
void RunEdges(const std::vector<Edge>& cases)
{
    for (const Edge& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string want = c.want;
        const char hint = want[0] == 'e' || want[0] == 'v' ? 'd' : want[0];
        const std::string got = RunPair(c.word, c.left, c.right, hint);
        // Script exceptions carry their kind before the text.
        if (want.rfind("error: ", 0) == 0) {
            // substr(7) drops "error: ", which is seven characters long, so that a kind may stand
            // between that prefix and the message. Ordinary results have to match completely.
            EXPECT_THAT(got, HasSubstr(want.substr(7))) << got;
        } else {
            EXPECT_EQ(got, want);
        }
    }
}

// Covers what the 6 and 4 of the tables cannot show: wrapping, zero divisors, truncation, text
// that is no number, and string lengths beyond the limit.
TEST_F(ValueOps, ArithmeticEdgeCases)
{
    const uint32_t addII = Word(OP_ADD, eVMT_Int, eVMT_Int), addSS = Word(OP_ADD, eVMT_String, eVMT_String);
    // Several cases hang on when an operand is cut to an integer. The quotient of 7.9 by 2 is 7 /
    // 2 = 3, and a divisor of 0.5 becomes 0 and is refused. The int and long minimum divided by -1
    // have no representable quotient and are undefined for C++'s own / and %, so the wrapped
    // quotient and the remainder 0 have to be produced on purpose. The refused repeat would need
    // 2147483647 * 8 = 17179869176 bytes, so its length has to be computed in more than 32 bits.
    RunEdges({
        {"ints add in an int entry", addII, I(7), I(8), "i 15"},
        {"ints wrap", addII, I(INT32_MAX), I(1), "i -2147483648"},
        {"a variable real plus an int", Word(OP_ADD, eVMT_Int, eVMT_Variable), VR(2.5), I(1), "v real 3.5"},
        {"a variable int32 plus an int", Word(OP_ADD, eVMT_Int, eVMT_Variable), VI(2), I(1), "v int32 3"},
        {"a double plus a string adds its integer part", Word(OP_ADD, eVMT_String, eVMT_Double), D(1.5), S("2.9"),
         "d 3.5"},
        {"an int plus a string reads its leading digits", Word(OP_ADD, eVMT_String, eVMT_Int), I(1), S("12abc"),
         "i 13"},
        {"a string plus a number", Word(OP_ADD, eVMT_Int, eVMT_String), S("a"), I(1), "error: DoAdd :: Execution Error"},
        {"a double plus text that is no number", Word(OP_ADD, eVMT_String, eVMT_Double), D(1), S("x"),
         "error: unable to convert string \"x\" to float"},
        {"a long plus text that is no number", Word(OP_ADD, eVMT_String, eVMT_Long), L(1), S("x"),
         "error: unable to convert string \"x\" to int64"},
        {"strings join", addSS, S("ab"), S("cd"), "s abcd"},
        {"a missing text joins as empty", addSS, SNone(), S("cd"), "s cd"},
        {"repeat by an int", Word(OP_MUL, eVMT_String, eVMT_Int), I(3), S("ab"), "s ababab"},
        {"repeat 0 times", Word(OP_MUL, eVMT_String, eVMT_Int), I(0), S("ab"), "s "},
        {"repeat -2 times", Word(OP_MUL, eVMT_String, eVMT_Int), I(-2), S("ab"), "s "},
        {"repeat by a double truncates", Word(OP_MUL, eVMT_String, eVMT_Double), D(2.9), S("ab"), "s abab"},
        {"a string times a number", Word(OP_MUL, eVMT_Int, eVMT_String), S("ab"), I(3),
         "error: DoMul :: Execution Error"},
        {"a huge repeat is refused", Word(OP_MUL, eVMT_String, eVMT_Int), I(INT32_MAX), S("abcdefgh"),
         "error: DoMul: a string of 17179869176 bytes is longer than the 1073741824 bytes a string may hold"},
        {"strings subtract as numbers", Word(OP_SUB, eVMT_String, eVMT_String), S("7"), S("2"), "d 5"},
        {"text that is no number", Word(OP_SUB, eVMT_Int, eVMT_String), S("x"), I(1),
         "error: unable to convert string \"x\" to float"},
        {"doubles divide by zero", Word(OP_DIV, eVMT_Double, eVMT_Double), D(1), D(0), "d inf"},
        {"ints divide by zero", Word(OP_DIV, eVMT_Int, eVMT_Int), I(7), I(0), "error: DoDiv :: Divide by zero"},
        {"ints divide toward zero", Word(OP_DIV, eVMT_Int, eVMT_Int), I(-7), I(2), "i -3"},
        {"the int minimum by -1 wraps", Word(OP_DIV, eVMT_Int, eVMT_Int), I(INT32_MIN), I(-1), "i -2147483648"},
        {"quotient of doubles", Word(OP_REM, eVMT_Double, eVMT_Double), D(7.9), D(2), "d 3"},
        {"quotient by a double below 1", Word(OP_REM, eVMT_Double, eVMT_Int), I(7), D(0.5),
         "error: DoRem :: Divide by zero"},
        {"quotient of a double by a long is a long", Word(OP_REM, eVMT_Long, eVMT_Double), D(7), L(2), "l 3"},
        {"quotient of an int by a double in 32 bits", Word(OP_REM, eVMT_Double, eVMT_Int), I(-7), D(2.9), "d -3"},
        {"quotient of the long minimum by -1", Word(OP_REM, eVMT_Long, eVMT_Long), L(INT64_MIN), L(-1),
         "l -9223372036854775808"},
        {"remainder of doubles", Word(OP_MOD, eVMT_Double, eVMT_Double), D(5.5), D(2), "d 1.5"},
        {"remainder of ints keeps the dividend's sign", Word(OP_MOD, eVMT_Int, eVMT_Int), I(-7), I(3), "i -1"},
        {"remainder by a tiny double", Word(OP_MOD, eVMT_Double, eVMT_Double), D(1), D(1e-11),
         "error: DoMod :: Divide by zero"},
        {"remainder by a NaN is no error", Word(OP_MOD, eVMT_Double, eVMT_Double), D(1), D(NAN), "d nan"},
        {"remainder by int 0", Word(OP_MOD, eVMT_Int, eVMT_Int), I(7), I(0), "error: DoMod :: Divide by zero"},
        {"remainder of the int minimum by -1", Word(OP_MOD, eVMT_Int, eVMT_Int), I(INT32_MIN), I(-1), "i 0"},
    });
}

// Covers the integer part taken from doubles, the few pairs that mix a bool with a double, and
// shift counts at and beyond the operand's width.
TEST_F(ValueOps, LogicAndShiftEdgeCases)
{
    // Used as it stands this word shifts arithmetically. Setting the bit 0x8000 on top of it
    // selects the logical shift, which fills with zeros instead of the sign.
    const uint32_t shrII = Word(OP_SHR, eVMT_Int, eVMT_Int);
    // The left operand's type sets how many bits of the count matter. For an int 33 & 31 = 1, so 1
    // << 33 is 2, while a double is shifted as a 64-bit integer and gives 2^33 = 8589934592. The
    // logical shift depends on that width too: -8 by 1 is 2147483644 in 32 bits, and -8 by 60 in
    // 64 bits leaves the top four bits, 15.
    RunEdges({
        {"ints and", Word(OP_AND, eVMT_Int, eVMT_Int), I(6), I(3), "i 2"},
        {"doubles and their integer parts", Word(OP_AND, eVMT_Double, eVMT_Double), D(6.9), D(3.2), "d 2"},
        {"-1.5 or 0", Word(OP_OR, eVMT_Double, eVMT_Double), D(-1.5), D(0), "d -1"},
        {"bools and", Word(OP_AND, eVMT_Bool, eVMT_Bool), B(1), B(0), "b 0"},
        {"bools or", Word(OP_OR, eVMT_Bool, eVMT_Bool), B(1), B(0), "b 1"},
        {"bools exclusive or", Word(OP_XOR, eVMT_Bool, eVMT_Bool), B(1), B(0), "b 1"},
        {"a double and a bool", Word(OP_AND, eVMT_Bool, eVMT_Double), D(6), B(1), "d 0"},
        {"a double or a bool", Word(OP_OR, eVMT_Bool, eVMT_Double), D(6), B(1), "d 7"},
        {"a double or a bool that is not 1", Word(OP_OR, eVMT_Bool, eVMT_Double), D(6), B(2), "d 6"},
        {"a double exclusive or a bool", Word(OP_XOR, eVMT_Bool, eVMT_Double), D(6), B(1),
         "error: DoXor :: Execution Error"},
        {"an int and a bool", Word(OP_AND, eVMT_Bool, eVMT_Int), I(6), B(1), "error: DoAnd :: Execution Error"},
        {"text that is no number", Word(OP_AND, eVMT_Int, eVMT_String), S("x"), I(1),
         "error: unable to convert string \"x\" to float"},
        {"an int shift counts 5 bits", Word(OP_SHL, eVMT_Int, eVMT_Int), I(1), I(33), "i 2"},
        // The counts at the width and one below it: 31 reaches the top bit, 32 (64) is no shift.
        {"an int shifted by 31", Word(OP_SHL, eVMT_Int, eVMT_Int), I(1), I(31), "i -2147483648"},
        {"an int shifted by 32", Word(OP_SHL, eVMT_Int, eVMT_Int), I(1), I(32), "i 1"},
        {"an int shifted right logically by 31", shrII | 0x8000u, I(-8), I(31), "i 1"},
        {"an int shifted right by 32", shrII, I(-8), I(32), "i -8"},
        {"a long shifted by 63", Word(OP_SHL, eVMT_Int, eVMT_Long), L(1), I(63), "l -9223372036854775808"},
        {"a long shifted by 64", Word(OP_SHL, eVMT_Int, eVMT_Long), L(1), I(64), "l 1"},
        {"a long shifted right logically by 63", Word(OP_SHR, eVMT_Int, eVMT_Long) | 0x8000u, L(-1), I(63), "l 1"},
        {"a double shift counts 6 bits", Word(OP_SHL, eVMT_Int, eVMT_Double), D(1), I(33), "d 8589934592"},
        {"an int by a double count in 32 bits", Word(OP_SHL, eVMT_Double, eVMT_Int), I(1), D(33), "d 2"},
        {"arithmetic shift right", shrII, I(-8), I(1), "i -4"},
        {"logical shift right", shrII | 0x8000u, I(-8), I(1), "i 2147483644"},
        {"a double shifts right as a signed number", Word(OP_SHR, eVMT_Int, eVMT_Double), D(-8), I(1), "d -4"},
        {"a double shifts right logically over 64 bits", Word(OP_SHR, eVMT_Int, eVMT_Double) | 0x8000u, D(-8), I(60),
         "d 15"},
        {"a long by an int", Word(OP_SHR, eVMT_Int, eVMT_Long), L(int64_t(1) << 40), I(1), "l 549755813888"},
        {"a long by a variable int32", Word(OP_SHL, eVMT_Variable, eVMT_Long), L(1), VI(2), "v int64 4"},
        {"a long by a variable real", Word(OP_SHL, eVMT_Variable, eVMT_Long), L(1), VR(2), "v real 4"},
    });
}

// Covers the tolerance for reals, NaN and infinities, text against numbers, and missing or
// undefined operands. The relation is the variant of the word: 1 less, 2 less or equal, 3 equal, 4
// unequal, 5 greater or equal, 6 greater.
TEST_F(ValueOps, ComparisonEdgeCases)
{
    const uint32_t dd = Word(OP_SET, eVMT_Double, eVMT_Double, 3);
    // The first type argument is the right operand's and the second the left one's, both double
    // unless given. kind(3, eVMT_Bool) thus compares a double on the left with a bool on the
    // right.
    const auto kind = [](int k, int a = eVMT_Double, int b = eVMT_Double) { return Word(OP_SET, a, b, k); };
    // The cases lean on the default epsilon: 1 and 1.000005 have to fall within it, and 1 and
    // 1.00002 outside. "Less" asks for a gap wider than the epsilon, while "less or equal" accepts
    // a value inside it. The NaN rows do not follow the IEEE relations: NaN against NaN counts as
    // greater and as unequal, and NaN against 1 is neither equal nor unequal. Scripts see these
    // answers, so replacing the code with plain C++ operators would change them.
    RunEdges({
        {"0.1 + 0.2 equals 0.3 within epsilon", dd, D(0.1 + 0.2), D(0.3), "b 1"},
        {"1 and 1.00002 differ", dd, D(1), D(1.00002), "b 0"},
        {"1 < 1.000005 is not", kind(1), D(1), D(1.000005), "b 0"},
        {"1 <= 1.000005 within epsilon", kind(2), D(1), D(1.000005), "b 1"},
        {"a NaN equals nothing", dd, D(NAN), D(1), "b 0"},
        {"a NaN is not unequal either", kind(4), D(NAN), D(1), "b 0"},
        {"NaN against NaN: unequal", kind(4), D(NAN), D(NAN), "b 1"},
        {"NaN against NaN: greater or equal", kind(5), D(NAN), D(NAN), "b 1"},
        {"NaN against NaN: greater", kind(6), D(NAN), D(NAN), "b 1"},
        {"NaN against NaN: not equal", dd, D(NAN), D(NAN), "b 0"},
        {"infinities of one sign are equal", dd, D(INFINITY), D(INFINITY), "b 1"},
        {"infinities of two signs", kind(6), D(INFINITY), D(-INFINITY), "b 1"},
        {"0.5 against the bool 1 truncates", kind(3, eVMT_Bool), D(0.5), B(1), "b 1"},
        {"5 against '5.0'", kind(3, eVMT_String), D(5), S("5.0"), "b 1"},
        {"5 against 'abc' is never equal", kind(3, eVMT_String), D(5), S("abc"), "b 0"},
        {"5 against 'abc' is always unequal", kind(4, eVMT_String), D(5), S("abc"), "b 1"},
        {"5 < 'abc' reports the text", kind(1, eVMT_String), D(5), S("abc"),
         "error: unable to convert string \"abc\" to float"},
        {"an int < 'x' reports the text", kind(1, eVMT_String, eVMT_Int), I(5), S("x"),
         "error: unable to convert string \"x\" to int64"},
        {"a bool < 'maybe' reports the text", kind(1, eVMT_String, eVMT_Bool), B(1), S("maybe"),
         "error: unable to convert string \"maybe\" to bool"},
        {"the bool 1 against 'TRUE'", kind(3, eVMT_String, eVMT_Bool), B(1), S("TRUE"), "b 1"},
        {"the bool 1 against '0.7'", kind(3, eVMT_String, eVMT_Bool), B(1), S("0.7"), "b 1"},
        {"'abc' < 'abd'", kind(1, eVMT_String, eVMT_String), S("abc"), S("abd"), "b 1"},
        {"an empty text equals a missing one", kind(3, eVMT_String, eVMT_String), S(""), SNone(), "b 1"},
        {"a missing text is greater on the left", kind(6, eVMT_String, eVMT_String), SNone(), S("a"), "b 1"},
        {"a missing text is greater on the right too", kind(6, eVMT_String, eVMT_String), S("a"), SNone(), "b 1"},
        {"undefined against 0: not equal", kind(3, eVMT_Double, eVMT_Variable), V(MakeUndefined()), D(0), "b 0"},
        {"undefined against 0: unequal", kind(4, eVMT_Double, eVMT_Variable), V(MakeUndefined()), D(0), "b 1"},
        {"two undefined values are equal", kind(3, eVMT_Variable, eVMT_Variable), V(MakeUndefined()),
         V(MakeUndefined()), "b 1"},
        {"ints and longs", kind(1, eVMT_Long, eVMT_Int), I(-1), L(int64_t(1) << 40), "b 1"},
        {"kind 0 compares nothing", kind(0), D(1), D(1), "b 0"},
    });
    // The epsilon is read at every comparison.
    const double saved = g_KVLMathEpsilon;
    // The gap of 0.00002 that made the same operands differ above now lies inside 0.001. A handler
    // that had kept a copy of the old epsilon would still answer 0.
    g_KVLMathEpsilon = 0.001;
    RunEdges({{"1 and 1.00002 within a wider epsilon", dd, D(1), D(1.00002), "b 1"}});
    // The epsilon is global, so a widened one would loosen the comparisons of later tests. The
    // expectations above do not leave the function when they fail, so this line is reached after a
    // mismatch too.
    g_KVLMathEpsilon = saved;
}

// Covers the one-half threshold for bools, how numbers and texts are read and written, and the
// standard forms chosen by a nonzero variant.
TEST_F(ValueOps, ConversionEdgeCases)
{
    // Source type first, then target. Variant 0 is the plain conversion, 1 asks for ToBoolean and
    // 2 for ToNumber.
    const auto conv = [](int from, int to, int variant = 0) { return Word(OP_CONV, from, to, variant); };
    struct Case {
        const char* what;
        uint32_t word;
        Entry operand;
        const char* want;
    };
    // The plain and the standard bool conversions disagree about text. The plain one reads words
    // and numbers, so '0.4' is false because it is not above one half; ToBoolean looks just at
    // whether the text is empty, so '0' is true. A bool inside a variable also loses its kind when
    // it is converted: it becomes the real 1, and as a string "1", where a bool entry gives
    // "true".
    const Case cases[] = {
        {"-2.7 to int", conv(eVMT_Double, eVMT_Int), D(-2.7), "i -2"},
        {"0.5 to bool", conv(eVMT_Double, eVMT_Bool), D(0.5), "b 0"},
        // True only above one half: the doubles on either side of it, in every form a real takes.
        {"the double under 0.5 to bool", conv(eVMT_Double, eVMT_Bool), D(std::nextafter(0.5, 0.0)), "b 0"},
        {"the double over 0.5 to bool", conv(eVMT_Double, eVMT_Bool), D(std::nextafter(0.5, 1.0)), "b 1"},
        {"the float 0.5 to bool", conv(eVMT_Float, eVMT_Bool), F(0.5f), "b 0"},
        {"the float over 0.5 to bool", conv(eVMT_Float, eVMT_Bool), F(std::nextafter(0.5f, 1.0f)), "b 1"},
        {"a variable 0.5 to bool", conv(eVMT_Variable, eVMT_Bool), VR(0.5), "b 0"},
        {"a variable over 0.5 to bool", conv(eVMT_Variable, eVMT_Bool), VR(std::nextafter(0.5, 1.0)), "b 1"},
        {"'0.5' to bool", conv(eVMT_String, eVMT_Bool), S("0.5"), "b 0"},
        {"the text of the double over 0.5 to bool", conv(eVMT_String, eVMT_Bool), S("0.50000000000000011"), "b 1"},
        {"int 3 to bool", conv(eVMT_Int, eVMT_Bool), I(3), "b 1"},
        {"0.1 to string", conv(eVMT_Double, eVMT_String), D(0.1), "s 0.1"},
        {"1e20 to string", conv(eVMT_Double, eVMT_String), D(1e20), "s 1e+20"},
        {"bool 0 to string", conv(eVMT_Bool, eVMT_String), B(0), "s false"},
        {"'12.5' to int", conv(eVMT_String, eVMT_Int), S("12.5"), "i 12"},
        {"'abc' to double", conv(eVMT_String, eVMT_Double), S("abc"), "error: unable to convert string \"abc\" to float"},
        {"'TRUE' to bool", conv(eVMT_String, eVMT_Bool), S("TRUE"), "b 1"},
        {"'False' to bool", conv(eVMT_String, eVMT_Bool), S("False"), "b 0"},
        {"'2' to bool", conv(eVMT_String, eVMT_Bool), S("2"), "b 1"},
        {"'0.4' to bool", conv(eVMT_String, eVMT_Bool), S("0.4"), "b 0"},
        {"'maybe' to bool", conv(eVMT_String, eVMT_Bool), S("maybe"), "error: unable to convert string \"maybe\" to bool"},
        {"a missing text to long", conv(eVMT_String, eVMT_Long), SNone(), "error: unable to convert string \"\" to int64"},
        {"a variable int64 to variable", conv(eVMT_Variable, eVMT_Variable), VL(5), "v int64 5"},
        {"a variable bool to variable becomes a real", conv(eVMT_Variable, eVMT_Variable), VB(true), "v real 1"},
        {"a variable bool to string", conv(eVMT_Variable, eVMT_String), VB(true), "s 1"},
        {"the int 7 to variable", conv(eVMT_Int, eVMT_Variable), I(7), "v real 7"},
        {"to a type with no entry", conv(eVMT_Int, eVMT_Undefined), I(7), "error: DoConv :: Execution Error"},
        // Standard forms.
        {"'0' to bool by ToBoolean", conv(eVMT_String, eVMT_Bool, 1), S("0"), "b 1"},
        {"'' to bool by ToBoolean", conv(eVMT_String, eVMT_Bool, 1), S(""), "b 0"},
        {"' 12 ' to number", conv(eVMT_String, eVMT_Variable, 2), S(" 12 "), "v real 12"},
        {"an unset value to number", conv(eVMT_Variable, eVMT_Variable, 2), V(MakeUnset()),
         "error: could not find lhs variable on conv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char hint = c.want[0] == 'e' || c.want[0] == 'v' ? 'd' : c.want[0];
        // The wanted text, including its "error: " prefix, has to appear within the result; unlike
        // in RunEdges, the prefix is not cut off first.
        EXPECT_THAT(RunOne(c.word, c.operand, hint), HasSubstr(c.want));
    }
    // Both int-to-variable handlers leave a 16-byte real where the 4-byte int was.
    for (Handler h : {DoConv, DoConvIntToVariable}) {
        // A new stack for each handler, so that the second starts from a lone 4-byte int as well.
        // Both get the same instruction word and so have to agree on the value as well as on the
        // new width.
        Stack s;
        s.Push(I(7));
        EXPECT_EQ(s.Depth(), 4);
        EXPECT_EQ(s.Run(h, conv(eVMT_Int, eVMT_Variable)), "v real 7");
        EXPECT_EQ(s.Depth(), 16);
    }
}

// A nonzero variant selects the script language's standard rules, in which operands are converted
// by value and not by declared type. The results of the arithmetic here come back as variable
// entries and those of the comparisons as bools.
TEST_F(ValueOps, StandardFormsOverScriptValues)
{
    // Both operands are variables unless types are given, the right one's first. The case of an
    // int minus a double names them as double, int, and the handler has to turn both into values
    // before it subtracts.
    const auto es5 = [](int opcode, int variant, int a = eVMT_Variable, int b = eVMT_Variable) {
        return Word(opcode, a, b, variant);
    };
    // This string is an operand in many of the cases below and is freed once at the end of the
    // test, so the runs must leave its own reference alone.
    RValue text1 = MakeUndefined();
    VXCreateString(&text1, "1");
    // Addition has two variants: 1 joins when an operand is a string, so '1' + 2 is "12", and 2 is
    // numeric and gives 3. Undefined converts to NaN, which makes both undefined < 1 and undefined
    // >= 1 false; neither relation may be computed by negating the other. For -1 >>> 28 the
    // operand is taken as 32 unsigned bits, which leaves the top four, 15.
    RunEdges({
        {"'1' + 2 joins", es5(OP_ADD, 1), V(text1), VR(2), "v string 12"},
        {"true + 2", es5(OP_ADD, 1), VB(true), VR(2), "v real 3"},
        {"undefined + 1", es5(OP_ADD, 1), V(MakeUndefined()), VR(1), "v real nan"},
        {"an unset value + 1", es5(OP_ADD, 1), V(MakeUnset()), VR(1),
         "error: could not find variable before '+' operator"},
        {"1 + an unset value", es5(OP_ADD, 1), VR(1), V(MakeUnset()),
         "error: could not find variable after '+' operator"},
        {"numeric addition of '1' and 2", es5(OP_ADD, 2), V(text1), VR(2), "v real 3"},
        {"typed entries box: an int minus a double", es5(OP_SUB, 1, eVMT_Double, eVMT_Int), I(7), D(0.5),
         "v real 6.5"},
        {"5 % 0", es5(OP_MOD, 1), VR(5), VR(0), "v real nan"},
        {"5 % Infinity", es5(OP_MOD, 1), VR(5), VR(INFINITY), "v real 5"},
        {"-0 % 3", es5(OP_MOD, 1), VR(-0.0), VR(3), "v real -0"},
        {"1.5 | 2", es5(OP_OR, 1), VR(1.5), VR(2), "v real 3"},
        {"-1 >>> 28", es5(OP_SHR, 1) | 0x8000u, VR(-1), VR(28), "v real 15"},
        {"-1 >> 28", es5(OP_SHR, 1), VR(-1), VR(28), "v real -1"},
        {"1 < 2", es5(OP_SET, 7), VR(1), VR(2), "b 1"},
        {"1 >= 2", es5(OP_SET, 10), VR(1), VR(2), "b 0"},
        {"undefined < 1", es5(OP_SET, 7), V(MakeUndefined()), VR(1), "b 0"},
        {"undefined >= 1", es5(OP_SET, 10), V(MakeUndefined()), VR(1), "b 0"},
        {"'1' == 1", es5(OP_SET, 12), V(text1), VR(1), "b 1"},
        {"'1' === 1", es5(OP_SET, 14), V(text1), VR(1), "b 0"},
        {"'1' !== 1", es5(OP_SET, 15), V(text1), VR(1), "b 1"},
        {"'x' in a number", es5(OP_SET, 11), V(text1), VR(1),
         "error: right-hand side of in operator must be an object"},
    });
    // The variant also picks the operator among the one-operand forms: under OP_NEG 1 is minus and
    // 2 is plus, under OP_NOT 1 is the logical and 2 the bitwise form. The logical one gives a
    // bool entry, the others a real value.
    const struct {
        const char* what;
        uint32_t word;
        Entry operand;
        const char* want;
    } unary[] = {
        {"unary minus of '1'", es5(OP_NEG, 1), V(text1), "v real -1"},
        {"unary plus of '1'", es5(OP_NEG, 2), V(text1), "v real 1"},
        {"unary minus of an unset value", es5(OP_NEG, 1), V(MakeUnset()),
         "error: could not find lhs variable in unary-"},
        {"logical not of ''", es5(OP_NOT, 1, eVMT_String), S(""), "b 1"},
        {"logical not of '1'", es5(OP_NOT, 1), V(text1), "b 0"},
        {"bitwise not of 5", es5(OP_NOT, 2), VR(5), "v real -6"},
    };
    for (const auto& c : unary) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(RunOne(c.word, c.operand, c.want[0] == 'b' ? 'b' : 'd'), HasSubstr(c.want));
    }
    FREE_RValue(&text1);
}

// With errors suppressed (as for the debugger's programs) a failing instruction ends the run and
// leaves its operands where the run's end gives them back.
TEST_F(ValueOps, SuppressedErrorsEndTheRunWithTheOperandsInPlace)
{
    // The flag is global, so it is saved here and put back at the end; left on, it would turn the
    // errors that other tests expect into silent failures.
    const bool saved = g_fSuppressErrors;
    g_fSuppressErrors = true;
    {
        // The stack is driven directly because a suppressed error comes back as "failed", without
        // the "error:" prefix. RunPair would take that for a success and demand that the operands
        // had been released.
        Stack s;
        s.Push(S("x"));
        s.Push(I(1));
        // Taken before the run, so that the comparison below shows that the failing handler popped
        // nothing and pushed nothing.
        const int depth = s.Depth();
        EXPECT_EQ(s.Run(DoSub, Word(OP_SUB, eVMT_Int, eVMT_String)), "failed");
        EXPECT_TRUE(s.e.failed);
        // A failure moves the program counter to the end of the code, so a loop that runs while
        // instructions remain stops there without a separate test of the failed flag.
        EXPECT_EQ(s.e.pc, s.e.codeSize);
        EXPECT_EQ(s.Depth(), depth);
        s.ExpectOperandsHeld();
    }
    {
        // A text that does not parse in an addition is only reported: the sum goes on with 0.
        Stack s;
        // Without suppression the same kind of operands stop with "unable to convert string". Here
        // the addition finishes as 1.5 + 0, so it counts as a success and the string has to be
        // released, in contrast to the subtraction above.
        s.Push(D(1.5));
        s.Push(S("x"));
        EXPECT_EQ(s.Run(DoAdd, Word(OP_ADD, eVMT_String, eVMT_Double)), "d 1.5");
        s.ExpectOperandsReleased();
    }
    g_fSuppressErrors = saved;
}

}  // namespace
