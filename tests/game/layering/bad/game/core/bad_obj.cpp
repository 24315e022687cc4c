#include "game/kvl/kvl.h"
#include "runner/core/value.h"
