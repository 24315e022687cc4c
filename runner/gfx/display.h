#pragma once
// The sizes the drawing core takes from the window shell. The shell records them when it makes
// the window (through its row in the module table); until then they are 0 and nothing is drawn.
// Kept here, below the shell, so the core never reaches up for them.

// The display the window lives on, in pixels: the drawing region never grows past it.
extern int g_DisplayWidth, g_DisplayHeight;
// The drawable size of the game view in pixels; the base of the render-buffer stack takes it.
extern int g_DeviceWidth, g_DeviceHeight;
// The framebuffer the view draws into (0 for the window's own).
extern unsigned g_defaultFramebuffer;
