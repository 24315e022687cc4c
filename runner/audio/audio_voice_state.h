#pragma once
// Inside the voice layer: the end state every way of finishing a voice leads to.
class CNoise;

// Active, countdown and stopping-now cleared, out of its emitter, its buffer detached from the
// source. The source itself is not stopped here.
void Voice_MakeInactive(CNoise* voice);
