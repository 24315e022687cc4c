// Small helpers for the data-structure tests: owned values and quick makers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runner/core/checksum.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/compare.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_values.h"
#include "tests/core/gc_fixture.h"

// A value that releases itself.
struct Val {
    RValue v;
    Val() : v(MakeUndefined()) {}
    explicit Val(const RValue& src) : v(MakeUndefined()) { COPY_RValue(&v, &src); }
    Val(const Val& o) : v(MakeUndefined()) { COPY_RValue(&v, &o.v); }
    Val& operator=(const Val& o)
    {
        if (this != &o) {
            FREE_RValue(&v);
            COPY_RValue(&v, &o.v);
        }
        return *this;
    }
    ~Val() { FREE_RValue(&v); }
    const RValue* get() const { return &v; }
};

inline Val Str(const char* text)
{
    Val out;
    out.v = DS_MakeString(text);
    return out;
}
inline Val Real(double d) { return Val(MakeReal(d)); }
inline Val I32(int32_t i) { return Val(MakeInt32(i)); }
inline Val I64(int64_t i) { return Val(MakeInt64(i)); }
inline Val Bool(bool b) { return Val(MakeBool(b)); }
inline Val Undef() { return Val(MakeUndefined()); }

inline std::string TextOf(const RValue* v)
{
    const char* t = VXStringText(v);
    return t ? t : "";
}

// A collector world (script errors and arrays are collected objects), with the structure
// tables and the tolerance reset between tests.
class DsTest : public GCWorld {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        InitFastCRC();
        g_fSuppressErrors = false;
        theprec = 1e-08;
    }
    void TearDown() override
    {
        FreeAllDataStructures();
        g_fSuppressErrors = false;
        theprec = 1e-08;
        GCWorld::TearDown();
    }
};
