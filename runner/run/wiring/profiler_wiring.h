#pragma once
// The profiler's row of the module table: what its report takes from the game, and its release.

void Profiler_Install();
void Profiler_Finish();
