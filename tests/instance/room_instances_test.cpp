// labels: instance instances
// Placing many instances at once takes each at the list's tail and orders the list once at the
// end; the order must be the one adding them one by one gives, whatever the depths.
#include <cmath>
#include <limits>
#include <vector>

#include "instance_fixture.h"
#include "runner/core/gc.h"
#include "runner/core/object_container.h"
#include "runner/core/object_table.h"
#include "runner/instance/room_instances.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

class PlacingTest : public InstanceTest {
protected:
    // Instances of the given depths, added to `list`; `placing` puts them in between Begin and
    // End. Answers the list's order as indexes into `depths`.
    std::vector<int> Place(SRoomInstances& list, const std::vector<float>& depths, bool placing,
                           const std::vector<float>& before = {})
    {
        std::vector<CInstance*> made;
        for (float d : before) {
            CInstance* i = CInstance::Alloc(0, 0, 200000 + int(made.size()), 0, false);
            i->i_depth = d;
            list.AddActive(i);
            made.push_back(i);
        }
        if (placing) list.BeginPlacing();
        for (float d : depths) {
            CInstance* i = CInstance::Alloc(0, 0, 200000 + int(made.size()), 0, false);
            i->i_depth = d;
            list.AddActive(i);
            made.push_back(i);
        }
        if (placing) list.EndPlacing();
        std::vector<int> order;
        int count = 0;
        for (CInstance* i = list.m_Active.head; i; i = i->i_activenext, ++count) {
            for (size_t n = 0; n < made.size(); ++n)
                if (made[n] == i) order.push_back(int(n));
            if (i->i_activenext) EXPECT_EQ(i->i_activenext->i_activeprev, i);
        }
        EXPECT_EQ(count, list.m_Active.count);
        EXPECT_EQ(list.m_Active.tail ? list.m_Active.tail->i_activenext : nullptr, nullptr);
        for (CInstance* i : made) {
            list.RemoveActive(i);
            delete i;
        }
        return order;
    }
};

TEST_F(PlacingTest, TheOrderIsTheOneAddingOneByOneGives)
{
    MakeObject(0);
    struct Case {
        const char* name;
        std::vector<float> before, depths;
    };
    const Case cases[] = {
        {"one depth", {}, {0, 0, 0, 0}},
        {"rising", {}, {-5, 0, 3, 3, 9}},
        {"falling", {}, {9, 3, 3, 0, -5}},
        {"mixed with ties", {}, {5, 0, 5, -3, 0, 5, -3, 100}},
        {"after a list already there", {0, 10, 20}, {15, -1, 10, 25, 0}},
        {"a depth that compares with nothing", {}, {5, kNaN, 0, 7, kNaN, -2}},
        {"nothing comparable in the list before", {3, kNaN, 1}, {2, 0, 4}},
    };
    for (const Case& c : cases) {
        SRoomInstances oneByOne, placed;
        std::vector<int> want = Place(oneByOne, c.depths, false, c.before);
        EXPECT_EQ(Place(placed, c.depths, true, c.before), want) << c.name;
    }
}

TEST_F(PlacingTest, ARemovalWhilePlacingOrdersWhatWasPlacedFirst)
{
    MakeObject(0);
    SRoomInstances list;
    CInstance* a = CInstance::Alloc(0, 0, 1, 0, false);
    CInstance* b = CInstance::Alloc(0, 0, 2, 0, false);
    CInstance* c = CInstance::Alloc(0, 0, 3, 0, false);
    a->i_depth = 5;
    b->i_depth = 1;
    c->i_depth = 3;
    list.BeginPlacing();
    list.AddActive(a);
    list.AddActive(b);
    list.RemoveActive(a);  // the placing ends here: b stands alone
    list.AddActive(c);  // and c is searched into place
    list.EndPlacing();
    EXPECT_EQ(list.m_Active.head, b);
    EXPECT_EQ(list.m_Active.tail, c);
    EXPECT_EQ(list.m_Active.count, 2);
    list.RemoveActive(b);
    list.RemoveActive(c);
    delete a;
    delete b;
    delete c;
}

// While an instance is in one of a room's lists it is a member of the collector's object
// container, once however the list is reordered, and it leaves the container with the list.
TEST_F(PlacingTest, AnInstanceInARoomListIsAContainerMemberOnce)
{
    MakeObject(0);
    GCObjectContainer* container = new GCObjectContainer(0);
    GCObjectContainer* was = g_pGCObjectContainer;
    g_pGCObjectContainer = container;
    auto members = [container] { return container->m_members->m_usedCount; };
    SRoomInstances list;
    std::vector<CInstance*> made;
    list.BeginPlacing();
    // Out of depth order, so the end of the placing rebuilds the list.
    for (float d : {5.0f, 1.0f, 3.0f, -2.0f}) {
        CInstance* i = CInstance::Alloc(0, 0, 300000 + int(made.size()), 0, false);
        i->i_depth = d;
        list.AddActive(i);
        made.push_back(i);
    }
    list.EndPlacing();
    EXPECT_EQ(members(), 4);
    for (CInstance* i : made) EXPECT_NE(container->m_members->Find(i), nullptr);
    list.RemoveActive(made[0]);
    list.AddDeactive(made[0]);
    EXPECT_EQ(members(), 4) << "from one list to the other it stays a member, once";
    list.RemoveDeactive(made[0]);
    list.RemoveDeactive(made[0]);  // in no list now: nothing more to leave
    EXPECT_EQ(container->m_members->Find(made[0]), nullptr);
    EXPECT_EQ(members(), 3);
    for (size_t n = 1; n < made.size(); ++n) list.RemoveActive(made[n]);
    EXPECT_EQ(members(), 0);
    for (CInstance* i : made) delete i;
    g_pGCObjectContainer = was;
    RemoveGCRoot(container);
    g_slotObjects.releaseSlot(container->m_tableIndex);
    delete container;
}

}  // namespace
