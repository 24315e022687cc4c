#pragma once
// What sprite and surface drawing need of the instances, cameras and GUI pass in the running
// game: installed by its row of the module table.
void DrawWiring_Install();
