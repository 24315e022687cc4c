#pragma once
// The layer manager's view of the rooms, instance destruction and the game data block.
void Layers_Install();
void Layers_Finish();
