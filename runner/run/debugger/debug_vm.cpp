// Value records, handles, variable lists, the instance record and the runtime state.
#include "runner/run/debugger/debug_vm.h"

#include <cstring>

#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/object_base.h"
#include "runner/core/object_table.h"
#include "runner/core/ref_string.h"
#include "runner/core/variable_names.h"
#include "runner/core/array.h"
#include "runner/data/buffer.h"
#include "runner/data/ds_handles.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_variables.h"
#include "runner/instance/run_state.h"
#include "runner/interp/vm_exec.h"
#include "runner/physics/physics_variables.h"
#include "runner/run/debugger/debug_views.h"
#include "runner/run/rooms/room.h"

namespace {

constexpr int kVariableIdBase = 100000;

const char* StringText(const RValue* v)
{
    if (!v->pRefString) return nullptr;
    return v->pRefString->m_text;
}

// Every occupied cell of an object's variable table, in table order: f(id, value).
template <typename F>
void ForEachSlot(VXObjectBase* object, F&& f)
{
    if (!object) return;
    if (object->m_valueMap) {
        object->m_valueMap->ForEach([&](int id, RValue*& cell) {
            if (cell) f(id, cell);
        });
    } else if (object->m_slotValues) {
        for (uint32_t i = 0; i < object->m_slotCount; ++i) f(int(i), &object->m_slotValues[i]);
    }
}

bool HasTable(const VXObjectBase* object) { return object && (object->m_valueMap || object->m_slotValues); }

}  // namespace

uint64_t Debug_Handle(const VXObjectBase* object)
{
    if (!object || object->m_tableIndex < 0) return 0;
    const uint64_t check = uint32_t(reinterpret_cast<uintptr_t>(object) >> 4);
    return (uint64_t(uint32_t(object->m_tableIndex) + 1) << 32) | check;
}

VXObjectBase* Debug_Object(uint64_t handle)
{
    const int64_t index = int64_t(handle >> 32) - 1;
    if (index < 0 || index > INT32_MAX) return nullptr;
    VXObjectBase* object = g_slotObjects.Get(int(index));
    if (!object || Debug_Handle(object) != handle) return nullptr;
    return object;
}

RefDynamicArrayOfRValue* Debug_Array(uint64_t handle)
{
    VXObjectBase* object = Debug_Object(handle);
    if (!object || object->m_objectKind != OBJKIND_ARRAY) return nullptr;
    return static_cast<RefDynamicArrayOfRValue*>(object);
}

void VM::WriteRValueToBuffer(const RValue* value, DbgWriter& reply)
{
    reply.U32(value->kind);
    switch (KIND_RValue(value)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        reply.F64(value->val);
        break;
    case VALUE_STRING:
        reply.String(StringText(value));
        break;
    case VALUE_ARRAY:
        reply.U64(Debug_Handle(value->pRefArray));
        break;
    case VALUE_PTR:
    case VALUE_INT64:
        reply.U64(uint64_t(value->v64));
        break;
    case VALUE_OBJECT:
        reply.U64(Debug_Handle(value->pObj));
        reply.S32(value->pObj ? value->pObj->m_objectKind : 0);
        break;
    case VALUE_INT32:
        reply.S32(value->v32);
        break;
    default:
        break;
    }
}

void VM::WriteInstanceID(DbgWriter& reply, VXObjectBase* object)
{
    if (object && object->m_objectKind == OBJKIND_INSTANCE) {
        reply.U32(uint32_t(AsInstance(object)->i_id));
        return;
    }
    reply.U32(0xFFFFFFFFu);
    RValue v = MakeUnset();
    if (object) {
        v.pObj = object;
        v.kind = VALUE_OBJECT;
    }
    WriteRValueToBuffer(&v, reply);
}

void VM::GetLocalVariables(DbgWriter& reply, VXObjectBase* locals, bool on)
{
    const size_t at = reply.Reserve();
    uint32_t n = 0;
    if (on && HasTable(locals))
        ForEachSlot(locals, [&](int id, RValue* v) {
            reply.S32(id);
            WriteRValueToBuffer(v, reply);
            ++n;
        });
    reply.Patch(at, n);
}

void VM::GetInstanceVariables(DbgWriter& reply, VXObjectBase* object, bool on, int idOffset)
{
    const size_t at = reply.Reserve();
    uint32_t n = 0;
    if (on && HasTable(object))
        ForEachSlot(object, [&](int id, RValue* v) {
            if (KIND_RValue(v) == VALUE_UNSET) return;
            reply.S32(id + idOffset);
            WriteRValueToBuffer(v, reply);
            ++n;
        });
    reply.Patch(at, n);
}

void VM::GetObjectBaseVariables(DbgWriter& reply, VXObjectBase* object, bool on)
{
    const size_t at = reply.Reserve();
    uint32_t n = 0;
    int guard = 0;
    for (VXObjectBase* o = on ? object : nullptr; o && guard < 64; o = o->m_protoObject, ++guard) {
        if (!HasTable(o)) continue;
        if (o->m_classTag && std::strcmp(o->m_classTag, "[[Method]]") == 0) continue;
        ForEachSlot(o, [&](int id, RValue* v) {
            if (KIND_RValue(v) == VALUE_UNSET) return;
            reply.String(Variable_GetName(id));
            WriteRValueToBuffer(v, reply);
            ++n;
        });
    }
    reply.Patch(at, n);
}

void VM::GetGlobalVariables(DbgWriter& reply, bool on)
{
    const size_t at = reply.Reserve();
    uint32_t n = 0;
    if (on && HasTable(g_pGlobal))
        ForEachSlot(g_pGlobal, [&](int id, RValue* v) {
            if (KIND_RValue(v) == VALUE_UNSET || id < kVariableIdBase) return;
            if (KIND_RValue(v) == VALUE_OBJECT &&
                (!v->pObj || v->pObj->m_objectKind == OBJKIND_SCRIPTREF || v->pObj->m_objectKind == OBJKIND_CONTAINER))
                return;
            reply.S32(id - kVariableIdBase);
            WriteRValueToBuffer(v, reply);
            ++n;
        });
    reply.Patch(at, n);
}

void VM::WriteInstanceBuiltInVariables(DbgWriter& reply, CInstance* in)
{
    reply.U32(uint32_t(in->i_id));
    reply.U32(uint32_t(in->i_objindex));
    for (float f : {in->i_x, in->i_y, in->i_direction, in->i_friction, in->i_gravity, in->i_gravitydir, in->i_hspeed,
                    in->i_vspeed, in->i_speed, in->PreviousX(), in->PreviousY()})
        reply.F32(f);
    reply.U32(uint32_t(in->i_spriteindex));
    reply.F32(in->i_imagealpha);
    reply.F32(in->i_imageangle);
    reply.U32(in->i_imageblend);
    reply.F32(in->GetImageIndex());
    reply.U32(uint32_t(in->GetImageNumber()));
    reply.F32(in->i_imagespeed);
    reply.F32(in->i_imagescalex);
    reply.F32(in->i_imagescaley);
    for (int i = 0; i < 12; ++i) reply.U32(uint32_t(in->GetTimer(i)));
    const SInstancePathState* path = (in->i_flags & INSTF_PATH_STATE) ? in->i_pathstate : nullptr;
    reply.U32(path ? uint32_t(path->pathIndex) : 0xFFFFFFFFu);
    reply.F32(path ? path->pathPosition : 0.0f);
    reply.F32(path ? path->pathPositionPrevious : 0.0f);
    reply.U32(path ? uint32_t(path->pathEndAction) : 0u);
    reply.F32(path ? path->pathScale : 0.0f);
    reply.F32(path ? path->pathSpeed : 0.0f);
    reply.F32(path ? path->pathOrientation : 0.0f);
    reply.F32(in->i_xstart);
    reply.F32(in->i_ystart);
    reply.U32((in->i_flags & INSTF_PERSISTENT) ? 1 : 0);
    reply.F32(in->i_depth);
    reply.U32((in->i_flags & INSTF_VISIBLE) ? 1 : 0);
    reply.S32(in->i_maskindex);
    reply.U32((in->i_flags & INSTF_SOLID) ? 1 : 0);
    if (in->i_flags & INSTF_BBOX_DIRTY) in->Compute_BoundingBox(true);
    reply.S32(in->i_bbox.top);
    reply.S32(in->i_bbox.bottom);
    reply.S32(in->i_bbox.left);
    reply.S32(in->i_bbox.right);
    SInstanceSpriteInfo sprite{};
    const bool hasSprite = g_pfnSpriteInfo && g_pfnSpriteInfo(in->i_spriteindex, &sprite);
    reply.F32(hasSprite ? float(sprite.width) * in->i_imagescalex : 0.0f);
    reply.F32(hasSprite ? float(sprite.height) * in->i_imagescaley : 0.0f);
    reply.F32(hasSprite ? float(sprite.xorigin) * in->i_imagescalex : 0.0f);
    reply.F32(hasSprite ? float(sprite.yorigin) * in->i_imagescaley : 0.0f);
    // The body's rows as its getters read them; 0 where they leave the value undefined.
    struct Row {
        int variable;
        bool word;
    };
    static const Row kPhysics[] = {
        {PHYV_ACTIVE, true},
        {PHYV_FIXED_ROTATION, true},
        {PHYV_ANGULAR_VELOCITY, false},
        {PHYV_LINEAR_VELOCITY_X, false},
        {PHYV_LINEAR_VELOCITY_Y, false},
        {PHYV_SPEED_X, false},
        {PHYV_SPEED_Y, false},
        {PHYV_POSITION_X, false},
        {PHYV_POSITION_Y, false},
        {PHYV_ROTATION, false},
        {PHYV_BULLET, true},
        {PHYV_COM_X, false},
        {PHYV_COM_Y, false},
        {PHYV_DYNAMIC, true},
        {PHYV_KINEMATIC, true},
        {PHYV_INERTIA, false},
        {PHYV_MASS, false},
        {PHYV_SLEEPING, true},
    };
    for (const Row& r : kPhysics) {
        double v = 0;
        if (!in->i_physics || Physics_GetVariable(in, r.variable, 0, &v) != PHYR_VALUE) v = 0;
        if (r.word) reply.U32(uint32_t(int64_t(v)));
        else reply.F32(float(v));
    }
    const bool timeline = path != nullptr;
    reply.U32(timeline ? uint32_t(path->timelineIndex) : 0xFFFFFFFFu);
    reply.U32((in->i_flags & INSTF_TIMELINE_RUNNING) ? 1 : 0);
    reply.F32(timeline ? path->timelineSpeed : -1.0f);
    reply.F32(timeline ? path->timelinePosition : -1.0f);
    reply.U32((in->i_flags & INSTF_TIMELINE_LOOP) ? 1 : 0);
    if (g_isPelk) reply.F32(g_pfnInstanceLayer ? float(g_pfnInstanceLayer(in)) : -1.0f);
    GetInstanceVariables(reply, AsObject(in), true, 0);
}

void VM::GetStructureCounts(DbgWriter& reply)
{
    using namespace Function_Data_Structures;
    for (const DS_Table* t : {&thelists, &thestacks, &themaps, &thequeues, &theprio, &thegrids})
        reply.U32(uint32_t(t->used));
}

void VM::GetAllInstanceIDs(DbgWriter& reply, bool on)
{
    const size_t at = reply.Reserve();
    uint32_t n = 0;
    if (on && Run_Room)
        for (CInstance* in = Run_Room->m_Active.head; in; in = in->i_activenext) {
            reply.U32(uint32_t(in->i_id));
            reply.U32(uint32_t(in->i_objindex));
            ++n;
        }
    reply.Patch(at, n);
}

void VM::WriteRenderStates(DbgWriter& reply, bool on)
{
    if (on) {
        reply.U32(38);
        Buffer_Standard states(1024, eBuffer_Format_Grow, 1);
        g_States.WriteStatesToBuffer(&states);
        reply.Bytes(states.data, size_t(states.position));
        reply.U32(Draw_Color & 0xFFFFFF);
        reply.U32(Draw_Color >> 24);
    }
    reply.U32(0);
}

namespace {

void WriteArgs(DbgWriter& reply, const RValue* args, int count)
{
    if (!args || count < 0) count = 0;
    reply.U32(uint32_t(count));
    for (int i = 0; i < count; ++i) VM::WriteRValueToBuffer(&args[i], reply);
}

uint64_t CodeAddress(const VMBuffer* b) { return b ? uint64_t(reinterpret_cast<uintptr_t>(b->m_pBuffer)) : 0; }

// The records a context keeps of the functions it called through, most recent first.
void WriteSavedRecords(DbgWriter& reply, VMExec* e, uint32_t& n)
{
    VMFrame* f = e->exceptionStack ? VM_Frame(e) : nullptr;
    for (int taken = 0; f && taken < 100; ++taken) {
        if (f->es.check != VM_FRAME_MARKER) {
            dbg_csol->Output("WriteCallStack: a frame record without its marker; the walk stops\n");
            return;
        }
        if (f->callerFramePos < 0 || !f->callerBuffer) return;
        reply.U64(CodeAddress(f->callerBuffer));
        reply.U32(uint32_t(f->callerPC));
        VM::WriteInstanceID(reply, AsObject(f->callerSelf));
        VM::WriteInstanceID(reply, AsObject(f->callerOther));
        WriteArgs(reply, reinterpret_cast<const RValue*>(e->stackBase - f->callerArgPos), f->callerArgCount);
        VM::GetLocalVariables(reply, f->callerLocals, true);
        ++n;
        f = reinterpret_cast<VMFrame*>(e->stackBase - f->callerFramePos);
    }
}

}  // namespace

void VM::WriteCallStack(DbgWriter& reply, VMExec* frame, bool on)
{
    if (!on || !frame) {
        reply.U32(0xFFFFFFFFu);
        return;
    }
    WriteArgs(reply, frame->args, frame->argCount);
    const size_t at = reply.Reserve();
    uint32_t n = 0;
    for (VMExec* e = frame; e; e = e->prev) {
        if (e != frame) {
            reply.U64(CodeAddress(e->buffer));
            reply.U32(uint32_t(e->curInstr));
            WriteInstanceID(reply, AsObject(e->self));
            WriteInstanceID(reply, AsObject(e->other));
            WriteArgs(reply, e->args, e->argCount);
            GetLocalVariables(reply, e->locals, true);
            ++n;
        }
        WriteSavedRecords(reply, e, n);
    }
    reply.Patch(at, n);
}

void VM::GetRuntimeStateRealtime(DbgWriter& reply, int flags)
{
    GetGlobalVariables(reply, flags & 8);
    GetStructureCounts(reply);
    GetAllInstanceIDs(reply, flags & 1);
}

void VM::GetRuntimeState(DbgWriter& reply, int flags)
{
    if (VMExec* e = g_pCurrentExec) {
        reply.U64(CodeAddress(e->buffer));
        reply.U32(uint32_t(e->curInstr));
        if (g_fIsJSProject) {
            for (CInstance* who : {e->self, e->other}) {
                RValue v = MakeUnset();
                if (who) {
                    v.pObj = AsObject(who);
                    v.kind = VALUE_OBJECT;
                }
                WriteRValueToBuffer(&v, reply);
            }
        } else {
            WriteInstanceID(reply, AsObject(e->self));
            WriteInstanceID(reply, AsObject(e->other));
        }
        GetLocalVariables(reply, e->locals, flags & 16);
        if ((flags & 32) && e->self && AsObject(e->self)->m_objectKind == OBJKIND_INSTANCE) {
            reply.U32(1);
            WriteInstanceBuiltInVariables(reply, e->self);
        } else {
            reply.U32(0);
        }
        WriteCallStack(reply, e, flags & 64);
    } else {
        reply.U64(0xFFFFFFFFFFFFFFFFull);
    }
    GetGlobalVariables(reply, flags & 8);
    Debug_WriteOutput(reply);
    GetStructureCounts(reply);
    GetAllInstanceIDs(reply, flags & 1);
    WriteRenderStates(reply, flags & 2);
    Debug_WriteSurfaceIds(reply, flags & 4);
    Debug_WriteErrorMessage(reply);
}
