/*
 * Defines the edge settings: fringes start off, the extra scale at 1.
 */
#include "runner/draw/vector_aa.h"

bool g_SWF_AA = false;
float g_AA_extrascale = 1.0f;
