// labels: sequences
// Sequence instances: the path stack and its snapshot keys (hash, equality, own copies), the
// instance pool's ids, Play and Pause, and the release of the object instances an instance made
// or was given, through the hooks the runner fills.
#include <map>

#include "runner/sequence/sequence_instance.h"
#include "tests/sequence/sequence_fixture.h"

namespace {

// Object instances as the hooks see them: id -> in sequence; destroyed ones are erased.
std::map<int, bool> s_objects;
std::vector<int> s_destroyed;

class SequenceInstances : public SequenceWorld {
protected:
    void SetUp() override
    {
        SequenceWorld::SetUp();
        s_objects.clear();
        s_destroyed.clear();
        g_SequenceInstanceHooks.instanceObject = [](int id) -> VXObjectBase* {
            // Any non-null marker: the instance map's ids name no collector object in this world.
            return s_objects.count(id) ? reinterpret_cast<VXObjectBase*>(&s_objects) : nullptr;
        };
        g_SequenceInstanceHooks.setInSequence = [](int id, CSequenceInstance* owner) {
            s_objects[id] = owner != nullptr;
        };
        g_SequenceInstanceHooks.destroyInstance = [](int id) {
            s_objects.erase(id);
            s_destroyed.push_back(id);
        };
    }
    void TearDown() override
    {
        g_SequenceInstanceHooks = SSequenceInstanceHooks{};
        SequenceWorld::TearDown();
    }

    // Files an entry under the path of these objects.
    static void File(CSequenceInstance* si, std::initializer_list<CSequenceBaseClass*> path, int instance, bool owns)
    {
        for (CSequenceBaseClass* p : path) g_SeqStack.Push(p);
        uint64_t storage[8];
        CSeqStackSnapshot key = CSeqStackSnapshot::Take(storage, 8);
        CSeqTrackInstanceInfo info;
        info.m_instanceId = instance;
        info.m_ownsInstance = owns;
        si->m_instanceMap->Insert(key.Own(), info);
        for (size_t i = 0; i < path.size(); ++i) g_SeqStack.Pop();
    }
};

}  // namespace

TEST(SeqStackSnapshot, HashRotatesEachEntryByItsPlace)
{
    uint64_t one[] = {0x80};
    EXPECT_EQ(SeqStackSnapshot_Hash({1, one}), 0x80000001u);
    uint64_t two[] = {0x80, 0x100000000ull | 0x1};  // only the low word of an entry counts
    // Entry 1 rotates by 8: 1 >> 8 is 0 and 1 << 23 sets bit 23.
    EXPECT_EQ(SeqStackSnapshot_Hash({2, two}), 0x80000001u ^ 0x00800000u);
    EXPECT_EQ(SeqStackSnapshot_Hash({0, nullptr}), 0u);
    uint64_t other[] = {0x80, 0x1};
    EXPECT_FALSE(SeqStackSnapshot_Equal({2, two}, {2, other}));  // whole entries compare
    EXPECT_TRUE(SeqStackSnapshot_Equal({0, nullptr}, {0, nullptr}));
    EXPECT_FALSE(SeqStackSnapshot_Equal({1, one}, {2, other}));
}

TEST_F(SequenceInstances, OneKeyThroughTwoPathsIsFiledTwice)
{
    CSequenceInstance* si = g_SequenceManager.GetNewInstance();
    auto* outer = g_SequenceManager.GetNewSequence();
    auto* innerA = g_SequenceManager.GetNewSequence();
    auto* innerB = g_SequenceManager.GetNewSequence();
    auto* key = new CInstanceTrackKey();
    Hold(0, key);
    File(si, {outer, innerA, key}, 100001, true);
    File(si, {outer, innerB, key}, 100002, true);
    EXPECT_EQ(si->m_instanceMap->GetUsedCount(), 2);
    EXPECT_EQ(g_SeqStack.m_count, 0);
    g_SeqStack.Pop();  // popping an empty stack leaves it empty
    EXPECT_EQ(g_SeqStack.m_count, 0);
}

TEST_F(SequenceInstances, PoolIdsAreSlotsAndAreReused)
{
    CSequenceInstance* a = g_SequenceManager.GetNewInstance();
    CSequenceInstance* b = g_SequenceManager.GetNewInstance();
    CSequenceInstance* c = g_SequenceManager.GetNewInstance();
    EXPECT_EQ(a->m_id, 0);
    EXPECT_EQ(b->m_id, 1);
    EXPECT_EQ(c->m_id, 2);
    EXPECT_EQ(g_SequenceManager.m_maxInstances, 4);
    g_SequenceManager.FreeInstance(b);
    EXPECT_EQ(g_SequenceManager.GetInstanceFromID(1), nullptr);
    EXPECT_EQ(g_SequenceManager.m_numInstances, 2);
    EXPECT_EQ(g_SequenceManager.GetNewInstance()->m_id, 1);
    EXPECT_EQ(g_SequenceManager.GetInstanceFromID(-1), nullptr);
    EXPECT_EQ(g_SequenceManager.GetInstanceFromID(4), nullptr);
    EXPECT_EQ(a->m_sequence, -1);
    EXPECT_EQ(a->m_headDirection, 1);
}

TEST_F(SequenceInstances, PauseReleasesInstancesAndFreeingDestroysOnlyItsOwn)
{
    CSequenceInstance* si = g_SequenceManager.GetNewInstance();
    auto* s = g_SequenceManager.GetNewSequence();
    auto* k1 = new CInstanceTrackKey();
    auto* k2 = new CInstanceTrackKey();
    Hold(0, k1);
    Hold(1, k2);
    s_objects = {{100001, true}, {100002, true}};
    File(si, {s, k1}, 100001, true);  // made by the sequence
    File(si, {s, k2}, 100002, false);  // given by an override
    si->Play();  // playing already: nothing changes
    EXPECT_FALSE(si->m_paused);
    EXPECT_TRUE(s_objects[100001]);
    si->Pause();
    EXPECT_TRUE(si->m_paused);
    EXPECT_FALSE(s_objects[100001]);
    EXPECT_FALSE(s_objects[100002]);
    si->SetInstanceInSequenceStatus(true);
    si->Pause();  // paused already: the instances stay as they are
    EXPECT_TRUE(s_objects[100001]);
    si->Play();
    EXPECT_FALSE(si->m_paused);

    g_SequenceManager.FreeInstance(si);
    EXPECT_EQ(s_destroyed, std::vector<int>{100001});
    ASSERT_EQ(s_objects.count(100002), 1u);
    EXPECT_FALSE(s_objects[100002]);  // released, not destroyed
}
