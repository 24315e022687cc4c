#pragma once
// The layer effects in the running game: what they need of the globals, sprites and scripts.

// Installs the effect hooks and makes the effects' own object.
void Effects_Install();
// Game end: the effects' object goes and the definitions are forgotten.
void Effects_Finish();
