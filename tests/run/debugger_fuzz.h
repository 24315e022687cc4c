// Random bytes as a debugger's stream of packets, read as the link reads them: every command's
// request reader, batches, breakpoint lists and compiled expressions (bound, not run: running
// random code is the bytecode fuzzer's). Nothing may crash, read past a packet, loop on a forged
// count or leave a breakpoint written outside the game's code.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/core/object_base.h"
#include "runner/core/array.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/run/debugger/debug_expression.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/process/modules.h"
#include "runner/run/rooms/room_table.h"

namespace debugger_fuzz {

inline void Quiet(vxSocket*, const uint8_t*, int) {}

// The runner's modules and a global object, once a process.
inline void SetUpOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    Modules_Init();
    if (!g_pGlobal) g_pGlobal = VXObjectBase::Alloc(16, VALUE_UNSET, OBJKIND_STRUCT, false);
    g_pfnDebugSend = Quiet;
    g_bDebuggerTokenRequired = false;
    Debugger_ResetLink();
}

// The input as packets: a 16-bit length (at least the 16 header bytes), a command, the rest.
inline void Run(const uint8_t* data, size_t size)
{
    SetUpOnce();
    DbgWriter reply;
    size_t pos = 0;
    for (int packets = 0; pos + 3 <= size && packets < 64; ++packets) {
        const size_t want = size_t(data[pos] | data[pos + 1] << 8);
        const uint32_t command = data[pos + 2] % 24;
        pos += 3;
        const size_t body = want < size - pos ? want : size - pos;
        std::vector<uint8_t> packet(16 + body);
        const uint32_t head[4] = {0xBE11C0DE, 44, uint32_t(packet.size()), command};
        std::memcpy(packet.data(), head, 16);
        if (body) std::memcpy(packet.data() + 16, data + pos, body);
        pos += body;
        if (command == eDbg_Watches || command == eDbg_Batch) {
            // The expressions a watch request holds, read and bound one after another.
            DbgReader r(packet.data() + 16, body);
            for (int i = 0; i < 16 && !r.Ended() && r.Left(); ++i) {
                r.U32();
                DbgExpression x;
                if (!Debug_ReadExpression(r, x)) break;
            }
            continue;
        }
        ProcessDebugPacket(nullptr, reply, packet.data(), int(packet.size()));
    }
    // Whatever the packets asked, the game is left running and without breakpoints.
    Debug_DeleteALLBreakPoints();
    Run_Paused = false;
}

}  // namespace debugger_fuzz
