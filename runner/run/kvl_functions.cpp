#include "runner/run/kvl_functions.h"

// The least form: the modules that register built-ins are not here yet, so there is nothing to
// add. Start-up's registration order replaces this.
void InitKVLFunctions() {}
