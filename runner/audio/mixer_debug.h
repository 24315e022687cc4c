#pragma once
// The mixer's page of the performance overlay: every source that has played, with its voice's
// buffer, its queue and where it is in it.
#include "runner/audio/audio_ogg.h"

// Draws nothing without a current context.
void VXAudioDrawDebug(const SOggOverlayCalls& calls);
