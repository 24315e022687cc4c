#pragma once
// Watch expressions and breakpoint conditions as the debugger sends them: bytecode with the
// places where this game's variable ids, function indices and string constants go. Every place
// is checked against the code it patches before anything is written; an expression with one
// place that is not the operand (or, for a string mark, the instruction) it claims is refused.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/value.h"
#include "runner/run/debugger/debug_wire.h"

struct DbgExpression {
    std::string source;
    std::vector<uint8_t> code;  // the private copy, bound
    std::vector<std::string> strings;
    std::string error;  // why it was refused
};

// Reads one compiled expression and binds its copy; false (with the reason) when the request
// ends inside it or a place does not fit the code.
bool Debug_ReadExpression(DbgReader& request, DbgExpression& out);
// Whether a breakpoint condition's bytes read and bind.
bool Debug_ExpressionBinds(const uint8_t* bytes, uint32_t length);
// Runs a bound expression in the frame the game is stopped in (or on a blank instance); false and
// the string "Unable to evaluate" when it raised an error. Errors are never shown.
bool ExecuteDebugScript(DbgExpression& expression, RValue* result);
// A breakpoint's condition: true when the game is to stop there.
bool Debug_ExecuteBreakCondition(const uint8_t* bytes, int length);
// The blank instance watches run on outside any frame (made on first use); freed at shut-down.
void Debug_FreeDummyInstance();
