// The update both twins of the bytecode games make, here as the compiled one's step: px += vx,
// vx turned round (and counted in hits) outside 0 to 100, count += 1, py += vy, vy turned round
// outside 0 to 100. Each game's own names (var::) come from its generated ids.
#pragma once

#include "game_ids.h"
#include "tests/run/game/instance_vars.h"

inline void TwinUpdate(CInstance* self)
{
    using test_game::Get;
    using test_game::Set;
    const double px = Get(self, var::px) + Get(self, var::vx);
    Set(self, var::px, px);
    if (px > 100 || px < 0) {
        Set(self, var::hits, Get(self, var::hits) + 1);
        Set(self, var::vx, -Get(self, var::vx));
    }
    Set(self, var::count_, Get(self, var::count_) + 1);
    const double py = Get(self, var::py) + Get(self, var::vy);
    Set(self, var::py, py);
    if (py < 0 || py > 100) Set(self, var::vy, -Get(self, var::vy));
}
