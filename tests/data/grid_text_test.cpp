// labels: ds grids
// Text forms of grids, stacks and queues: field order, round trips, and texts whose sizes the
// text cannot back (from edited save files) refused before anything is allocated.
#include <functional>
#include <string>
#include <vector>

#include "runner/core/stream.h"
#include "runner/data/grid.h"
#include "runner/data/stack.h"
#include "tests/data/ds_call.h"

namespace {

// Builds hex texts from chosen words, or lets real structures write them, then decodes them or
// reads them into other structures and compares the results. Hand-made words let a test declare
// sizes that no real structure would write. Written texts are copied and their buffers freed at
// once, so the tests handle plain strings.
class TextForms : public DsTest {};

// Words go in little-endian, so 103 becomes 67000000. Pad bytes follow as 00 each, which lets a
// test back a declared size with an exact number of bytes.
std::string Hex(const std::vector<int32_t>& words, int padBytes = 0)
{
    CStream s(0);
    for (int32_t w : words) s.WriteInteger(w);
    const uint8_t zero = 0;
    for (int i = 0; i < padBytes; ++i) s.Write(&zero, 1);
    char* text = nullptr;
    s.ConvertToString(&text);
    std::string out = text ? text : "";
    VXFree(text);
    return out;
}

// Reads a text back into its fields: integers first, then the values that follow.
struct Decoded {
    std::vector<int32_t> head;
    std::vector<double> values;
};

// headWords must match the structure, 4 for a queue and 3 for a grid, or the values are read from
// the wrong offset. Reading runs to the end of the stream, so a surplus value shows up as an extra
// element.
Decoded Decode(const char* text, int headWords)
{
    CStream s(0);
    s.ConvertFromString(text);
    Decoded d;
    for (int i = 0; i < headWords; ++i) d.head.push_back(s.ReadInteger());
    while (s.Remaining() > 0) {
        Val v;
        ReadValue(&v.v, &s, DS_READ_CURRENT);
        d.values.push_back(v.v.val);
    }
    return d;
}

std::string Own(char* text)
{
    std::string out = text ? text : "";
    VXFree(text);
    return out;
}

TEST_F(TextForms, FieldOrder)
{
    CDS_Stack empty;
    EXPECT_EQ(Own(empty.WriteToString()), "6700000000000000");

    CDS_Queue q;
    for (int i = 1; i <= 3; ++i) {
        Val v = Real(i);
        q.Enqueue(v.get());
    }
    Val out;
    q.Dequeue(&out.v);
    std::string text = Own(q.WriteToString());
    // The four words are version, tail, head and slot count: three entries went in and one came
    // out, so tail is 3 and head 1.
    Decoded d = Decode(text.c_str(), 4);
    EXPECT_EQ(d.head, (std::vector<int32_t>{203, 3, 1, 16}));
    std::vector<double> slots(16, 0.0);
    slots[0] = 1, slots[1] = 2, slots[2] = 3;
    EXPECT_EQ(d.values, slots) << "every slot, the dequeued one included";
    q.Clear();
    EXPECT_EQ(Own(q.WriteToString()), Hex({203, 0, 0, 0}));

    CDS_Grid g(2, 2);
    // Each row is x, y, value. The values rise along x first, so writing row by row would give 1,
    // 2, 3, 4 instead.
    const int cells[][3] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}};
    for (const auto& c : cells) {
        Val v = Real(c[2]);
        g.Set(c[0], c[1], v.get());
    }
    d = Decode(Own(g.WriteToString()).c_str(), 3);
    EXPECT_EQ(d.head, (std::vector<int32_t>{603, 2, 2}));
    EXPECT_EQ(d.values, (std::vector<double>{1, 3, 2, 4})) << "column by column";
}

TEST_F(TextForms, RoundTripsKeepKindsAndLayout)
{
    Val arr(DS_MakeArray(2));
    const Val values[] = {Real(1.5), Str("text"), I64(1LL << 40), I32(-7), Bool(true), Undef(), arr};

    CDS_Grid g(3, 3), g2(1, 1);
    // Value i lands at column i % 3, row i / 3: the 64-bit one at (2, 0), the array at (0, 2). The
    // last two cells are never set.
    for (int i = 0; i < 7; ++i) g.Set(i % 3, i / 3, values[i].get());
    std::string gt = Own(g.WriteToString());
    ASSERT_TRUE(g2.ReadFromString(gt.c_str(), false));
    EXPECT_EQ(g2.Width(), 3);
    EXPECT_EQ(g2.Height(), 3);
    EXPECT_EQ(Own(g2.WriteToString()), gt);
    EXPECT_EQ(KIND_RValue(g2.Cell(0, 2)), VALUE_ARRAY);
    EXPECT_EQ(g2.Cell(2, 0)->v64, 1LL << 40);

    CDS_Stack s, s2;
    CDS_Queue q, q2;
    for (const Val& v : values) {
        s.Push(v.get());
        q.Enqueue(v.get());
    }
    Val out;
    // Moves the head off 0, so the round trip has to carry it: tail 7 less head 1 leaves 6
    // entries, the first being "text".
    q.Dequeue(&out.v);
    std::string st = Own(s.WriteToString()), qt = Own(q.WriteToString());
    ASSERT_TRUE(s2.ReadFromString(st.c_str(), false));
    ASSERT_TRUE(q2.ReadFromString(qt.c_str(), false));
    EXPECT_EQ(Own(s2.WriteToString()), st);
    EXPECT_EQ(s2.Capacity(), 7) << "the array is sized to exactly the count";
    EXPECT_EQ(Own(q2.WriteToString()), qt);
    EXPECT_EQ(q2.Head(), 1);
    EXPECT_EQ(q2.Size(), 6);
    EXPECT_EQ(TextOf(q2.HeadEntry()), "text");
}

TEST_F(TextForms, OtherVersionsLeaveTheStructureAlone)
{
    CDS_Grid g(2, 1);
    Val v = Real(5);
    g.Set(1, 0, v.get());
    CDS_Stack s;
    s.Push(v.get());
    CDS_Queue q;
    q.Enqueue(v.get());
    // Each text must fail for both the grid and the queue. The one starting with 103 is a valid
    // stack text, so the stack is given a queue's text further down.
    const std::string texts[] = {Hex({604, 1, 1}), Hex({103, 0}), Hex({503, 0}), "", "zz"};
    for (const std::string& t : texts) {
        EXPECT_FALSE(g.ReadFromString(t.c_str(), false)) << t;
        EXPECT_FALSE(q.ReadFromString(t.c_str(), false)) << t;
    }
    EXPECT_FALSE(s.ReadFromString(Hex({203, 0, 0, 0}).c_str(), false));
    EXPECT_EQ(g.Cell(1, 0)->val, 5);
    EXPECT_EQ(s.Size(), 1);
    EXPECT_EQ(q.Size(), 1);
    // The older versions of each hundred are read.
    EXPECT_TRUE(g.ReadFromString(Hex({601, 1, 1, 0}, 8).c_str(), false));
    EXPECT_TRUE(s.ReadFromString(Hex({102, 0}).c_str(), false));
    EXPECT_TRUE(q.ReadFromString(Hex({201, 0, 0, 0}).c_str(), false));
}

// Multiplied sizes can mislead: 65536 x 65537 is 2^32 + 65536, which 32 bits cut to 65536, just
// what 65536 * 4 pad bytes back at 4 bytes a value. Two sides of -65536 multiply to a positive
// 2^32, and -5 x 0 gives 0. Queue words run version, tail, head, slots, so {203, 5, 0, 2} puts the
// tail at 5 with 2 slots.
TEST_F(TextForms, HostileSizesAreRefusedBeforeAllocating)
{
    const int32_t kMax = 0x7fffffff;
    const struct {
        const char* what;
        char kind;  // g grid, s stack, q queue
        std::string text;
        // Second argument of ReadFromString. When true, a 10 x 10 grid needs 100 * 16 = 1600
        // bytes, so 400 are too few, though they would do at 4 bytes a value.
        bool legacy;
    } cases[] = {
        {"grid of 2^31 x 2^31", 'g', Hex({603, kMax, kMax}), false},
        {"grid whose 32-bit product wraps to 65536", 'g', Hex({603, 65536, 65537}, 65536 * 4), false},
        {"grid of a million cells and ten values", 'g', Hex({603, 1000, 1000}, 40), false},
        {"grid whose legacy values need 16 bytes each", 'g', Hex({603, 10, 10}, 400), true},
        {"grid of negative width times negative height", 'g', Hex({603, -65536, -65536}), false},
        {"grid of negative width and no height", 'g', Hex({603, -5, 0}), false},
        {"stack of 2^31 entries", 's', Hex({103, kMax}), false},
        {"stack of a negative count", 's', Hex({103, -1}), false},
        {"queue of 2^31 slots", 'q', Hex({203, 0, 0, kMax}), false},
        {"queue whose tail lies past its slots", 'q', Hex({203, 5, 0, 2}, 8), false},
        {"queue whose head lies past its tail", 'q', Hex({203, 1, 3, 4}, 16), false},
        {"queue with a negative head", 'q', Hex({203, 2, -1, 4}, 16), false},
    };
    for (const auto& c : cases) {
        CDS_Grid g(1, 1);
        CDS_Stack s;
        CDS_Queue q;
        // A known value goes in first, so that a grid left alone (still 9) and a queue that was
        // emptied (size 1 to 0) can be told from untested defaults.
        Val v = Real(9);
        g.Set(0, 0, v.get());
        q.Enqueue(v.get());
        bool ok = c.kind == 'g'   ? g.ReadFromString(c.text.c_str(), c.legacy)
                  : c.kind == 's' ? s.ReadFromString(c.text.c_str(), c.legacy)
                                  : q.ReadFromString(c.text.c_str(), c.legacy);
        EXPECT_FALSE(ok) << c.what;
        if (c.kind == 'g') EXPECT_EQ(g.Cell(0, 0)->val, 9) << c.what << ": the grid stays as it was";
        if (c.kind == 'q') EXPECT_EQ(q.Size(), 0) << c.what << ": the queue was cleared, not half-read";
    }
}

TEST_F(TextForms, BuiltInsReadAndWriteThroughHandles)
{
    DsRegisterOnce();
    Val g = DsCall("ds_grid_create", {Real(2), Real(3)});
    DsCall("ds_grid_set", {g, Real(1), Real(2), Str("x")});
    Val text = DsCall("ds_grid_write", {g});
    Val h = DsCall("ds_grid_create", {Real(0), Real(0)});
    DsCall("ds_grid_read", {h, text});
    EXPECT_EQ(DsNum("ds_grid_height", {h}), 3);
    EXPECT_EQ(TextOf(DsCall("ds_grid_get", {h, Real(1), Real(2)}).get()), "x");

    Val q = DsCall("ds_queue_create", {});
    // Tail 1 and one slot are declared, but no bytes follow to fill it.
    DsCall("ds_queue_read", {q, Str(Hex({203, 1, 0, 1}, 0).c_str())});
    EXPECT_EQ(DsNum("ds_queue_size", {q}), 0) << "a slot count the text cannot back is refused";
    Val s = DsCall("ds_stack_create", {});
    DsCall("ds_stack_push", {s, Real(4)});
    Val st = DsCall("ds_stack_write", {s});
    // Emptied first, so the 4 popped below can only come from the text.
    DsCall("ds_stack_clear", {s});
    DsCall("ds_stack_read", {s, st});
    EXPECT_EQ(DsNum("ds_stack_pop", {s}), 4);
}

}  // namespace
