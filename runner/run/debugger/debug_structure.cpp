// The game's structure as the debugger reads it once on attaching: code buffers, objects with
// their events, scripts, names, room creation code and timelines.
#include "runner/core/code_call_entry.h"
#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/core/variable_names.h"
#include "runner/instance/event.h"
#include "runner/instance/object.h"
#include "runner/instance/timeline.h"
#include "runner/interp/vm_exec.h"
#include "runner/run/debugger/debug_info.h"
#include "runner/run/debugger/debug_views.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/scripts.h"

namespace {

constexpr uint32_t Tag(const char (&t)[5])
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
           uint32_t(uint8_t(t[3]));
}

constexpr uint32_t kStructureVersion = 15;
constexpr uint32_t kPlatform = 1;
constexpr int kEventTypes = 15;
constexpr int kVariableIdBase = 100000;

uint64_t CodeAddress(int codeIndex)
{
    const VMBuffer* b = VM_CodeBufferAt(codeIndex);
    return b ? uint64_t(reinterpret_cast<uintptr_t>(b->m_pBuffer)) : 0;
}

const char* CodeName(const CCode* code) { return code ? code->m_name : nullptr; }

void AddVMCodeBuffers(DbgWriter& reply)
{
    reply.U32(uint32_t(g_TotalCodeBlocks));
    int written = 0;
    for (const CCode* c = g_pFirstCode; c && written < g_TotalCodeBlocks; c = c->m_pNext, ++written) {
        reply.U32(uint32_t(c->m_index));
        reply.String(CodeName(c));
    }
    dbg_csol->Output("%d code buffers added (%d)\n", written, int(reply.Size()));
}

void TraverseObjects(DbgWriter& reply)
{
    const size_t countAt = reply.Reserve();
    uint32_t objects = 0;
    for (int i = 0; i < g_ObjectNumber; ++i) {
        CObjectKV* o = Object_Lookup(i);
        if (!o) continue;
        ++objects;
        reply.U32(uint32_t(o->m_index));
        reply.U32(((o->m_flags & OBJFLAG_SOLID) ? 1u : 0u) | ((o->m_flags & OBJFLAG_VISIBLE) ? 2u : 0u) |
                  ((o->m_flags & OBJFLAG_PERSISTENT) ? 4u : 0u));
        reply.U32(uint32_t(o->m_spriteIndex));
        reply.U32(uint32_t(o->m_maskIndex));
        reply.U32(uint32_t(o->m_depth));
        reply.U32(uint32_t(o->m_parentIndex));
        reply.String(o->m_pName);
        for (int type = 0; type < kEventTypes; ++type) {
            const size_t at = reply.Reserve();
            uint32_t n = 0;
            if (o->m_pEvents)
                o->m_pEvents->ForEach([&](int64_t key, CEvent*& ev) {
                    if (Event_KeyType(key) != type || !ev || ev->m_owner != o->m_index) return;
                    const CCode* code = ev->m_code;
                    reply.U32(uint32_t(int32_t(uint32_t(key))));
                    reply.U32(code ? uint32_t(code->m_index) : 0xFFFFFFFFu);
                    reply.U64(code ? CodeAddress(code->m_index) : 0);
                    reply.String(CodeName(code));
                    ++n;
                });
            reply.Patch(at, n);
        }
    }
    reply.Patch(countAt, objects);
}

void AddScripts(DbgWriter& reply)
{
    const size_t at = reply.Reserve();
    uint32_t n = 0;
    for (const CScript* s : Script_Main_items) {
        ++n;
        if (!s || s->m_codeIndex == -1) {
            reply.U32(0xFFFFFFFFu);
        } else {
            const int index = s->m_codeIndex & 0x7FFFFFFF;
            reply.U32(uint32_t(index));
            const uint64_t address = CodeAddress(index);
            reply.U64(address);
            reply.U64(address);
        }
        reply.String(s ? s->m_pName : nullptr);
    }
    reply.Patch(at, n);
}

void AddFunctionNames(DbgWriter& reply)
{
    reply.U32(uint32_t(the_numb));
    for (int i = 0; i < the_numb; ++i) reply.String(the_functions[i].f_name);
    const size_t at = reply.Reserve();
    uint32_t n = 0;
    for (int i = 0; i < g_VarNamesInstance.m_count; ++i) {
        const char* name = g_VarNamesInstance.m_items ? g_VarNamesInstance.m_items[i] : nullptr;
        if (!name) continue;
        reply.S32(i + kVariableIdBase);
        reply.String(name);
        ++n;
    }
    reply.Patch(at, n);
}

void AddCreationCode(DbgWriter& reply)
{
    const int rooms = Room_Number();
    reply.U32(uint32_t(rooms));
    int position = 0;
    for (int r = 0; r < rooms; ++r) {
        CRoom* room = Room_Exists(r) ? Room_Data(r) : nullptr;
        reply.String(room ? room->m_pName : nullptr);
        if (room && room->m_pCode && room->m_pCode->m_index >= 0) {
            reply.U32(uint32_t(room->m_pCode->m_index));
            reply.U64(CodeAddress(room->m_pCode->m_index));
        } else {
            reply.U32(0xFFFFFFFFu);
        }
        const size_t at = reply.Reserve();
        uint32_t n = 0;
        for (int i = 0; room && room->m_ppInstanceRecords && i < room->m_instanceRecordCount; ++i) {
            const VXRoomInstance* rec = room->m_ppInstanceRecords[i];
            if (!rec || rec->id < 0) continue;
            const CCode* code = Code_GetEntry(rec->creationCode);
            if (!code || code->m_index == -1) continue;
            reply.U32(uint32_t(code->m_index));
            reply.U64(CodeAddress(code->m_index));
            reply.String(DebugInfo_InstanceName(position++));
            reply.U32(uint32_t(rec->id));
            ++n;
        }
        reply.Patch(at, n);
    }
}

void AddTimelineCode(DbgWriter& reply)
{
    const int count = TimeLine_Number();
    reply.U32(uint32_t(count));
    for (int t = 0; t < count; ++t) {
        CTimeLine* line = TimeLine_Exists(t) ? TimeLine_Data(t) : nullptr;
        reply.String(TimeLine_Name(t));
        const int moments = line ? line->GetCount() : 0;
        reply.U32(uint32_t(moments));
        for (int m = 0; m < moments; ++m) {
            const CEvent* ev = line->GetEvent(m);
            const CCode* code = ev ? ev->m_code : nullptr;
            reply.U32(uint32_t(line->GetStep(m)));
            reply.U32(code ? uint32_t(code->m_index) : 0xFFFFFFFFu);
            reply.U64(code ? CodeAddress(code->m_index) : 0);
        }
    }
}

}  // namespace

void Debug_WriteGameStructure(DbgWriter& reply)
{
    reply.U32(Tag("VER_"));
    reply.U32(kStructureVersion);
    reply.U32(kPlatform);
    reply.U32(Tag("CODE"));
    AddVMCodeBuffers(reply);
    reply.U32(Tag("OBJ_"));
    TraverseObjects(reply);
    reply.U32(Tag("SCRT"));
    AddScripts(reply);
    reply.U32(Tag("FUNC"));
    AddFunctionNames(reply);
    reply.U32(Tag("CCOD"));
    AddCreationCode(reply);
    reply.U32(Tag("TMLN"));
    AddTimelineCode(reply);
}
