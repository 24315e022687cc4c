#pragma once
// The interpreter's current argument array and count, which a script call saves, sets and
// restores: the interpreter sets them for every function it runs, the built-in rows of
// "argument" read them.
struct RValue;

extern RValue* Argument;
extern int g_ArgumentCount;
