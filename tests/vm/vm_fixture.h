// Running assembled bytecode in a small world: the built-in variable table, a global object,
// a room with instances of a parent object and its child, and scripts by index.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/builtins/interp_variables.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/error.h"
#include "runner/core/object_container.h"
#include "runner/core/strings.h"
#include "runner/instance/instance.h"
#include "runner/interp/vm_buffer.h"
#include "runner/interp/vm_exec.h"
#include "tests/builtins/variables_fixture.h"
#include "tools/gamedata/bytecode_asm.h"

// A test turns assembly text into an owned code entry with Code, may bind it to a script index
// with Script, and executes it with Run or Num. The VM reaches the script and string tables
// through hooks that read static pointers to the current fixture's vectors, so only one fixture
// can be active at a time.
class VMTest : public VariablesTest {
protected:
    // The ids are consecutive because Asm finds one by adding the letter's offset to kA: "c"
    // becomes kA + 2.
    static constexpr int kA = VARIABLE_ID_BASE, kB = VARIABLE_ID_BASE + 1, kC = VARIABLE_ID_BASE + 2;

    void SetUp() override
    {
        VariablesTest::SetUp();
        g_pGlobal = NewStruct(16);
        Code_Variable_Init(3, 3);
        Code_Variable_Load_Entry("a", kA);
        Code_Variable_Load_Entry("b", kB);
        Code_Variable_Load_Entry("c", kC);
        Variable_Global_Init();
        Instance_InstallHooks();
        VM_InstallHooks();
        s_scripts = &scripts;
        // The lambda captures nothing and looks the vector up at call time, so scripts bound after
        // SetUp are found as well. A negative or too large index gives null.
        g_VMHooks.scriptCode = [](int i) -> CCode* {
            return i >= 0 && size_t(i) < s_scripts->size() ? (*s_scripts)[size_t(i)] : nullptr;
        };
        s_strings = &strings;
        // The text returned belongs to an element of `strings`; adding strings while a pointer is
        // still in use may move or free it.
        g_VMHooks.stringText = [](int i) -> const char* {
            return i >= 0 && size_t(i) < s_strings->size() ? (*s_strings)[size_t(i)].c_str() : nullptr;
        };
        parent = Spawn(0);
        child = Spawn(1);
    }

    void TearDown() override
    {
        // The buffers were registered under the indices of the code entries, and both are dropped
        // here, so that the next test can start again from index 1000.
        VM_FreeCodeBuffers();
        for (CCode* c : owned) {
            // Static structs belong to the collector, which these tests do not run.
            if (c->m_pStatic) {
                RemoveGlobalObject(c->m_pStatic);
                VXObjectBase::Free(c->m_pStatic, false);
            }
            delete c;
        }
        owned.clear();
        // The hooks read vectors that die with this fixture, so they must not stay installed after
        // the test.
        g_VMHooks = SVMHooks{};
        g_pCurrentExec = nullptr;
        Variable_Global_Free();
        Code_Variable_Init(0, 0);
        VariablesTest::TearDown();
    }

    static std::vector<uint32_t> Asm(const std::string& text)
    {
        std::vector<uint32_t> words;
        std::string error;
        // Only the three registered names resolve. A failed assembly is reported as a test
        // failure, but the test goes on with whatever words were produced.
        EXPECT_TRUE(gamedata::AssembleBytecode(text, words, error, [](const std::string& n, int* id) {
            if (n == "a" || n == "b" || n == "c") {
                *id = kA + (n[0] - 'a');
                return true;
            }
            return false;
        })) << error;
        return words;
    }

    // A code entry over the program, as the loader makes one from the CODE chunk.
    CCode* Code(const std::string& text, int args = 0, int locals = 8)
    {
        const std::vector<uint32_t> words = Asm(text);
        // The index ties the code entry to its buffer, so both must get the same one. It is taken
        // before the entry is added: the first code is 1000, the second 1001.
        const int index = int(owned.size()) + 1000;
        CCode* code = new CCode(index, false);
        code->m_name = "test_code";
        owned.push_back(code);
        auto* buffer = new VMBuffer(reinterpret_cast<const uint8_t*>(words.data()), int(words.size() * 4), true);
        buffer->m_args = args;
        buffer->m_numLocals = locals;
        VM_SetCodeBuffer(index, buffer);
        return code;
    }

    // Script index i runs that code.
    void Script(int i, CCode* code)
    {
        // Gaps are filled with null: binding index 3 in an empty table makes four slots, of which
        // 0 to 2 read as no code.
        if (scripts.size() <= size_t(i)) scripts.resize(size_t(i) + 1, nullptr);
        scripts[size_t(i)] = code;
    }

    // Runs the code on self; the result, or the error's text as "error: ...".
    RValue Run(CCode* code, CInstance* self, CInstance* other = nullptr, std::vector<RValue> args = {})
    {
        // The result starts as undefined so that it is valid to free even if the code throws
        // before setting it. The message of an error goes to lastError, which is empty after a run
        // that threw nothing.
        RValue result = MakeUndefined();
        lastError.clear();
        try {
            VM::Exec(code, AsObject(self), AsObject(other ? other : self), &result, nullptr, int(args.size()),
                     args.data(), 0, nullptr);
        } catch (const VXKVLException& e) {
            lastError = e.what();
        }
        // The catch falls through to here, so the arguments are released after an error too.
        for (RValue& a : args) FREE_RValue(&a);
        return result;
    }

    // Runs on `parent` when no instance is given. Results other than a real or an int64, including
    // the undefined left by an error, read as -12345.
    double Num(CCode* code, CInstance* self = nullptr)
    {
        RValue r = Run(code, self ? self : parent);
        double d = KIND_RValue(&r) == VALUE_REAL ? r.val : KIND_RValue(&r) == VALUE_INT64 ? double(r.v64) : -12345;
        FREE_RValue(&r);
        return d;
    }

    // A value for which there is no text reads as an empty string; the value itself is not freed.
    std::string Text(const RValue& v)
    {
        const char* t = VXStringText(&v);
        return t ? t : "";
    }

    // Gives -1 both when the read fails and when the value is not a real, so a test should not
    // store -1 and expect to tell them apart.
    double Get(VXObjectBase* obj, int id)
    {
        RValue r = MakeUnset();
        const bool ok = Variable_GetValue_Direct(obj, id, NO_INDEX, &r, false, false);
        const double d = ok && KIND_RValue(&r) == VALUE_REAL ? r.val : -1;
        FREE_RValue(&r);
        return d;
    }

    void Set(VXObjectBase* obj, int id, double d)
    {
        RValue v = MakeReal(d);
        Variable_SetValue_Direct(obj, id, NO_INDEX, &v);
    }

    // Static because the hook lambdas have no access to the fixture object; SetUp points them at
    // the members below.
    inline static std::vector<CCode*>* s_scripts = nullptr;
    inline static std::vector<std::string>* s_strings = nullptr;
    std::vector<CCode*> owned;
    std::vector<CCode*> scripts;
    std::vector<std::string> strings;
    std::string lastError;
    CInstance* parent = nullptr;
    CInstance* child = nullptr;
};
