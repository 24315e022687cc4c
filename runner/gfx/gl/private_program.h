#pragma once
// A program of the drawing core's own (the splash, the exact texel copy): two shaders whose first
// two attributes are bound to 0 and 1, linked once and kept by its caller.
#include "runner/gfx/gl/gl_api.h"

// The linked program, or 0 when it does not link (its caller then goes without it).
GLuint GL_LinkPrivateProgram(const char* vertex, const char* pixel, const char* attribute0, const char* attribute1);
