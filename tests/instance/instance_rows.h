// Writing a built-in instance variable through its row's setter, as the variable interface does,
// for tests that must see what a script's write does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_variables.h"

inline void SetRow(CInstance* target, const char* name, double v)
{
    for (const SBuiltinVariableRow& r : g_InstanceVariableRows)
        if (std::strcmp(r.name, name) == 0) {
            RValue value = MakeReal(v);
            ASSERT_TRUE(r.setter(target, static_cast<int>(0x80000000u), &value)) << name;
            return;
        }
    FAIL() << "no row " << name;
}
