/*
 * Draws nothing and gives 0 as every width, ignoring all arguments.
 */
#include "runner/draw/text_least.h"

void GR_Text_Draw(float, float, const char*, int, int) {}
int GR_Text_Width(const char*) { return 0; }
