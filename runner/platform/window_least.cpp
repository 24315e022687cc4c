/*
 * The body is empty, so calling it repeatedly has no effect.
 */
#include "runner/platform/window_least.h"

void Window_ExitFullScreen() {}
