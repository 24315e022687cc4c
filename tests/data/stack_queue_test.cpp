// labels: ds grids
// Stacks and queues: order, the queue's lazy compaction, the handle frame of push and enqueue,
// and the compiled-code stack entries.
#include "runner/data/stack.h"
#include "tests/data/ds_call.h"

namespace {

class StacksQueues : public DsTest {
protected:
    void SetUp() override
    {
        DsTest::SetUp();
        DsRegisterOnce();
    }
};

TEST_F(StacksQueues, PushInOneCallPopsInReverse)
{
    Val s = DsCall("ds_stack_create", {});
    DsCall("ds_stack_push", {s, Real(1), Str("two"), Real(3)});
    EXPECT_EQ(DsNum("ds_stack_size", {s}), 3);
    EXPECT_EQ(DsNum("ds_stack_top", {s}), 3);
    EXPECT_EQ(DsNum("ds_stack_pop", {s}), 3);
    EXPECT_EQ(TextOf(DsCall("ds_stack_pop", {s}).get()), "two");
    EXPECT_EQ(DsNum("ds_stack_pop", {s}), 1);
    EXPECT_EQ(KIND_RValue(DsCall("ds_stack_pop", {s}).get()), VALUE_UNDEFINED);
    EXPECT_EQ(KIND_RValue(DsCall("ds_stack_top", {s}).get()), VALUE_UNDEFINED);
    EXPECT_EQ(DsNum("ds_stack_empty", {s}), 1);
}

TEST_F(StacksQueues, HandleAloneIsAnErrorForPushButNotForEnqueue)
{
    Val s = DsCall("ds_stack_create", {});
    Val q = DsCall("ds_queue_create", {});
    EXPECT_EQ(DsErrorOf("ds_stack_push", {s}), "Data structure with index does not exist.");
    EXPECT_EQ(DsErrorOf("ds_queue_enqueue", {q}), "");
    EXPECT_EQ(DsErrorOf("ds_queue_enqueue", {Real(9)}), "");
    EXPECT_EQ(DsErrorOf("ds_queue_enqueue", {Real(9), Real(1)}), "Data structure with index does not exist.");
    EXPECT_EQ(DsNum("ds_queue_size", {q}), 0);
    EXPECT_EQ(DsErrorOf("ds_stack_destroy", {s}), "");
    EXPECT_EQ(DsErrorOf("ds_stack_destroy", {s}), "Data structure with index does not exist.");
}

TEST_F(StacksQueues, QueueCompactsOnceTheHeadPassesHalfTheTail)
{
    CDS_Queue q;
    for (int i = 0; i < 40; ++i) {
        Val v = Real(i);
        q.Enqueue(v.get());
    }
    EXPECT_EQ(q.Capacity(), 48);
    Val out;
    // (dequeues done, head, tail) after each step that matters.
    const struct {
        int dequeues, head, tail;
    } steps[] = {{16, 16, 40}, {17, 17, 40}, {20, 20, 40}, {21, 0, 19}, {22, 1, 19}};
    int done = 0;
    for (const auto& s : steps) {
        while (done < s.dequeues) {
            ASSERT_TRUE(q.Dequeue(&out.v));
            EXPECT_EQ(out.v.val, done) << "first in, first out across the compaction";
            ++done;
        }
        EXPECT_EQ(q.Head(), s.head) << "after " << s.dequeues;
        EXPECT_EQ(q.Tail(), s.tail) << "after " << s.dequeues;
    }
    EXPECT_EQ(q.Size(), 18);
    EXPECT_EQ(q.HeadEntry()->val, 22);
    EXPECT_EQ(q.TailEntry()->val, 39);
    // The slots moved from keep their old contents.
    EXPECT_EQ(q.Slot(2)->val, 23) << "entries 21 to 39 moved down to slot 0";
    EXPECT_EQ(q.Slot(19)->val, 19) << "slots outside the moved range keep their contents";
    EXPECT_EQ(q.Slot(21)->val, 21) << "and so do the slots copied from";
    EXPECT_EQ(q.Slot(39)->val, 39);
}

TEST_F(StacksQueues, CompactionKeepsStringsShared)
{
    CDS_Queue q;
    for (int i = 0; i < 34; ++i) {
        Val v = Str(("s" + std::to_string(i)).c_str());
        q.Enqueue(v.get());
    }
    Val out;
    for (int i = 0; i < 18; ++i) q.Dequeue(&out.v);
    EXPECT_EQ(q.Head(), 0);
    EXPECT_EQ(TextOf(q.HeadEntry()), "s18");
    q.Clear();
    EXPECT_EQ(q.Capacity(), 0);
    EXPECT_EQ(q.Size(), 0);
    q.Enqueue(out.get());
    EXPECT_EQ(TextOf(q.HeadEntry()), "s17");
    EXPECT_EQ(q.Capacity(), 16);
}

TEST_F(StacksQueues, CopiesAreIndependent)
{
    Val q = DsCall("ds_queue_create", {});
    Val r = DsCall("ds_queue_create", {});
    DsCall("ds_queue_enqueue", {q, Real(1), Real(2), Real(3)});
    DsCall("ds_queue_dequeue", {q});
    DsCall("ds_queue_copy", {r, q});
    DsCall("ds_queue_dequeue", {q});
    EXPECT_EQ(DsNum("ds_queue_size", {r}), 2);
    EXPECT_EQ(DsNum("ds_queue_head", {r}), 2);
    EXPECT_EQ(DsNum("ds_queue_tail", {r}), 3);

    Val s = DsCall("ds_stack_create", {});
    Val t = DsCall("ds_stack_create", {});
    DsCall("ds_stack_push", {s, Str("a"), Str("b")});
    DsCall("ds_stack_copy", {t, s});
    DsCall("ds_stack_pop", {s});
    EXPECT_EQ(TextOf(DsCall("ds_stack_top", {t}).get()), "b");
    EXPECT_EQ(DsNum("ds_stack_size", {s}), 1);
}

TEST_F(StacksQueues, CompiledCodeStackEntries)
{
    int s = VXKVL_ds_stack_create();
    Val args[] = {Real(s), Real(1), Str("top")};
    RValue raw[3] = {args[0].v, args[1].v, args[2].v};
    VXKVL_ds_stack_push(3, raw);
    const RValue* top = VXKVL_ds_stack_pop(s);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(TextOf(top), "top") << "the reference is good until the next push";
    EXPECT_EQ(VXKVL_ds_stack_pop(s)->val, 1);
    EXPECT_EQ(KIND_RValue(VXKVL_ds_stack_pop(s)), VALUE_UNDEFINED);
    EXPECT_THROW(VXKVL_ds_stack_push(1, raw), VXKVLException);
    EXPECT_THROW(VXKVL_ds_stack_pop(s + 5), VXKVLException);
}

TEST_F(StacksQueues, ArraysHeldOnlyByAQueueOrStackSurviveACollection)
{
    Val q = DsCall("ds_queue_create", {});
    Val s = DsCall("ds_stack_create", {});
    {
        Val arr(DS_MakeArray(4));
        DsCall("ds_queue_enqueue", {q, arr});
        DsCall("ds_stack_push", {s, arr});
    }
    DoFullGC();
    Val a = DsCall("ds_queue_dequeue", {q});
    Val b = DsCall("ds_stack_pop", {s});
    ASSERT_EQ(KIND_RValue(a.get()), VALUE_ARRAY);
    EXPECT_EQ(DS_ArrayLength(a.get()), 4);
    EXPECT_EQ(DS_ArrayLength(b.get()), 4);
}

}  // namespace
