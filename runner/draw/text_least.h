// LEAST FORM of text drawing for the callers that need it before fonts exist: nothing is drawn
// and every text is 0 wide. The font module's text drawing replaces this file.
#pragma once

// A text at (x, y) with line separation sep and wrap width w (-1: the defaults).
void GR_Text_Draw(float x, float y, const char* text, int sep, int w);
int GR_Text_Width(const char* text);
