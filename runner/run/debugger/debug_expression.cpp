// Binding the debugger's compiled expressions to this game and running them.
#include "runner/run/debugger/debug_expression.h"

#include <cstring>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/interp/vm_buffer.h"
#include "runner/interp/vm_exec.h"

namespace {

// Takes the place of a marked instruction's word; the operand after it stays as sent and numbers a
// string in g_ppDebugPatchStrings.
constexpr uint32_t kDebugStringPush = 0xC0070000u;

// Stands in for self and other when no frame supplies them; made once and kept until
// Debug_FreeDummyInstance.
CInstance* s_dummy = nullptr;

// Words are copied bytewise because a byte vector promises no alignment for a 32-bit access.
void Put32(std::vector<uint8_t>& code, size_t at, uint32_t v) { std::memcpy(code.data() + at, &v, 4); }
uint32_t Get32(const std::vector<uint8_t>& code, size_t at) { return VM_Load32(code.data() + at); }

// Marks the byte offsets where an instruction of the code starts; false when one runs past the end.
bool InstructionStarts(const std::vector<uint8_t>& code, std::vector<bool>& starts)
{
    starts.assign(code.size() + 1, false);
    if (code.size() % 4) return false;
    size_t pos = 0;
    while (pos < code.size()) {
        starts[pos] = true;
        const size_t n = size_t(VM_InstructionSize(Get32(code, pos)));
        // Compared with what is left, not added to pos first, so an instruction cut off by the end
        // of the code is caught before anything steps past it.
        if (n > code.size() - pos) return false;
        pos += n;
    }
    return true;
}

// The instruction at offset carries a 4-byte operand at offset + 4, inside the code.
bool OperandSite(const std::vector<uint8_t>& code, const std::vector<bool>& starts, uint32_t offset)
{
    // The size test comes first because it also keeps starts[offset] in range. It is done in 64
    // bits, as an offset near 0xFFFFFFFF plus 8 would wrap to a small number and pass.
    return uint64_t(offset) + 8 <= code.size() && starts[offset] && VM_HasOperand(Get32(code, offset));
}

// A string mark: the instruction at offset - 4 becomes the debug-string push, whose operand (the
// constant's number) is the word at offset; the instruction must be one of the same length.
bool MarkSite(const std::vector<uint8_t>& code, const std::vector<bool>& starts, uint32_t offset)
{
    // The offset names the operand, so the instruction is 4 bytes before it; offset >= 4 keeps
    // that subtraction from wrapping.
    return offset >= 4 && uint64_t(offset) + 4 <= code.size() && starts[offset - 4] &&
           VM_InstructionSize(Get32(code, offset - 4)) == VM_InstructionSize(kDebugStringPush);
}

bool Refuse(DbgExpression& out, const char* why, uint32_t offset)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s at offset %u", why, offset);
    out.error = text;
    return false;
}

}  // namespace

// Reads in the order of the request: source text, code, variable places, function places, strings,
// string marks. Places are only collected on the way, and the code is changed at the very end, so
// a refused expression keeps its code as it came.
bool Debug_ReadExpression(DbgReader& request, DbgExpression& out)
{
    out = DbgExpression{};
    out.source = request.String();
    const uint32_t n = request.U32();
    const uint8_t* bytes = request.Take(n);
    if (!bytes) {
        out.error = "the request ends inside the code";
        return false;
    }
    out.code.assign(bytes, bytes + n);
    std::vector<bool> starts;
    if (!InstructionStarts(out.code, starts)) {
        out.error = "the code is not whole instructions";
        return false;
    }
    // Patches are checked against the code as it came, then made.
    struct Patch {
        // The new word is the old one masked with keepMask, or'ed with value; a mask of 0 replaces
        // the word entirely.
        uint32_t at, value, keepMask;
    };
    // Holding the patches back matters because a string mark rewrites an instruction word, which a
    // later check of the same code would then read.
    std::vector<Patch> patches;
    const uint32_t varGroups = request.Count(8);
    for (uint32_t g = 0; g < varGroups && !request.Ended(); ++g) {
        const std::string name = request.String();
        const uint32_t sites = request.Count(8);
        for (uint32_t s = 0; s < sites && !request.Ended(); ++s) {
            const int kind = int(request.U32());
            const uint32_t offset = request.U32();
            if (request.Ended()) break;
            if (!OperandSite(out.code, starts, offset))
                return Refuse(out, "a variable reference is not an operand", offset);
            const int id = New_Code_Variable_Find(name.c_str(), kind);
            // The id goes into the low 27 bits and the operand's top 5 stay: 0xA0000000 with id
            // 100005 (0x186A5) becomes 0xA00186A5.
            patches.push_back(Patch{offset + 4, uint32_t(id) & 0x07FFFFFFu, 0xF8000000u});
        }
    }
    const uint32_t funcGroups = request.Count(8);
    for (uint32_t g = 0; g < funcGroups && !request.Ended(); ++g) {
        const std::string name = request.String();
        const uint32_t sites = request.Count(4);
        int index = -1;
        Code_Function_Find(name.c_str(), &index);
        for (uint32_t s = 0; s < sites && !request.Ended(); ++s) {
            const uint32_t offset = request.U32();
            if (request.Ended()) break;
            if (!OperandSite(out.code, starts, offset))
                return Refuse(out, "a function reference is not an operand", offset);
            patches.push_back(Patch{offset + 4, uint32_t(index), 0});
        }
    }
    const uint32_t strings = request.Count(4);
    for (uint32_t i = 0; i < strings && !request.Ended(); ++i) out.strings.push_back(request.String());
    const uint32_t marks = request.Count(4);
    for (uint32_t i = 0; i < marks && !request.Ended(); ++i) {
        const uint32_t offset = request.U32();
        if (request.Ended()) break;
        if (!MarkSite(out.code, starts, offset)) return Refuse(out, "a string mark is not an instruction", offset);
        patches.push_back(Patch{offset - 4, kDebugStringPush, 0});
    }
    // The loops above just stop when the request runs out; this one test turns that into a refusal
    // before any patch is written.
    if (request.Ended()) {
        out.error = "the request ends inside the expression";
        return false;
    }
    for (const Patch& p : patches) Put32(out.code, p.at, (Get32(out.code, p.at) & p.keepMask) | p.value);
    return true;
}

// Binds into a throwaway copy, so the caller's bytes stay unbound and are read again when the
// condition runs.
bool Debug_ExpressionBinds(const uint8_t* bytes, uint32_t length)
{
    DbgReader r(bytes, length);
    DbgExpression x;
    return Debug_ReadExpression(r, x);
}

// Runs with the game's error reporting, debug strings and step mode swapped for its own, and puts
// them back afterwards. Whatever is added to the swapped state has to be restored on the failing
// path too.
bool ExecuteDebugScript(DbgExpression& expression, RValue* result)
{
    if (!s_dummy) s_dummy = CInstance::Alloc(0.0f, 0.0f, 0, g_DummyObjectIndex, false);
    *result = MakeUnset();
    const bool savedSuppress = g_fSuppressErrors, savedDisplay = option_displayerrors;
    g_fSuppressErrors = true;
    option_displayerrors = false;
    Code_Error_Occured = false;
    VMExec* frame = g_pCurrentExec;
    // Self and other fall back separately, so a frame with a self but no other still evaluates on
    // its own self.
    CInstance* self = frame && frame->self ? frame->self : s_dummy;
    CInstance* other = frame && frame->other ? frame->other : s_dummy;
    VXObjectBase* locals = frame ? frame->locals : nullptr;

    // These pointers lead into expression.strings, so that list must stay unchanged until the run
    // is over.
    std::vector<const char*> texts;
    for (const std::string& s : expression.strings) texts.push_back(s.c_str());
    const char* const* savedStrings = g_ppDebugPatchStrings;
    const int savedCount = g_nDebugPatchStrings;
    g_ppDebugPatchStrings = texts.data();
    g_nDebugPatchStrings = int(texts.size());
    const int savedStep = g_DebugStepType;
    g_DebugStepType = -1;
    // An expression without code counts as failed and gets the same text as one that raised an
    // error.
    bool failed = expression.code.empty();
    if (!failed) {
        VMBuffer buffer(expression.code.data(), int(expression.code.size()), false);
        buffer.m_name = "watch";
        try {
            VM::ExecBuffer(nullptr, &buffer, self, other, result, locals, 0, nullptr, 0, nullptr);
        } catch (const VXKVLException&) {
            failed = true;
        }
        // Put back after an exception as well, so the game goes on in the frame it was stopped in.
        g_pCurrentExec = frame;
    }
    g_DebugStepType = savedStep;
    g_ppDebugPatchStrings = savedStrings;
    g_nDebugPatchStrings = savedCount;
    // An error may be raised as an exception or only leave the flag set; either way a partial
    // result is released before the text replaces it.
    if (failed || Code_Error_Occured) {
        FREE_RValue(result);
        VXCreateString(result, "Unable to evaluate");
        failed = true;
    }
    g_fSuppressErrors = savedSuppress;
    option_displayerrors = savedDisplay;
    return !failed;
}

// A breakpoint without a condition stops every time, and so does one whose condition cannot be
// read or run: doubt is settled in favour of stopping.
bool Debug_ExecuteBreakCondition(const uint8_t* bytes, int length)
{
    if (!bytes || length <= 0) return true;
    DbgReader r(bytes, size_t(length));
    DbgExpression x;
    // A condition that no longer binds stops the game, as an error in it would.
    if (!Debug_ReadExpression(r, x)) return true;
    x.source.clear();
    RValue result = MakeUnset();
    const bool ok = ExecuteDebugScript(x, &result);
    // The number is copied out before the result is released.
    double payload = 0;
    std::memcpy(&payload, &result, 8);
    FREE_RValue(&result);
    if (!ok) {
        // The error belonged to the condition; left set, the flag would look like an error of the
        // game.
        Code_Error_Occured = false;
        return true;
    }
    // A condition giving 1.0 stops the game; 0.0 and exactly 0.5 let it run on.
    return payload > 0.5;
}

void Debug_FreeDummyInstance()
{
    if (!s_dummy) return;
    // With garbage collection on, the instance is only taken off its lists, not deleted here.
    if (g_fGarbageCollection) s_dummy->DisconnectFromLists();
    else delete s_dummy;
    s_dummy = nullptr;
}
