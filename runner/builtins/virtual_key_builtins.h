#pragma once
// The script side of the on-screen virtual keys, and the mouse as each window view sees it.

void InitVirtualKeyFunctions();

// The pointer of mouse device 0 in room coordinates through one view. A view that converts
// nothing (undefined, or an empty port) leaves the pointer where the window has it.
float GR_Window_View_Mouse_Get_X(int view);
float GR_Window_View_Mouse_Get_Y(int view);
