// vxAsm: scripts may still call the assembler, which takes its text apart line by line and
// produces nothing on this runner.
#include <string>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/conversions.h"
#include "runner/core/value.h"

void F_VxAsm(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc < 1) return;
    const char* text = VXGetString(a, 0);
    std::string copy = text ? text : "";
    int lines = 0;
    for (size_t i = 0; i < copy.size(); ++i) {
        if (copy[i] == '\r' && i + 1 < copy.size() && copy[i + 1] == '\n') ++i;
        if (copy[i] == '\n' || copy[i] == '\r') ++lines;
    }
    (void)lines;
}
