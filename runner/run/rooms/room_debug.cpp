// The active list as text on the debug console, for looking at depth order by eye.
#include "runner/core/console.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/run/rooms/room.h"

namespace {

// A room with a runaway number of instances would otherwise flood the console.
constexpr int DEBUG_DUMP_LINES = 1000;

}  // namespace

void CRoom::Debug()
{
    if (!dbg_csol) return;
    dbg_csol->Output("Dump active list\n");
    int lines = 0;
    for (CInstance* inst = m_Active.head; inst && lines < DEBUG_DUMP_LINES; inst = inst->i_activenext, ++lines) {
        const char* name = inst->i_object && inst->i_object->m_pName ? inst->i_object->m_pName : "<undefined>";
        dbg_csol->Output("0x%p\t%f\t%s\n", static_cast<void*>(inst), double(inst->i_depth), name);
    }
}
