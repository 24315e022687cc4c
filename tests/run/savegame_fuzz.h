// The saved-game test game started inside this process, for the load path's fuzz target and its
// hostile-state test: start-up, a few headless frames into the game's second room, and the end.
#pragma once

#include <cstdint>
#include <vector>

// Starts the game (its save folder under a fresh temporary folder) and runs it into the second
// room; false when it did not get there.
bool SaveGameFuzz_Start();
void SaveGameFuzz_End();
// The running game's state as game_save_buffer writes it, without its seal.
std::vector<uint8_t> SaveGameFuzz_State();
// Seals the bytes as a state of this runner and applies them as the next step's load would;
// answers whether the state was taken.
bool SaveGameFuzz_Load(const std::vector<uint8_t>& state);
// Runs frames of the game.
void SaveGameFuzz_Frames(int n);
