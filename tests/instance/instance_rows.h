// Writing a built-in instance variable through its row's setter, as the variable interface does,
// for tests that must see what a script's write does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runner/core/value.h"
#include "runner/core/variable_table.h"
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

// Each named row is written through its setter by compiled code too: a row marked plain would be
// written in place, past the setter and what it notes.
inline void ExpectWrittenThroughSetters(std::initializer_list<const char*> names)
{
    static std::vector<std::pair<std::string, uint8_t>> marks;
    marks.clear();
    InitLocalVariableFields([](const char* name, int, uint8_t kind) { marks.emplace_back(name, kind); });
    for (const char* name : names) {
        bool seen = false;
        for (const auto& m : marks)
            if (m.first == name) {
                seen = true;
                EXPECT_EQ(m.second, VARFIELD_SET_ROUTINE) << name;
            }
        EXPECT_TRUE(seen) << name;
    }
}
