/*
 * Holds the one set of limits, starting at its defaults.
 */
#include "runner/core/input_limits.h"

SInputLimits g_InputLimits;
