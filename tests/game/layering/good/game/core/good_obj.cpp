#include "game/kvl/kvl.h"
#include "game/game_ids.h"
#include "runner/run/functions/compiled_interface.h"
