// LEAST FORMS for the constants table's neighbours. The platform-service module brings the real
// InitVexoFunctionConstants (and then this definition goes); the options-chunk loader defines
// the constant list, which these weak stand-ins leave empty until then.
#include "runner/core/constants.h"

void InitVexoFunctionConstants() {}

__attribute__((weak)) char** option_const_name = nullptr;
__attribute__((weak)) int option_const_numb = 0;
