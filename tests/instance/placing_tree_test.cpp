// labels: collisions
// The collision tree of a starting room built while it places its instances must leave the tree,
// the dirty and test lists, the instances' flags and boxes and the query marks exactly as the
// rebuild after placing does, and must say so only when it has: otherwise the rebuild follows and
// must still give the same result.
#include <algorithm>
#include <string>
#include <vector>

#include "instance_fixture.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/collision.h"
#include "tests/draw/sprite_slot.h"

namespace {

// One instance the room places: its object, place, depth and whether it is solid.
struct Placed {
    int object;
    float x, y;
    float depth;
    bool solid;
};

// An object's set-up: collision events of its own, a query mark already set, its parent.
struct ObjectSetup {
    bool events;
    bool marked;
    int parent;
};

struct Case {
    const char* name;
    std::vector<ObjectSetup> objects;
    std::vector<Placed> placed;
    bool joinsAfter;  // one more instance enters the list once the placing is over
    bool built;  // the placing's tree stands without the rebuild
};

// What the collision bookkeeping holds, by each instance's place in the order of creation.
struct Snapshot {
    std::vector<int> dirty;  // the dirty list from its head
    std::vector<int> tree;  // the tree's instances in the order a search of everything meets them
    std::vector<std::string> instances;  // flags, box, test list
    std::vector<bool> marks;

    bool operator==(const Snapshot&) const = default;
};

std::string Describe(const Snapshot& s)
{
    std::string out = "dirty:";
    for (int i : s.dirty) out += " " + std::to_string(i);
    out += " tree:";
    for (int i : s.tree) out += " " + std::to_string(i);
    for (const std::string& i : s.instances) out += " [" + i + "]";
    out += " marks:";
    for (bool m : s.marks) out += m ? " 1" : " 0";
    return out;
}

class PlacingTreeTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        CleanCollisions();
        CSprite* s = NewTestSprite();
        s->m_numb = 1;
        s->m_width = s->m_height = 16;
        s->m_bbox = {0, 0, 15, 15};
        box = AddTestSprite(s);
    }
    void TearDown() override
    {
        CleanCollisions();
        InstanceTest::TearDown();
        Sprite_Init();
    }

    // Places the case's instances as a room start does (placing mode, the marks of objects whose
    // ancestors have collision events, the dirty note) and builds the tree either way.
    Snapshot Start(const Case& c, bool whilePlacing, bool* built)
    {
        FINALIZE_Object_Main();
        Object_Init();
        for (size_t o = 0; o < c.objects.size(); ++o) {
            CObjectKV* obj = MakeObject(int(o), c.objects[o].parent);
            if (c.objects[o].events) obj->m_flags |= OBJFLAG_COLLISION_EVENTS;
            if (c.objects[o].marked) obj->m_flags |= OBJFLAG_QUERY_COLLISION;
        }
        EXPECT_TRUE(PatchParents());
        CleanCollisions();
        if (whilePlacing) CollisionTree_BeginPlacing();
        std::vector<CInstance*> made;
        auto place = [&](const Placed& p) {
            // Its depth is the layer's before it enters the list, as a room's placing gives it.
            CInstance* inst = CInstance::Alloc(p.x, p.y, 100000 + int(instances.size()), p.object, true);
            inst->SetID(inst->i_id, true);
            inst->SetSpriteIndex(box);
            inst->i_depth = p.depth;
            if (p.solid) inst->i_flags |= INSTF_SOLID;
            room.AddActive(inst);
            instances.push_back(inst);
            return inst;
        };
        room.BeginPlacing();
        for (const Placed& p : c.placed) {
            CInstance* inst = place(p);
            CObjectKV* obj = inst->i_object;
            if (!(obj->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)))
                for (CObjectKV* up = obj->m_pParent; up; up = up->m_pParent)
                    if (up->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)) {
                        obj->m_flags |= OBJFLAG_QUERY_COLLISION;
                        break;
                    }
            CollisionMarkDirty(inst);
            if (whilePlacing) CollisionTree_Placed(&room, inst);
            made.push_back(inst);
        }
        room.EndPlacing();
        if (c.joinsAfter) made.push_back(place({0, 300, 300, 0, false}));
        *built = whilePlacing && CollisionTree_EndPlacing(&room);
        if (!*built) RebuildTree(true);

        auto at = [&](const CInstance* inst) { return int(std::find(made.begin(), made.end(), inst) - made.begin()); };
        Snapshot s;
        CInstance* dirty[64];
        const int n = CollisionDirtyOrder(dirty, 64);
        for (int i = 0; i < n; ++i) s.dirty.push_back(at(dirty[i]));
        struct Found {
            std::vector<CInstance*> all;
        } found;
        int count = 0;
        g_tree->Search(
            g_tree->Root(), {-1000, -1000, 1000, 1000}, count,
            [](CInstance* inst, void* f) {
                static_cast<Found*>(f)->all.push_back(inst);
                return true;
            },
            &found);
        for (CInstance* inst : found.all) s.tree.push_back(at(inst));
        for (CInstance* inst : made) {
            const uint32_t f = inst->i_flags & (INSTF_IN_TREE | INSTF_BBOX_DIRTY | INSTF_PRECISE);
            s.instances.push_back(std::to_string(f) + " " + std::to_string(inst->i_bbox.left) + "," +
                                  std::to_string(inst->i_bbox.top) + "," + std::to_string(inst->i_bbox.right) + "," +
                                  std::to_string(inst->i_bbox.bottom) + (CollisionInTestList(inst) ? " test" : ""));
        }
        for (size_t o = 0; o < c.objects.size(); ++o)
            s.marks.push_back((Object_Lookup(int(o))->m_flags & OBJFLAG_QUERY_COLLISION) != 0);
        CleanCollisions();
        for (CInstance* inst : made) Forget(inst);
        return s;
    }

    int box = -1;
};

TEST_F(PlacingTreeTest, TheTreeBuiltWhilePlacingIsTheRebuildsOrTheRebuildFollows)
{
    const ObjectSetup events{true, false, -1}, plain{false, false, -1}, markedEvents{true, true, -1},
        markedPlain{false, true, -1};
    const Case cases[] = {
        {"instances of an object with collision events, in depth order",
         {events},
         {{0, 0, 0, 0, false}, {0, 8, 0, 0, false}, {0, 40, 40, 0, false}},
         false,
         true},
        {"instances that take no part: boxes only, out of the tree",
         {plain},
         {{0, 0, 0, 0, false}, {0, 20, 0, 0, false}},
         false,
         true},
        {"solid instances of a plain object enter the tree",
         {plain},
         {{0, 0, 0, 0, true}, {0, 10, 0, 0, false}, {0, 20, 0, 0, true}},
         false,
         true},
        {"an object with events and a mark left by an earlier query",
         {markedEvents, plain},
         {{0, 0, 0, 0, false}, {1, 5, 0, 0, true}},
         false,
         true},
        {"a child of an object with events takes part only by its mark",
         {events, {false, false, 0}},
         {{0, 0, 0, 0, false}, {1, 4, 0, 0, false}, {0, 8, 0, 0, false}, {1, 12, 0, 0, false}},
         false,
         false},
        {"a mark from an earlier query on an object with no events",
         {markedPlain, events},
         {{1, 0, 0, 0, false}, {0, 4, 0, 0, false}, {1, 8, 0, 0, false}},
         false,
         false},
        {"depths placed out of order: the list is sorted after placing",
         {events},
         {{0, 0, 0, 5, false}, {0, 8, 0, -5, false}, {0, 16, 0, 0, false}},
         false,
         false},
        {"an instance joins the list after the placing",
         {events},
         {{0, 0, 0, 0, false}, {0, 8, 0, 0, false}},
         true,
         false},
    };
    for (const Case& c : cases) {
        bool builtPlacing = false, builtPlain = false;
        const Snapshot placing = Start(c, true, &builtPlacing);
        const Snapshot plainRebuild = Start(c, false, &builtPlain);
        EXPECT_EQ(builtPlacing, c.built) << c.name;
        EXPECT_TRUE(placing == plainRebuild)
            << c.name << "\n  while placing: " << Describe(placing) << "\n  rebuilt:       " << Describe(plainRebuild);
    }
}

}  // namespace
