// The compiled code of the values test game: the global variables saved into a buffer, changed,
// and loaded back a step later (after the collector has run), a damaged block refused, the
// interpreter's targets and scope chain with a globalvar declaration, and a variable list and a
// value dumped to the debug console. Each finding is one trace line.
#include <string>

#include "runner/builtins/interp_variables.h"
#include "runner/builtins/variable_access.h"
#include "runner/builtins/variable_list.h"
#include "runner/core/array.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/object_base.h"
#include "runner/core/serialise.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_handles.h"
#include "runner/instance/instance.h"
#include "runner/script/js_setup.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

extern SKVLVar* const g_Vars[];

using test_game::Arg;
using test_game::Num;
using test_game::Trace;

namespace {

// Passed where a variable is meant as a whole; a real index such as 0 or 1 picks one array entry.
constexpr int NO_INDEX = ARRAY_INDEX_NO_INDEX;

int g_steps = 0;
// The buffer handle outlives the step that fills it: FirstStep writes the block, SecondStep reads
// and deletes it.
double g_saved = -1;

// Takes a var:: constant, which is a position in g_Vars, and gives the id that the variable calls
// want. The two numbers are not interchangeable.
int Var(int v) { return g_Vars[v]->id; }

// Takes over the caller's reference: v is freed here once it is stored, so pass a fresh value and
// do not free it again.
void SetGlobal(int id, int index, RValue v)
{
    Variable_Global_SetVar(id, index, &v);
    FREE_RValue(&v);
}

RValue TextValue(const char* t)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, t);
    return v;
}

// The global as text: a number, a text, or its kind.
std::string Global(int id, int index = NO_INDEX)
{
    // Starting from unset means a read that stores nothing is reported as "unset" and not as a
    // stray value.
    RValue r = MakeUnset();
    Variable_Global_GetVar(id, index, &r, false, false);
    std::string s;
    switch (KIND_RValue(&r)) {
    case VALUE_REAL:
        // The fraction is cut off, so 7.9 would show as 7; the test keeps to whole numbers.
        s = std::to_string(int(r.val));
        break;
    case VALUE_STRING:
        s = VXStringText(&r);
        break;
    case VALUE_OBJECT:
        s = r.pObj && r.pObj->m_objectKind == OBJKIND_SCRIPTREF ? "method" : "object";
        break;
    case VALUE_UNSET:
        s = "unset";
        break;
    default:
        s = "kind " + std::to_string(KIND_RValue(&r));
        break;
    }
    // The text was copied into s above, so it survives the release of r.
    FREE_RValue(&r);
    return s;
}

// Like Global, but the lookup goes through the scope chain from g_pScopeHead, so an inner scope's
// value can be seen here while Global gives another.
std::string ScopeRead(int id)
{
    RValue r = MakeUnset();
    Variable_Scope_GetVar(id, NO_INDEX, &r);
    std::string s = KIND_RValue(&r) == VALUE_REAL ? std::to_string(int(r.val))
                    : KIND_RValue(&r) == VALUE_OBJECT && r.pObj->m_objectKind == OBJKIND_SCRIPTREF ? "method"
                    : KIND_RValue(&r) == VALUE_UNSET                                               ? "unset"
                                                                                                   : "other";
    FREE_RValue(&r);
    return s;
}

// Gives the text of a VXKVLException thrown by f, or "none" if f returns. What f returns is
// dropped, and other exception types pass through.
template <class F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "none";
}

void Targets(CInstance* self)
{
    RValue eleven = MakeReal(11);
    // Written through the object index, then read back through "all" and through 100002, the
    // instance that is not running this code.
    Variable_SetValue(obj::obj_keeper, Var(var::hp), NO_INDEX, &eleven);
    RValue first = MakeUnset(), second = MakeUnset();
    Variable_GetValue(TARGET_ALL, Var(var::hp), NO_INDEX, &first, false, false);
    Variable_GetValue(100002, Var(var::hp), NO_INDEX, &second, false, false);
    Trace(self, "targets: all reads %g, 100002 reads %g, missing id: %s", first.val, second.val,
          ErrorOf([&] { Variable_SetValue(100077, Var(var::hp), NO_INDEX, &eleven); }).c_str());
}

void Scopes(CInstance* self)
{
    // One scope inside the global object, kept alive by a global while it is linked.
    VXObjectBase* inner = VXObjectBase::Alloc(4, VALUE_UNSET, OBJKIND_STRUCT, false);
    // The value is built by hand around the new struct; storing it in the global hp is what keeps
    // the struct alive.
    RValue held = MakeUndefined();
    held.pObj = inner;
    held.kind = VALUE_OBJECT;
    Variable_Global_SetVar(Var(var::hp), NO_INDEX, &held);
    // The old head must be kept in the link before it is replaced, or the chain could not be
    // restored at the end.
    inner->m_poolPrev = g_pScopeHead;
    g_pScopeHead = inner;

    std::string before = ScopeRead(Var(var::show_debug_message));
    RValue forty = MakeReal(40), five = MakeReal(5);
    Variable_Scope_SetVar(Var(var::score), NO_INDEX, &forty);  // set outside: the global takes it
    Variable_Scope_SetVar(Var(var::show_debug_message), NO_INDEX, &five);  // unset everywhere: the inner scope
    // Reads the struct itself, not the chain, to tell where the 5 landed; a null result is traced
    // as "nothing".
    RValue* own = inner->InternalReadVXVar(Var(var::show_debug_message));
    Trace(self, "scope: %s before, score global %s, inner holds %s, global %s", before.c_str(),
          Global(Var(var::score)).c_str(), own ? std::to_string(int(own->val)).c_str() : "nothing",
          Global(Var(var::show_debug_message)).c_str());
    // Deleted in a statement of its own, so the read in the trace surely comes after it and shows
    // what the name means without the inner value.
    bool deleted = Variable_Scope_DeleteVar(Var(var::show_debug_message), NO_INDEX);
    Trace(self, "scope delete %d, reads %s again", deleted ? 1 : 0, ScopeRead(Var(var::show_debug_message)).c_str());

    // Unlink first, then overwrite hp. The other way round, the global would let go of the struct
    // while it was still the head of the chain.
    g_pScopeHead = inner->m_poolPrev;
    inner->m_poolPrev = nullptr;
    SetGlobal(Var(var::hp), NO_INDEX, MakeReal(0));
}

// Everything after the serialise call changes globals on purpose. Score, for example, is saved as
// 3 and becomes 40 in Scopes, so a 3 in the next step can only come from the block.
void FirstStep(CInstance* self)
{
    Variable_Global_Declare(Var(var::score));
    SetGlobal(Var(var::hp), NO_INDEX, MakeReal(7));
    SetGlobal(Var(var::score), NO_INDEX, MakeReal(3));
    SetGlobal(Var(var::names_), 0, TextValue("Ann"));
    SetGlobal(Var(var::names_), 1, TextValue("Bo"));
    g_saved = Num(self, fn::buffer_create, {16, 1, 1});
    IBuffer* b = GetIBuffer(int(g_saved));
    if (!b) return;
    Variable_Global_Serialise(b);
    // The buffer is new, so its position is the number of bytes just written.
    Trace(self, "saved %d bytes, score declared %d", b->position, Variable_Global_Declared(Var(var::score)) ? 1 : 0);

    SetGlobal(Var(var::hp), NO_INDEX, MakeReal(0));
    // Without an index the number replaces the whole array, both names included.
    SetGlobal(Var(var::names_), NO_INDEX, MakeReal(5));
    // Called between the changes and the trace, so the trace shows what it leaves of the values
    // and of the declared flag.
    Variable_Global_Init();
    Trace(self, "changed: hp %s, names %s, score declared %d", Global(Var(var::hp)).c_str(),
          Global(Var(var::names_)).c_str(), Variable_Global_Declared(Var(var::score)) ? 1 : 0);
    Targets(self);
    Scopes(self);
}

void SecondStep(CInstance* self)
{
    // Writing left the position at the end of the block; loading has to start at its beginning.
    test_game::Do(self, fn::buffer_seek, {g_saved, 0, 0});
    bool loaded = Variable_Global_DeSerialise(GetIBuffer(int(g_saved)));
    Trace(self, "loaded %d: hp %s, score %s, names %s %s, score declared %d, hp declared %d", loaded ? 1 : 0,
          Global(Var(var::hp)).c_str(), Global(Var(var::score)).c_str(), Global(Var(var::names_), 0).c_str(),
          Global(Var(var::names_), 1).c_str(), Variable_Global_Declared(Var(var::score)) ? 1 : 0,
          Variable_Global_Declared(Var(var::hp)) ? 1 : 0);
    test_game::Do(self, fn::buffer_delete, {g_saved});

    // A block with the right global count and a flag count far past its end.
    double damaged = Num(self, fn::buffer_create, {16, 1, 1});
    IBuffer* b = GetIBuffer(int(damaged));
    b->scratch = MakeReal(4);
    b->Write(eBuffer_S32, &b->scratch);
    // Four values to match the count of 4 written above; change both together if the game's
    // globals change. The 99 is a marker: hp was just loaded as 7, so a 99 in the trace would mean
    // the damaged block got through.
    for (int i = 0; i < 4; ++i) {
        RValue v = MakeReal(99);
        RValue_Serialise(&v, b);
    }
    // Nothing is written after this count, so none of the million flags it promises is there.
    b->scratch = MakeReal(1000000);
    b->Write(eBuffer_S32, &b->scratch);
    b->Seek(eBuffer_Seek_Start, 0);
    // Only a thrown error is recorded; a plain false from the load would show as "none".
    std::string error = ErrorOf([&] { Variable_Global_DeSerialise(b); });
    Trace(self, "damaged: %s; hp %s, score declared %d", error.c_str(), Global(Var(var::hp)).c_str(),
          Variable_Global_Declared(Var(var::score)) ? 1 : 0);
    test_game::Do(self, fn::buffer_delete, {damaged});

    // This list stands apart from the globals: its score is set here and does not touch the global
    // one.
    CVariableList list;
    RValue three = MakeReal(3);
    list.SetVar(Var(var::score), NO_INDEX, &three);
    list.Dump(dbg_csol);
    RValue names = MakeUnset();
    Variable_Global_GetVar(Var(var::names_), NO_INDEX, &names, false, false);
    dbg_csol->Output("names = ");
    OutputValue(dbg_csol, &names);
    dbg_csol->Output("\n");
    FREE_RValue(&names);
    test_game::GameEnd(self);
}

}  // namespace

void kvl_Object_obj_keeper_Step_0(CInstance* self, CInstance*)
{
    // Both instances run this; the first does the work.
    if (self->i_id != 100001) return;
    // Counted after the id check, so it goes up once a step. If both instances counted, SecondStep
    // would run in the same step as FirstStep, with no collector run between save and load.
    ++g_steps;
    if (g_steps == 1) FirstStep(self);
    else SecondStep(self);
}
