#pragma once
// What the clear needs of the surface layer, which is not built yet: the size of the target
// being drawn to. The least form: plain values that whoever makes the window or a target sets.
extern int g_CurrFBOWidth, g_CurrFBOHeight;
