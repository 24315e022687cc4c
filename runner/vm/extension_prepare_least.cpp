#include "runner/vm/extension_prepare_least.h"

bool Extension_Prepare() { return true; }
