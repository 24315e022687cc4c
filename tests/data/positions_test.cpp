// labels: ds
// The data structures read and written by position, through their built-ins as scripts reach
// them: each takes its last position (size - 1), refuses the position equal to its size and the
// one before 0, and leaves the structure as it was when it refuses.
#include <string>
#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/value_bytes.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_builtins.h"
#include "tests/data/ds_call.h"

namespace {

class Positions : public DsTest {
protected:
    void SetUp() override
    {
        DsTest::SetUp();
        DsRegisterOnce();
        static bool buffers = false;
        if (!buffers) InitBufferFunctions();
        buffers = true;
    }
};

// A list holding 10, 20, 30.
Val ThreeEntries()
{
    Val list = DsCall("ds_list_create", {});
    DsCall("ds_list_add", {list, Real(10), Real(20), Real(30)});
    return list;
}

std::vector<double> Entries(const Val& list)
{
    std::vector<double> out;
    for (int i = 0, n = int(DsNum("ds_list_size", {list})); i < n; ++i)
        out.push_back(DsNum("ds_list_find_value", {list, Real(i)}));
    return out;
}

bool IsUndefinedVal(const Val& v) { return KIND_RValue(&v.v) == VALUE_UNDEFINED; }

// A peek answers an integer kind for the integer types: read as the number it holds.
double PeekedNumber(const Val& v) { return REAL_RValue_Ex(&v.v); }

TEST_F(Positions, AListAnswersAtItsLastPositionAndRefusesItsSize)
{
    using V = std::vector<double>;
    struct Case {
        const char* builtin;
        double position;
        bool answers;  // reads give the entry, writes take effect
        V after;
    } cases[] = {
        {"ds_list_find_value", 2, true, {10, 20, 30}},
        {"ds_list_find_value", 3, false, {10, 20, 30}},
        {"ds_list_find_value", -1, false, {10, 20, 30}},
        {"ds_list_is_map", 2, true, {10, 20, 30}},
        {"ds_list_is_map", 3, false, {10, 20, 30}},
        {"ds_list_is_list", 2, true, {10, 20, 30}},
        {"ds_list_is_list", 3, false, {10, 20, 30}},
        {"ds_list_replace", 2, true, {10, 20, 99}},
        {"ds_list_replace", 3, false, {10, 20, 30}},
        {"ds_list_replace", -1, false, {10, 20, 30}},
        {"ds_list_delete", 2, true, {10, 20}},
        {"ds_list_delete", 3, false, {10, 20, 30}},
        {"ds_list_delete", -1, false, {10, 20, 30}},
        // Insert takes one position more: the count itself appends.
        {"ds_list_insert", 3, true, {10, 20, 30, 99}},
        {"ds_list_insert", 4, false, {10, 20, 30}},
        {"ds_list_insert", -1, false, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.builtin) + " at " + std::to_string(int(c.position)));
        Val list = ThreeEntries();
        const std::string name = c.builtin;
        if (name == "ds_list_find_value") {
            const Val got = DsCall(c.builtin, {list, Real(c.position)});
            if (c.answers) EXPECT_EQ(got.v.val, 30);
            else EXPECT_TRUE(IsUndefinedVal(got));
        } else if (name == "ds_list_is_map" || name == "ds_list_is_list") {
            const Val got = DsCall(c.builtin, {list, Real(c.position)});
            EXPECT_EQ(KIND_RValue(&got.v), uint32_t(c.answers ? VALUE_BOOL : VALUE_UNDEFINED));
        } else if (name == "ds_list_delete") {
            DsCall(c.builtin, {list, Real(c.position)});
        } else {
            DsCall(c.builtin, {list, Real(c.position), Real(99)});
        }
        EXPECT_EQ(Entries(list), c.after);
        DsCall("ds_list_destroy", {list});
    }
    // Marking: the entry at the last position, -1 at the count.
    Val list = ThreeEntries();
    EXPECT_EQ(DsNum("ds_list_mark_as_map", {list, Real(2)}), 30);
    EXPECT_EQ(DsNum("ds_list_mark_as_map", {list, Real(3)}), -1);
    EXPECT_EQ(DsNum("ds_list_mark_as_list", {list, Real(3)}), -1);
    EXPECT_EQ(DsNum("ds_list_size", {list}), 3);
    DsCall("ds_list_destroy", {list});
}

TEST_F(Positions, AGridAnswersAtItsLastCellAndRefusesItsWidthAndHeight)
{
    ConsoleCapture console;
    Val grid = DsCall("ds_grid_create", {Real(3), Real(2)});
    DsCall("ds_grid_set", {grid, Real(2), Real(1), Real(7)});
    EXPECT_EQ(DsNum("ds_grid_get", {grid, Real(2), Real(1)}), 7);
    EXPECT_EQ(console.Text(), "");
    struct Cell {
        double x, y;
    } outside[] = {{3, 0}, {0, 2}, {3, 2}, {-1, 0}, {0, -1}};
    for (const Cell& c : outside) {
        SCOPED_TRACE(std::to_string(int(c.x)) + "," + std::to_string(int(c.y)));
        ConsoleCapture::Reset();
        EXPECT_TRUE(IsUndefinedVal(DsCall("ds_grid_get", {grid, Real(c.x), Real(c.y)})));
        EXPECT_NE(console.Text().find("index out of bounds reading [" + std::to_string(int(c.x)) + "," +
                                      std::to_string(int(c.y)) + "] - size is [3,2]"),
                  std::string::npos)
            << console.Text();
        ConsoleCapture::Reset();
        DsCall("ds_grid_set", {grid, Real(c.x), Real(c.y), Real(5)});
        DsCall("ds_grid_add", {grid, Real(c.x), Real(c.y), Real(5)});
        EXPECT_NE(console.Text().find("index out of bounds writing"), std::string::npos) << console.Text();
    }
    // Nothing written outside landed on a cell inside: every cell is as it was.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(DsNum("ds_grid_get", {grid, Real(x), Real(y)}), x == 2 && y == 1 ? 7 : 0);
    DsCall("ds_grid_destroy", {grid});
}

// A fixed buffer of eight bytes peeked and poked by type: a value whose last byte is the buffer's
// last reads and writes; one byte further it is undefined and writes nothing.
TEST_F(Positions, ABufferAnswersForAValueEndingAtItsLastByte)
{
    Val buffer = DsCall("buffer_create", {Real(8), Real(eBuffer_Format_Fixed), Real(1)});
    for (int i = 0; i < 8; ++i) DsCall("buffer_poke", {buffer, Real(i), Real(eBuffer_U8), Real(i + 1)});
    struct Case {
        int type, offset;
        bool inside;
        double value;
    } cases[] = {
        {eBuffer_U8, 7, true, 8},       {eBuffer_U8, 8, false, 0},        {eBuffer_U8, -1, false, 0},
        {eBuffer_U16, 6, true, 0x0807}, {eBuffer_U16, 7, false, 0},       {eBuffer_U32, 4, true, 0x08070605},
        {eBuffer_U32, 5, false, 0},     {eBuffer_F64, 0, true, 0},        {eBuffer_F64, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.offset));
        const Val got = DsCall("buffer_peek", {buffer, Real(c.offset), Real(c.type)});
        if (!c.inside) {
            EXPECT_TRUE(IsUndefinedVal(got));
            DsCall("buffer_poke", {buffer, Real(c.offset), Real(c.type), Real(0)});
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(PeekedNumber(DsCall("buffer_peek", {buffer, Real(i), Real(eBuffer_U8)})), i + 1)
                    << "byte " << i;
        } else if (c.type != eBuffer_F64) {
            EXPECT_EQ(PeekedNumber(got), c.value);
        } else {
            EXPECT_FALSE(IsUndefinedVal(got));
        }
    }
    DsCall("buffer_delete", {buffer});
}

}  // namespace
