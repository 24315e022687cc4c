#pragma once
// What the render targets need of the window shell, which is not built yet: the size the window
// draws at and the framebuffer its view draws into. The least form: plain values that whoever
// makes the window (or a test's offscreen context) sets.
extern int g_DeviceWidth, g_DeviceHeight;
extern unsigned g_defaultFramebuffer;
