// LEAST FORM of the platform-service constants: the platform-service module brings the real
// InitVexoFunctionConstants, and then this file goes.
#include "runner/core/constants.h"

void InitVexoFunctionConstants() {}
