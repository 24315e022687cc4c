// Small helpers for the buffer tests: a collector world (script errors are collected objects)
// that frees every buffer afterwards, byte views and console capture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/error.h"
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
