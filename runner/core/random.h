#pragma once
// The runner's one pseudo-random generator: built-ins, shuffles, motion and effects all draw
// from it, so one seed replays a whole run (input recording relies on that).
#include <cstdint>

extern uint32_t g_nRandSeed;
extern int g_RndIndex;

uint32_t InitRandom(uint32_t seed);
// A seed pinned for a test run: `randomize` then seeds with it instead of the clock.
extern bool g_bRandomPinned;
extern uint32_t g_nRandomPinnedSeed;
uint32_t VXRandom();
// The next draw modulo |n| in unsigned arithmetic; 0 for n = 0 (still consuming a draw, so the
// sequence does not depend on whether a caller passed an empty count).
uint32_t VXRandom(int32_t n);
uint32_t iVXRandom();
double fVXRandom(double x);
// Two draws: the first as the low word, the second without its top bit as the high word.
int64_t VXRandom63();
// The generator's 16 state words, for tests and recording.
const uint32_t* Random_State();
// Puts back 16 state words taken with Random_State (a recording's start).
void Random_SetState(const uint32_t* words);
