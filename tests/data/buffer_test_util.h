// Small helpers for the buffer tests: a collector world (script errors are collected objects)
// that frees every buffer afterwards, byte views and console capture.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_handles.h"
#include "tests/core/gc_fixture.h"
#include "tests/data/ds_test_util.h"

class BufferTest : public DsTest {
protected:
    void TearDown() override
    {
        FreeAllBuffers();
        g_pConsoleSink = nullptr;
        DsTest::TearDown();
    }

    // A built-in by name through the function table, as scripts reach it.
    static Val Call(const char* name, std::initializer_list<Val> argList)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<RValue> args;
        for (const Val& a : argList) args.push_back(a.v);
        Val result;
        g_pFunction = &the_functions[id];
        the_functions[id].f_routine(result.v, nullptr, nullptr, (int)args.size(), args.data());
        return result;
    }
    static double Num(const char* name, std::initializer_list<Val> args)
    {
        Val r = Call(name, args);
        return REAL_RValue_Ex(&r.v);
    }

    static std::unique_ptr<IBuffer> Make(int size, int format, int alignment)
    {
        if (format == eBuffer_Format_Fast) return std::make_unique<Buffer_Fast>(size, format, alignment);
        return std::make_unique<Buffer_Standard>(size, format, alignment);
    }

    static std::vector<uint8_t> Bytes(const IBuffer& b, int from = 0, int n = -1)
    {
        if (n < 0) n = b.size - from;
        return std::vector<uint8_t>(b.data + from, b.data + from + n);
    }

    // The error text a call raises, or "" when it raised none.
    template <typename F>
    static std::string ErrorFrom(F&& f)
    {
        try {
            f();
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }

    // Console lines printed from now until the fixture ends.
    static std::string& Console()
    {
        static std::string text;
        return text;
    }
    static void CaptureConsole()
    {
        Console().clear();
        g_pConsoleSink = [](const char* text, bool) { Console() += text; };
    }
};
