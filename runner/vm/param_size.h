#pragma once
// Operand size of a bytecode instruction by its data type, as the loader's patching walk needs it.
int ParamSize(int type);
