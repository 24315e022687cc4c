// A game that turns a thousand numbers into text each frame, as one that draws its score does:
// each conversion's text lives until the frame ends, so the memory in use stays flat over ten
// thousand frames. The memory manager's count of bytes in use is read after the first hundred
// frames and at the end.
#include "runner/core/code_call.h"
#include "runner/core/memory.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

namespace {

enum { kStringLength = 2 };
constexpr int kFrames = 10000;
constexpr int kConversions = 1000;

int g_frame = 0;
int64_t g_settled = 0;
double g_characters = 0;

}  // namespace

void kvl_Object_obj_scorer_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    RValue number = MakeUndefined();
    RValue* argv[1] = {&number};
    for (int i = 0; i < kConversions; ++i) {
        number = MakeReal(g_frame * 1000.0 + i + 0.25);
        RValue result = MakeUndefined();
        VXKVL_CallLegacyFunction(self, self, &result, 1, g_Funcs[kStringLength]->index, argv);
        g_characters += result.val;
        FREE_RValue(&result);
    }
    if (g_frame == 100) g_settled = MemoryManager::m_InUse;
    if (g_frame == kFrames) {
        const int64_t grown = MemoryManager::m_InUse - g_settled;
        Trace(self, "frames %d, conversions %.0f characters, grown within 1 MB %d", g_frame, g_characters,
              grown < (1 << 20) ? 1 : 0);
        if (grown >= (1 << 20)) Trace(self, "grown by %lld bytes", static_cast<long long>(grown));
        test_game::GameEnd(self);
    }
}
