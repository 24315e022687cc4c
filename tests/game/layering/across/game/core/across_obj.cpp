#include "game/kvl/kvl.h"
#include "game/menus/menu_obj.h"
