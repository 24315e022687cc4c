#pragma once
// What the error path needs of the window until the desktop window exists.

// Leaves full screen so that a shown error is seen; without a window there is nothing to leave.
void Window_ExitFullScreen();
