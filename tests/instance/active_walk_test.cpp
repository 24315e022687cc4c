// labels: instance passes
// The walks over the room's active list and over an object's instances go through arrays taken
// in order; whatever a visit does to the lists, they must visit what the plain walks (the next
// one read before the current one is handled) visit.
#include <functional>
#include <string>
#include <vector>

#include "runner/instance/active_walk.h"
#include "tests/instance/passes_fixture.h"

namespace {

class ActiveWalk : public PassTest {
public:
    // For the changes the cases make.
    using InstanceTest::room;
    using InstanceTest::Spawn;

protected:
    void SetUp() override
    {
        PassTest::SetUp();
        MakeObject(0);
        for (int i = 0; i < 20; ++i) Spawn(0);
    }

    // The same start for each walk: a fresh room of 20 (the fixture's room forgets the old ones).
    void Fresh()
    {
        TearDown();
        room = SRoomInstances();
        SetUp();
    }

    // A change made on the visit of the instance at position `at`.
    using Change = std::function<void(ActiveWalk& t, CInstance* visited)>;

    std::vector<CInstance*> Plain(int at, const Change& change)
    {
        std::vector<CInstance*> seen;
        for (CInstance* inst = room.m_Active.head; inst;) {
            CInstance* next = inst->i_activenext;
            if (static_cast<int>(seen.size()) == at) change(*this, inst);
            seen.push_back(inst);
            inst = next;
        }
        return seen;
    }

    std::vector<CInstance*> Walked(int at, const Change& change)
    {
        std::vector<CInstance*> seen;
        ForEachActiveInstance(&room, [&](CInstance* inst) {
            if (static_cast<int>(seen.size()) == at) change(*this, inst);
            seen.push_back(inst);
        });
        return seen;
    }
};

TEST_F(ActiveWalk, ChangesMadeDuringTheWalkAreMetAsThePlainWalkMeetsThem)
{
    struct {
        const char* what;
        int at;
        Change change;
    } cases[] = {
        {"nothing changes", 3, [](ActiveWalk&, CInstance*) {}},
        {"an instance further on leaves", 5,
         [](ActiveWalk& t, CInstance* v) { t.room.RemoveActive(v->i_activenext->i_activenext); }},
        {"a new one joins at the end", 5, [](ActiveWalk& t, CInstance*) { t.Spawn(0); }},
        {"one ahead moves to the end", 2,
         [](ActiveWalk& t, CInstance* v) {
             CInstance* moved = v->i_activenext->i_activenext->i_activenext;
             t.room.RemoveActive(moved);
             moved->i_depth = -1;  // drawn last: the end of the list
             t.room.AddActive(moved);
         }},
        {"the visited one leaves", 7, [](ActiveWalk& t, CInstance* v) { t.room.RemoveActive(v); }},
        {"the last one adds one", 19, [](ActiveWalk& t, CInstance*) { t.Spawn(0); }},
    };
    for (const auto& c : cases) {
        Fresh();
        std::vector<CInstance*> plain = Plain(c.at, c.change);
        std::vector<int> plainIds;
        for (CInstance* i : plain) plainIds.push_back(i->i_id);
        Fresh();
        std::vector<CInstance*> walked = Walked(c.at, c.change);
        // Instances are new objects in each room: compare them by id.
        std::vector<int> walkedIds;
        for (CInstance* i : walked) walkedIds.push_back(i->i_id);
        EXPECT_EQ(plainIds, walkedIds) << c.what;
    }
}

TEST_F(ActiveWalk, AListChangedBetweenWalksIsTakenAgain)
{
    std::vector<int> ids;
    ForEachActiveInstance(&room, [&](CInstance* i) { ids.push_back(i->i_id); });
    ASSERT_EQ(ids.size(), 20u);
    CInstance* gone = room.m_Active.head->i_activenext;
    room.RemoveActive(gone);
    CInstance* added = Spawn(0);
    ids.clear();
    ForEachActiveInstance(&room, [&](CInstance* i) { ids.push_back(i->i_id); });
    std::vector<int> expected;
    for (CInstance* i = room.m_Active.head; i; i = i->i_activenext) expected.push_back(i->i_id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(ids.back(), added->i_id);
    room.AddActive(gone);  // the fixture frees it with the others
}

// The counts only size the copies at first: a list longer than its count says is copied whole,
// in order, and the empty entries the walks read past the end follow it.
TEST_F(ActiveWalk, ACopyHoldsTheWholeListWhateverItsCountSays)
{
    for (int extra = 0; extra < 3 * int(WALK_AHEAD); ++extra) Spawn(0);
    std::vector<CInstance*> active, object;
    std::vector<SInstanceNode*> nodes;
    for (CInstance* i = room.m_Active.head; i; i = i->i_activenext) active.push_back(i);
    SInstanceLinkedList& list = Object_Lookup(0)->m_Instances;
    for (SInstanceNode* n = list.head; n; n = n->next) object.push_back(n->inst), nodes.push_back(n);
    ASSERT_GT(active.size(), 2 * WALK_AHEAD);
    for (const int count : {0, 1, int(WALK_AHEAD)}) {
        SCOPED_TRACE("count " + std::to_string(count));
        const int savedActive = room.m_Active.count, savedObject = list.count;
        room.m_Active.count = count;
        list.count = count;
        ++g_ActiveListVersion;
        Object_NoteListChange();
        const SListCopy<CInstance*> a = ActiveListInOrder(&room);
        const SObjectListWalk o = ObjectListInOrder(list);
        room.m_Active.count = savedActive;
        list.count = savedObject;
        EXPECT_EQ(std::vector<CInstance*>(a.items, a.items + a.count), active);
        EXPECT_EQ(std::vector<CInstance*>(o.insts, o.insts + o.count), object);
        EXPECT_EQ(std::vector<SInstanceNode*>(o.nodes, o.nodes + o.count), nodes);
        for (size_t k = 1; k <= WALK_AHEAD; ++k) EXPECT_EQ(*(a.items - k), nullptr);  // for walks from the end
        for (size_t k = 0; k <= WALK_AHEAD; ++k) {
            EXPECT_EQ(a.items[a.count + k], nullptr);
            EXPECT_EQ(o.insts[o.count + k], nullptr);
            EXPECT_EQ(o.nodes[o.count + k], nullptr);
        }
    }
}

// A step pass over an object's instances: an instance destroyed and one made by an earlier
// instance's event, and an object list changed between passes.
TEST_F(ActiveWalk, AStepPassMeetsListChangesAsThePlainWalkDoes)
{
    std::vector<int> ran;
    Define(0, ev_step, ev_step_normal, [&](CInstance* self, CInstance*) {
        ran.push_back(self->i_id);
        if (ran.size() == 2) Spawn(0);  // made during the pass: not run until the next
        if (ran.size() == 3) instances[5]->i_flags |= INSTF_DESTROYED;
    });
    Object_Lookup(0)->m_Instances.Remove(instances[0]);  // no longer in the object's list
    CObjectKV* obj = Object_Lookup(0);
    obj->m_Instances.Append(instances[0]);  // back, at the end
    Lists();
    HandleStep(ev_step_normal);
    std::vector<int> expected;
    for (int k = 1; k < 20; ++k)
        if (k != 5) expected.push_back(100000 + k);
    expected.push_back(100000);
    EXPECT_EQ(ran, expected);
}

}  // namespace

// The way a walk that need not read its instances fetches them: one walk each way first, then
// the faster way, the other tried every so often so that a change of the code's needs is found;
// the tries of a way found clearly slower come ever less often, up to a longest wait.
TEST(FetchChoice, KeepsTheFasterWayAndTriesTheOtherNowAndThen)
{
    const std::vector<uint32_t> everySixteen = [] {
        std::vector<uint32_t> w;
        for (uint32_t k = CFetchChoice::kTryOtherEvery; k <= 800; k += CFetchChoice::kTryOtherEvery) w.push_back(k);
        return w;
    }();
    const std::vector<uint32_t> easingOff = {16, 48, 112, 240, 496, 752};
    struct {
        const char* what;
        double without, with;  // ns per instance of each way's walks
        bool kept;
        const std::vector<uint32_t>& tries;  // the walks that go the other way, after the first two
    } cases[] = {
        {"code that reads its instance", 30, 20, true, easingOff},
        {"code that does not", 4, 9, false, easingOff},
        {"the other way slower, but not clearly", 11, 10, true, everySixteen},
        {"a tie", 5, 5, true, everySixteen},
    };
    for (const auto& c : cases) {
        CFetchChoice choice;
        std::vector<bool> ways;
        for (uint32_t walk = 1; walk <= 800; ++walk) {
            const bool fetch = choice.FetchNext();
            ways.push_back(fetch);
            choice.Note(fetch, fetch ? c.with : c.without);
        }
        EXPECT_TRUE(ways[0]) << c.what;
        EXPECT_FALSE(ways[1]) << c.what;
        std::vector<uint32_t> tries;
        for (size_t k = 2; k < ways.size(); ++k) {
            if (ways[k] != c.kept) tries.push_back(static_cast<uint32_t>(k + 1));
        }
        EXPECT_EQ(tries, c.tries) << c.what;
    }
}

// The code's needs change: the choice goes over to the way now faster within some walks, however
// long it had kept the other. When the kept way itself turns slower that is seen at once; when
// only the other way turns faster, at its next try.
TEST(FetchChoice, ChangesWayWhenTheCodeChanges)
{
    struct {
        const char* what;
        int settled;  // walks before the change
        double without, with;  // after the change; before, 30 and 20
        uint32_t within;
    } cases[] = {
        {"the kept way turns slower, after a short run", 40, 4, 12, 3 * CFetchChoice::kTryOtherEvery},
        {"the kept way turns slower, after a long run", 600, 4, 12, 3 * CFetchChoice::kTryOtherEvery},
        {"only the other way turns faster", 600, 10, 20, CFetchChoice::kTryOtherAtMost + CFetchChoice::kTryOtherEvery},
    };
    for (const auto& c : cases) {
        CFetchChoice choice;
        auto walk = [&](double without, double with) {
            const bool fetch = choice.FetchNext();
            choice.Note(fetch, fetch ? with : without);
            return fetch;
        };
        for (int k = 0; k < c.settled; ++k) walk(30, 20);
        for (uint32_t k = 0; k < c.within; ++k) walk(c.without, c.with);
        int without = 0;
        for (uint32_t k = 0; k < 2 * CFetchChoice::kTryOtherEvery; ++k) without += walk(c.without, c.with) ? 0 : 1;
        EXPECT_GE(without, static_cast<int>(2 * CFetchChoice::kTryOtherEvery) - 2) << c.what;
    }
}
