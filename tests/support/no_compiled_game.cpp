// The compiled game's entry for programs that run no compiled game (the fuzz targets of the
// loader, the built-ins, the interpreter and the debugger's packets): start-up names it, and a
// static link of the runner must find it.
#include "runner/run/game_file/compiled_tables.h"

void InitLLVM(SLLVMVars* vars) { *vars = SLLVMVars{}; }
