// The debugger's side of the profiler.
//
// SEAM: the profiler is being built beside this link. Until it is in, the link answers with the
// form the profiler gives before its first frame (a single 0 word), and pausing or switching it
// does nothing.
#include "runner/run/debug_profile.h"

void DebugProfile_Pause(bool) {}

void DebugProfile_Enable(bool) {}

void DebugProfile_Write(DbgWriter& reply) { reply.S32(0); }
