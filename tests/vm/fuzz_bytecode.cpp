// Random code buffers run by the interpreter: words of any kind, operands pointing anywhere,
// stacks that underflow, numbers read back as values, jumps into operands, with-blocks over a
// room of instances and calls between up to four buffers. Nothing may crash, read outside its
// buffer or leak; the errors bad code raises are the runner's. Loops that only a branch back can
// make are left out: a program may not jump backwards, so every input ends.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/interp_variables.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/run_state.h"
#include "runner/interp/vm_buffer.h"
#include "runner/interp/vm_exec.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/run/process/modules.h"
#include "runner/run/game_file/run_console.h"
#include "runner/script/js_setup.h"

namespace {

constexpr int kScripts = 4;
SRoomInstances s_room;
std::vector<CInstance*> s_instances;
CCode* s_codes[kScripts] = {};
const char* const kStrings[] = {"", "text", "a longer text of the table"};

void Sum(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double d = 0;
    for (int i = 0; i < argc; ++i)
        if (KIND_RValue(&args[i]) == VALUE_REAL) d += args[i].val;
    result = MakeReal(d);
}

void SetUpOnce()
{
    static std::string console;
    Run_CaptureConsole(&console);
    Modules_Init();
    g_fGarbageCollection = true;
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
    g_NewObjGCgen = 4;
    g_pGlobal = VXObjectBase::Alloc(16, VALUE_UNSET, OBJKIND_STRUCT, false);
    g_pScopeHead = g_pGlobal;
    g_pGCObjectContainer = new GCObjectContainer(0);
    g_pGlobal->Add("ObjectContainer", static_cast<VXObjectBase*>(g_pGCObjectContainer), 0);
    g_GCGens[4].AddRoot(g_pGlobal);
    INITIALIZE_JavaScript();
    g_NewObjGCgen = 0;
    // Only harmless built-ins: the table is the program's to call by any index.
    Function_Add("fuzz_sum", Sum, -1, false);
    Function_Add("fuzz_sum_two", Sum, 2, false);
    Code_Variable_Init(3, 3);
    Code_Variable_Load_Entry("a", VARIABLE_ID_BASE);
    Code_Variable_Load_Entry("b", VARIABLE_ID_BASE + 1);
    Code_Variable_Load_Entry("c", VARIABLE_ID_BASE + 2);
    Variable_Global_Init();
    Object_Init();
    for (int o = 0; o < 2; ++o) {
        auto* obj = new CObjectKV(o);
        obj->m_parentIndex = o - 1;
        obj->SetName(o == 0 ? "parent" : "child");
        Object_Insert(obj);
    }
    g_pRunInstances = &s_room;
    for (int i = 0; i < 4; ++i) {
        CInstance* inst = CInstance::Alloc(0.0f, 0.0f, 100000 + i, i % 2, true);
        inst->SetID(inst->i_id, true);
        s_room.AddActive(inst);
        // The room here is not one the collector walks: the instances are its roots instead.
        AddGlobalObject(inst);
        // Instances live in pages of their own pool, which the leak check does not read: what
        // they point to is reachable all the same.
        __lsan_register_root_region(inst, sizeof(CInstance));
        s_instances.push_back(inst);
    }
    for (int i = 0; i < kScripts; ++i) s_codes[i] = new CCode(70000 + i, false);
    g_VMHooks.scriptCode = [](int i) -> CCode* { return i >= 0 && i < kScripts ? s_codes[i] : nullptr; };
    g_VMHooks.stringText = [](int i) -> const char* { return i >= 0 && i < 3 ? kStrings[i] : nullptr; };
}

struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t U8() { return n ? (--n, *p++) : 0; }
    uint32_t U32() { return U8() | U8() << 8 | U8() << 16 | uint32_t(U8()) << 24; }
};

// Whether the words hold a branch backwards, which alone could loop for ever.
bool BranchesBack(const std::vector<uint32_t>& words)
{
    for (size_t pos = 0; pos < words.size();) {
        const uint32_t w = words[pos];
        const int op = VM_Opcode(w);
        if (!VM_IsBreak(w) && op >= OP_B && op <= OP_BF && VM_BranchBytes(w) <= 0) return true;
        pos += size_t(VM_InstructionSize(w) / 4);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (SetUpOnce(), true);
    (void)ready;
    Bytes in{data, size};
    const uint8_t flags = in.U8();
    const int count = 1 + in.U8() % kScripts;
    for (int s = 0; s < count; ++s) {
        const size_t length = in.U8() % 64;
        std::vector<uint32_t> words;
        for (size_t i = 0; i < length && in.n; ++i) words.push_back(in.U32());
        if (BranchesBack(words)) {
            VM_FreeCodeBuffers();
            return 0;
        }
        auto* buffer = new VMBuffer(reinterpret_cast<const uint8_t*>(words.data()), int(words.size() * 4), true);
        buffer->m_args = flags >> 4 & 3;
        buffer->m_numLocals = 4;
        VM_SetCodeBuffer(s_codes[s]->m_index, buffer);
    }
    g_fSuppressErrors = (flags & 1) != 0;
    RValue args[2] = {MakeReal(1), MakeUndefined()};
    VXCreateString(&args[1], "an argument");
    RValue result = MakeUndefined();
    try {
        VM::Exec(s_codes[0], s_instances[0], s_instances[1], &result, nullptr, (flags >> 1) & 1 ? 2 : 0, args, 0,
                 nullptr);
    } catch (const VXKVLException&) {
    }
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    FREE_RValue(&result);
    FREE_RValue(&args[0]);
    FREE_RValue(&args[1]);
    VM_FreeCodeBuffers();
    NurseryReset();
    DoFullGC();
    return 0;
}
