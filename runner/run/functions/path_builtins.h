// The path built-ins, registered in their place among the asset built-ins (after the scripts',
// before the timelines').
#pragma once

void InitPathFunctions();
