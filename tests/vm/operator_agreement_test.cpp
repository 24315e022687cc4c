// labels: vm
// links: vx_interp
// The compiled code's operators and the interpreter's on the same values: the operator
// kind-pair table of the value operators, run once through the operators game code uses and
// once through the instructions, with both operands script values as bytecode holds them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/core/value_ops_cases.h"
#include "tests/vm/value_stack.h"

namespace {

using namespace value_ops_cases;

int OpcodeOf(char op)
{
    switch (op) {
    case '+':
        return 12;
    case '-':
        return 13;
    case '*':
        return 8;
    case '/':
        return 9;
    default:
        return 11;
    }
}

// How a value reads in both runs: its kind and its number.
std::string Describe(uint32_t kind, double value)
{
    const char* name = kind == VALUE_REAL    ? "real"
                       : kind == VALUE_BOOL  ? "bool"
                       : kind == VALUE_INT32 ? "int32"
                       : kind == VALUE_INT64 ? "int64"
                                             : "other";
    return std::string(name) + " " + vm_stack::Number(value);
}

std::string Describe(const RValue& v)
{
    const uint32_t k = KIND_RValue(&v);
    const double d = k == VALUE_INT32 ? double(v.v32) : k == VALUE_INT64 ? double(v.v64) : v.val;
    return Describe(k, d);
}

TEST(OperatorAgreement, CompiledAndInterpretedOperatorsOverTheKindPairTable)
{
    // Where the two differ by design: a bool operand is a number to the interpreter, so its
    // results are reals; an int32 meeting an int64 widens to 64 bits there, where the compiled
    // operator keeps the int32's width.
    const std::map<std::string, std::string> interpreted = {
        {"int32+int64 keeps low bits", "int64 4294967299"},
        {"bool+real stays bool", "real 2"},
        {"bool*real stays bool", "real 3"},
    };
    const std::vector<NumCase> cases = NumericKindPairCases();
    ASSERT_GT(cases.size(), 20u);
    for (const NumCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VXRValue compiled = Apply(c.a, c.op, c.b);
        ASSERT_EQ(compiled.Kind(), c.kind);
        vm_stack::Stack s;
        s.Push(vm_stack::V(c.a));
        s.Push(vm_stack::V(c.b));
        const uint32_t word = vm_stack::Word(OpcodeOf(c.op), eVMT_Variable, eVMT_Variable);
        const std::string got = s.Run(vm_stack::HandlerOf(OpcodeOf(c.op)), word);
        ASSERT_EQ(s.Depth(), 16) << got;
        const RValue result = VM_Peek<RValue>(s.sp);
        auto it = interpreted.find(c.name);
        EXPECT_EQ(Describe(result), it != interpreted.end() ? it->second : Describe(compiled));
        s.ExpectOperandsReleased();
    }
}

}  // namespace
