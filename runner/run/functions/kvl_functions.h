#pragma once
// Registers every built-in function, in the fixed order that gives their table indices.
void InitKVLFunctions();
