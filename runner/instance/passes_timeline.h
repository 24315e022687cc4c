// The timeline pass: every instance running a timeline runs the moments its position passes.
#pragma once

#include "runner/instance/timeline.h"

class CInstance;

void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int index);
