#include "runner/gfx/context_least.h"

int g_UsingGL2 = -1;
bool g_SupportVBOs = true;
int g_RenderTargetActive = 1;
