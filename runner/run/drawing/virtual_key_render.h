#pragma once
// Drawing the shown virtual keys over the frame, after the game step.

// A GUI point on the screen: the GUI size stretched over the displayed area of the drawable.
void VirtualKey_GuiToScreen(float gx, float gy, float* sx, float* sy);
// White rectangles for the shown keys; with none shown nothing is drawn or set up.
void IO_Render();
