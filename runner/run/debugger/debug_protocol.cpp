// The debugger's packets: the command word's dispatch, the replies built in the client's reply
// buffer (header, body, patched length) and sent in one write, batches, and breakpoint lists.
#include <cstring>

#include "runner/core/console.h"
#include "runner/net/net_socket.h"
#include "runner/run/debugger/debug_expression.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/debugger/debug_views.h"
#include "runner/run/game_file/header.h"
#include "runner/run/debugger/debug_info.h"

namespace {

constexpr size_t kRequestHeader = 16;

void Send(vxSocket* socket, DbgWriter& reply)
{
    reply.Patch(4, uint32_t(reply.Size()));
    g_pfnDebugSend(socket, reply.Data(), int(reply.Size()));
}

void BeginReply(DbgWriter& reply, int command)
{
    reply.Rewind();
    reply.U32(kDebugFrameMagic);
    reply.U32(0);
    reply.U32(uint32_t(command));
}

void Debug_GetData(int command, vxSocket* socket, DbgWriter& reply, const uint8_t* packet, int length)
{
    DbgReader request(packet, size_t(length));
    request.Take(kRequestHeader);
    BeginReply(reply, command);
    if (command == eDbg_Batch) {
        // Each sub-command is at least its own word.
        const uint32_t n = request.Count(4);
        const size_t countAt = reply.Reserve();
        uint32_t done = 0;
        for (; done < n && !request.Ended(); ++done) {
            const int32_t sub = request.S32();
            if (request.Ended()) break;
            reply.U32(uint32_t(sub));
            Debug_ReadCommand(sub, reply, request);
        }
        reply.Patch(countAt, done);
    } else {
        Debug_ReadCommand(command, reply, request);
    }
    Send(socket, reply);
}

void Debug_SendGameStructure(vxSocket* socket, DbgWriter& reply)
{
    BeginReply(reply, eDbg_GameStructure);
    Debug_WriteGameStructure(reply);
    Send(socket, reply);
}

void Debug_SendVXDebug(vxSocket* socket, DbgWriter& reply)
{
    reply.Rewind();
    reply.U32(kDebugFrameMagic);
    reply.U32(0);
    if (g_pDebugFile && g_DebugFileSize) reply.Bytes(g_pDebugFile, g_DebugFileSize);
    else reply.U32(0);
    dbg_csol->Output("Debug_SendVXDebug: packet size %d\n", int(reply.Size()));
    Send(socket, reply);
}

}  // namespace

void Debug_ReadCommand(int command, DbgWriter& reply, DbgReader& request)
{
    switch (command) {
    case eDbg_Ping:
        Debug_WritePing(reply, request);
        break;
    case eDbg_Instances:
        Debug_WriteInstances(reply, request);
        break;
    case eDbg_ObjectInstances:
        Debug_WriteObjectInstances(reply, request);
        break;
    case eDbg_Watches:
        Debug_WriteWatches(reply, request);
        break;
    case eDbg_Update:
        Debug_WriteUpdate(reply, request);
        break;
    case eDbg_Arrays:
        Debug_WriteArrays(reply, request);
        break;
    case eDbg_DataStructures:
        Debug_WriteDataStructures(reply, request);
        break;
    case eDbg_Buffers:
        Debug_WriteBuffers(reply, request);
        break;
    case eDbg_Poke:
        Debug_WritePoke(reply, request);
        break;
    case eDbg_Textures:
        Debug_WriteTextures(reply, request);
        break;
    case eDbg_SelectedInstance:
        reply.U32(0xFFFFFFFFu);
        break;
    default:
        dbg_csol->Output("Debug_ReadCommand: unknown command %d\n", command);
        break;
    }
}

void Debug_SetBreakpoints(const uint8_t* packet, int length)
{
    DbgReader request(packet, size_t(length));
    request.Take(kRequestHeader);
    // Each entry is at least its address and its on word.
    const uint32_t n = request.Count(12);
    bDebug_GotBreakpoints = true;
    for (uint32_t i = 0; i < n && !request.Ended(); ++i) {
        const uint64_t address = request.U64();
        const bool on = request.U32() != 0;
        uint32_t conditionLength = 0;
        const uint8_t* condition = nullptr;
        if (g_isPelk) {
            conditionLength = request.U32();
            condition = conditionLength ? request.Take(conditionLength) : nullptr;
        }
        if (request.Ended()) break;
        // A condition is kept only when it binds; one that does not is refused with its breakpoint.
        if (on && condition && !Debug_ExpressionBinds(condition, conditionLength)) {
            dbg_csol->Output("Debugger: the condition of the breakpoint at 0x%llx does not bind; refused\n",
                             (unsigned long long)address);
            continue;
        }
        Debug_SetBreakPoint(address, on, int(conditionLength), condition);
    }
}

bool ProcessDebugPacket(vxSocket* socket, DbgWriter& reply, const uint8_t* packet, int length)
{
    // The reader framed it: magic, 44, its length, at least 16 bytes; the command follows.
    if (length < int(kRequestHeader)) return false;
    int32_t command;
    std::memcpy(&command, packet + 12, 4);
    if (!Debugger_LinkAdmitted()) {
        DbgReader request(packet, size_t(length));
        request.Take(kRequestHeader);
        if (command == eDbg_Token && Debugger_AdmitToken(request.String())) return true;
        rel_csol->Output("Debugger: a link without the token was refused\n");
        return false;
    }
    switch (command) {
    case eDbg_Ping:
    case eDbg_Instances:
    case eDbg_ObjectInstances:
    case eDbg_Watches:
    case eDbg_Update:
    case eDbg_Arrays:
    case eDbg_DataStructures:
    case eDbg_Buffers:
    case eDbg_Poke:
    case eDbg_Textures:
    case eDbg_Batch:
        Debug_GetData(command, socket, reply, packet, length);
        break;
    case eDbg_GameStructure:
        Debug_SendGameStructure(socket, reply);
        break;
    case eDbg_Stop:
        Debug_StartStopTarget(true);
        break;
    case eDbg_Start:
        Debug_StartStopTarget(false);
        break;
    case eDbg_SingleStep: {
        DbgReader request(packet, size_t(length));
        request.Take(kRequestHeader);
        // A step request without its kind asks for nothing.
        const int32_t kind = request.S32();
        if (!request.Ended()) Debug_DoSingleStep(kind);
        break;
    }
    case eDbg_SetBreakpoints:
        Debug_SetBreakpoints(packet, length);
        break;
    case eDbg_Restart:
        Debug_RestartTarget();
        break;
    case eDbg_SelectedInstance: {
        const uint32_t words[4] = {kDebugFrameMagic, 16, uint32_t(eDbg_SelectedInstance), 0xFFFFFFFFu};
        g_pfnDebugSend(socket, reinterpret_cast<const uint8_t*>(words), int(sizeof words));
        break;
    }
    case eDbg_Quit:
        Debug_QuitDebugger();
        break;
    case eDbg_DebugInfo:
        Debug_SendVXDebug(socket, reply);
        break;
    default:
        rel_csol->Output("ProcessDebugPacket called with unknown command %d\n", command);
        break;
    }
    return true;
}
