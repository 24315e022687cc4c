#pragma once
// The interpreter's current argument array and count, which a script call saves, sets and
// restores. The least form until the interpreter arrives.
struct RValue;

extern RValue* Argument;
extern int g_ArgumentCount;
