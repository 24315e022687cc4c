// One value instruction run by hand on a small stack of typed entries, as the dispatch loop
// would run it: the entries are pushed and marked as the push instructions mark them, the
// handler runs, and the top entry is read back with its width and what it holds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/error.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/interp/vm_buffer.h"
#include "runner/interp/vm_exec.h"
#include "runner/interp/vm_handlers.h"

namespace vm_stack {

// An operand entry: a declared type and its contents.
struct Entry {
    int type;
    double d = 0;
    int64_t i = 0;
    const char* text = nullptr;  // strings; a null text with `hasHolder` is a holder without text
    bool hasHolder = true;
    RValue v = MakeUndefined();  // variables: a value the entry takes a reference to
};

inline Entry D(double d) { return {eVMT_Double, d}; }
inline Entry F(float f) { return {eVMT_Float, f}; }
inline Entry I(int32_t i) { return {eVMT_Int, 0, i}; }
inline Entry L(int64_t i) { return {eVMT_Long, 0, i}; }
inline Entry B(int32_t b) { return {eVMT_Bool, 0, b}; }
inline Entry S(const char* t) { return {eVMT_String, 0, 0, t}; }
inline Entry SNone() { return {eVMT_String, 0, 0, nullptr, false}; }
inline Entry U() { return {eVMT_Undefined}; }
inline Entry V(const RValue& v) { return {eVMT_Variable, 0, 0, nullptr, true, v}; }
inline Entry VR(double d) { return V(MakeReal(d)); }
inline Entry VI(int32_t i) { return V(MakeInt32(i)); }
inline Entry VL(int64_t i) { return V(MakeInt64(i)); }
inline Entry VB(bool b) { return V(MakeBool(b)); }

// Text of a holder-owning value as the stack shows it.
inline std::string Number(double d)
{
    // The shortest of 15 or 17 digits that reads back as the same double.
    char t[64];
    std::snprintf(t, sizeof t, "%.15g", d);
    if (std::strtod(t, nullptr) != d && !std::isnan(d)) std::snprintf(t, sizeof t, "%.17g", d);
    return t;
}

class Stack {
public:
    Stack()
    {
        e.stackBase = block + sizeof block;
        e.stackBlock = block;
        e.stackLength = int(sizeof block);
        e.tags = tags;
        e.exceptionStack = reinterpret_cast<VMExceptionStack*>(e.stackBase);
        e.codeSize = 4;
        sp = e.stackBase;
    }
    ~Stack()
    {
        VM_ReleaseStack(&e, sp, e.stackBase);
        for (const Kept& k : holders) k.s->dec();
        for (const KeptArray& k : arrays) Array_DecRef(k.a);
    }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    // Pushes an entry. Holders of strings and arrays get one more reference, held here, so
    // that their counts can be checked after the instruction.
    void Push(const Entry& x)
    {
        switch (x.type) {
        case eVMT_Double:
            sp = VM_PushRaw(&e, sp, x.d);
            break;
        case eVMT_Float:
            sp = VM_PushRaw(&e, sp, float(x.d));
            break;
        case eVMT_Int:
        case eVMT_Bool:
            sp = VM_PushRaw(&e, sp, int32_t(x.i));
            break;
        case eVMT_Long:
            sp = VM_PushRaw(&e, sp, x.i);
            break;
        case eVMT_String: {
            RefString* s = x.hasHolder ? new RefString(x.text) : nullptr;
            if (s) Keep(s, 0);
            sp -= 8;
            VM_Poke(sp, s);
            VM_Mark(&e, sp, 8, VMTAG_STRING);
            break;
        }
        case eVMT_Variable: {
            const bool text = KIND_RValue(&x.v) == VALUE_STRING && x.v.pRefString;
            const bool array = KIND_RValue(&x.v) == VALUE_ARRAY && x.v.pRefArray;
            const int before = text ? x.v.pRefString->count() : array ? Array_GetRef(x.v.pRefArray) : 0;
            RValue copy = MakeUndefined();
            COPY_RValue(&copy, &x.v);
            if (text) Keep(copy.pRefString, before);
            if (array) {
                Array_IncRef(copy.pRefArray);
                arrays.push_back({copy.pRefArray, before});
            }
            sp = VM_PushValue(&e, sp, copy);
            break;
        }
        default:
            break;
        }
    }

    // Runs the handler; "error: <text>" when it raised one (the stack must then be as it was).
    // A typed result reads as `hint` says: 'd' double, 'l' long, 'i' int, 'b' bool, 'f' float.
    std::string Run(char* (*handler)(uint32_t, char*, const uint8_t*, VMExec*), uint32_t word, char hint = 'd')
    {
        char* before = sp;
        try {
            sp = handler(word, sp, nullptr, &e);
        } catch (const VXKVLException& ex) {
            EXPECT_EQ(sp, before) << "an instruction that failed moved the stack";
            return std::string("error: ") + ex.what();
        }
        if (e.failed) return "failed";
        return Top(hint);
    }

    int Depth() const { return int(e.stackBase - sp); }

    // The whole stack read as one entry: its width tells its type together with its mark.
    std::string Top(char hint)
    {
        const int width = Depth();
        if (width == 0) return "width 0";
        const uint8_t tag = *VM_Tag(&e, sp);
        if (width == 16 && tag == VMTAG_VALUE) {
            RValue v = VM_Peek<RValue>(sp);
            switch (KIND_RValue(&v)) {
            case VALUE_REAL:
                return "v real " + Number(v.val);
            case VALUE_BOOL:
                return "v bool " + Number(v.val);
            case VALUE_INT32:
                return "v int32 " + std::to_string(v.v32);
            case VALUE_INT64:
                return "v int64 " + std::to_string(v.v64);
            case VALUE_STRING: {
                const char* t = VXStringText(&v);
                ResultCount(v.pRefString);
                return std::string("v string ") + (t ? t : "");
            }
            default:
                return "v kind " + std::to_string(KIND_RValue(&v));
            }
        }
        if (width == 8 && tag == VMTAG_STRING) {
            RefString* s = VM_Peek<RefString*>(sp);
            ResultCount(s);
            return std::string("s ") + (s && s->get() ? s->get() : "");
        }
        if (tag != VMTAG_RAW) return "mark " + std::to_string(tag) + " width " + std::to_string(width);
        if (width == 8 && hint == 'l') return "l " + std::to_string(VM_Peek<int64_t>(sp));
        if (width == 8) return "d " + Number(VM_Peek<double>(sp));
        if (width == 4 && hint == 'f') return "f " + Number(VM_Peek<float>(sp));
        if (width == 4) return std::string(1, hint == 'b' ? 'b' : 'i') + " " + std::to_string(VM_Peek<int32_t>(sp));
        return "width " + std::to_string(width);
    }

    // Every string and array the operands held has lost the operands' references...
    void ExpectOperandsReleased() { ExpectCounts(0); }
    // ... or still has them, the operands being on the stack (after an error).
    void ExpectOperandsHeld() { ExpectCounts(1); }
    // A result that is one of the operands' holders keeps it; a new one has a count of 1.
    int resultCount = 0;
    bool resultShared = false;

    VMExec e;
    char* sp;

private:
    // A holder with the count it had before its entry was pushed.
    struct Kept {
        RefString* s;
        int before;
    };
    struct KeptArray {
        RefDynamicArrayOfRValue* a;
        int before;
    };
    void Keep(RefString* s, int before)
    {
        s->inc();
        holders.push_back({s, before});
    }
    // A holder pushed n times has, besides what it had before its first push, the n references
    // kept here and, while the operands are held, n more.
    void ExpectCounts(int perOperand)
    {
        for (size_t i = 0; i < holders.size(); ++i) {
            int n = 0;
            bool first = true;
            for (size_t j = 0; j < holders.size(); ++j)
                if (holders[j].s == holders[i].s) {
                    first = first && j >= i;
                    ++n;
                }
            if (!first) continue;
            const char* t = holders[i].s->get();
            EXPECT_EQ(holders[i].s->count(), holders[i].before + n + perOperand * n)
                << "string \"" << (t ? t : "") << "\"";
        }
        for (size_t i = 0; i < arrays.size(); ++i) {
            int n = 0;
            bool first = true;
            for (size_t j = 0; j < arrays.size(); ++j)
                if (arrays[j].a == arrays[i].a) {
                    first = first && j >= i;
                    ++n;
                }
            if (!first) continue;
            EXPECT_EQ(Array_GetRef(arrays[i].a), arrays[i].before + n + perOperand * n) << "array";
        }
    }
    void ResultCount(RefString* s)
    {
        resultCount = s ? s->count() : 0;
        resultShared = false;
        for (const Kept& k : holders)
            if (k.s == s) resultShared = true;
    }

    alignas(16) char block[1024];
    uint8_t tags[256] = {};
    std::vector<Kept> holders;
    std::vector<KeptArray> arrays;
};

// The instruction word of a value instruction: opcode, the right (A) and left (B) types, and
// the variant bits.
inline uint32_t Word(int opcode, int typeA, int typeB, int variant = 0)
{
    return uint32_t(opcode) << 24 | uint32_t(typeB & 0xf) << 20 | uint32_t(typeA & 0xf) << 16 |
           uint32_t(variant & 0xf) << 8;
}

using Handler = char* (*)(uint32_t, char*, const uint8_t*, VMExec*);

// The handler of a value instruction's opcode.
inline Handler HandlerOf(int opcode)
{
    switch (opcode) {
    case 7:
        return DoConv;
    case 8:
        return DoMul;
    case 9:
        return DoDiv;
    case 10:
        return DoRem;
    case 11:
        return DoMod;
    case 12:
        return DoAdd;
    case 13:
        return DoSub;
    case 14:
        return DoAnd;
    case 15:
        return DoOr;
    case 16:
        return DoXor;
    case 17:
        return DoNeg;
    case 18:
        return DoNot;
    case 19:
        return DoShl;
    case 20:
        return DoShr;
    default:
        return DoSet;
    }
}

}  // namespace vm_stack
