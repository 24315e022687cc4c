#pragma once
// The least form of the voice layer's start-up, step and shut-down that the runner calls.

// Once per host frame, before the game step: finishes group loads and unloads.
void Audio_Tick();
// Frees the groups and the assets; runs before the sound hardware closes.
void Audio_Quit();
