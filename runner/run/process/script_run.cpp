// Preparing the scripts (binding each to its compiled function, running the game-start list)
// and running a script by id.
#include <vector>

#include "runner/core/array.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/game_file/scripts.h"
#include "runner/vm/vm_arguments.h"

void Script_RunOnGlobal(SKVLFunction* f)
{
    auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
    if (KVL_IsEvent(*f)) {
        reinterpret_cast<PFUNC_KVLEvent>(f->pFunc)(global, global);
        return;
    }
    RValue result = MakeUndefined();
    reinterpret_cast<PFUNC_KVLScript>(f->pFunc)(global, global, result, 0, nullptr);
    FREE_RValue(&result);
}

namespace {

// The interpreter's argument globals point into the caller's frame while a script runs; they
// are put back however the script leaves, an error included.
class ArgumentsScope {
public:
    ArgumentsScope(RValue* args, int count) : m_args(Argument), m_count(g_ArgumentCount)
    {
        Argument = args;
        g_ArgumentCount = count;
    }
    ~ArgumentsScope()
    {
        Argument = m_args;
        g_ArgumentCount = m_count;
    }
    ArgumentsScope(const ArgumentsScope&) = delete;
    ArgumentsScope& operator=(const ArgumentsScope&) = delete;

private:
    RValue* m_args;
    int m_count;
};

}  // namespace

bool Script_Prepare()
{
    for (int i = 0; i < Script_Main_number; ++i) {
        CScript* s = Script_Main_items[size_t(i)];
        if (!s) continue;
        const char* why = nullptr;
        if (!Script_CompiledEntry(s->m_codeIndex, &why))
            return GameData_Fail("COMPILATION ERROR in Script: %s\n%s", Script_Main_names[size_t(i)].c_str(), why);
        s->Compile();
    }

    Debug_WaitForDebugger();
    g_ppGlobalScripts.clear();
    for (int i = 0; i < g_GLOBCount; ++i) {
        int32_t code = GameData_I32(g_pGLOB + 4 * size_t(i));
        const char* why = nullptr;
        SKVLFunction* f = Script_CompiledEntry(code, &why);
        if (!f) return GameData_Fail("game-start code %d cannot run: %s", code, why);
        g_ppGlobalScripts.push_back(f);
    }
    // A game end requested by one game-start script stops the ones after it.
    for (SKVLFunction* f : g_ppGlobalScripts) {
        if (New_Room == ROOM_END_GAME) break;
        if (f->pFunc) Script_RunOnGlobal(f);
    }
    // In script-object mode a script's body is code that runs once, at start, to define what
    // it declares; a script kept as a plain script is only run when called.
    if (g_fIsJSProject)
        for (int i = 0; i < Script_Main_number; ++i) {
            CScript* s = Script_Main_items[size_t(i)];
            if (!s || !s->m_pFunction || !s->m_pFunction->pFunc) continue;
            if (s->m_pCode && s->m_pCode->m_isScript) continue;
            Script_RunOnGlobal(s->m_pFunction);
        }
    return true;
}

bool Script_Perform(int id, CInstance* self, CInstance* other, int argc, RValue* result, RValue* args)
{
    if (id >= 100000) id -= 100000;
    CScript* s = Script_Data(id);
    if (!result || !s || !s->m_pFunction || !s->m_pFunction->pFunc || KVL_IsEvent(*s->m_pFunction)) return false;
    if (argc < 0) argc = 0;

    ArgumentsScope scope(args, argc);
    std::vector<RValue*> pointers(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) pointers[size_t(i)] = &args[i];
    reinterpret_cast<PFUNC_KVLScript>(s->m_pFunction->pFunc)(self, other, *result, argc, pointers.data());
    return true;
}
