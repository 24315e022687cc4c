#pragma once
// The 22 gesture setting built-ins: the eleven setters, then the eleven getters. Registered at the
// end of the interaction built-ins in a game of the current generation.
void AddGestureFunctions();
