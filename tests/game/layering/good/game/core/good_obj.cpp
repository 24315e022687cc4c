#include "game/kvl/kvl.h"
#include "game/game_ids.h"
#include "runner/run/compiled_interface.h"
