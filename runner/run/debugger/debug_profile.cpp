// The debugger's side of the profiler: paused while the game is stopped, switched by the ping's
// flag, and its binary form at the end of the ping and update replies.
#include "runner/run/debugger/debug_profile.h"

#include <vector>

#include "runner/core/profiler.h"

void DebugProfile_Pause(bool paused) { g_Profiler.Pause(paused); }

void DebugProfile_Enable(bool on) { g_Profiler.Enable(on); }

void DebugProfile_Write(DbgWriter& reply)
{
    std::vector<uint8_t> bytes;
    g_Profiler.WriteProfileData(bytes);
    reply.Bytes(bytes.data(), bytes.size());
}
