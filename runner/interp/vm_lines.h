#pragma once
// Line tables of bytecode: pairs {code offset, source position} in ascending code offset, held
// in a buffer of their own, and the source line (with "#line file: N" markers) they lead to.
#include <cstdint>

struct VMBuffer;

struct VMDebugInfo {
    int32_t codeOffset;
    int32_t sourcePos;  // a character index into the code entry's source text
};

namespace VM {
// The pair that covers the offset, or null.
const VMDebugInfo* DebugInfo(const VMBuffer* lineTable, int codeOffset);
// The text of the line that holds the pair's position (the function's own buffer).
const char* DebugLine(const VMDebugInfo* pair, const char* text);
// The pair's line number, or -1; *fileName gets a copy (VXFree) of the file name in force.
int DebugLineNumber(const VMDebugInfo* pair, const char* text, char** fileName);
}  // namespace VM
