#pragma once
// What the drawing core needs of the GL context layer, which is not built yet: whether the
// context runs shaders, whether it has vertex buffer objects, and which kind of target is drawn
// to. The least form: plain flags that whoever makes a context sets.
#include <cstdint>

// 1: a shader-capable GL context is current; 0: a context without shaders; -1: no context yet
// (headless), so user shaders are read and tabled but compiled only once a context exists.
extern int g_UsingGL2;
extern bool g_SupportVBOs;
// 1 while drawing to the window, -1 while a surface is the target.
extern int g_RenderTargetActive;
