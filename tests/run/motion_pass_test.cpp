// labels: runner motion
// The motion pass over the running room must leave each instance as the plain visit of every
// instance in list order leaves its twin: friction and gravity applied before the move, a move
// only for speeds not both zero, position, previous position, speeds and the marks of a moved box
// (out of date, on the collision lists when it takes part in collisions) alike. Each case's instance sits among
// more standing ones than the pass fetches ahead, and three passes run, so the later ones go by
// the record of movers the first one made.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runner/draw/skeleton_instance.h"
#include "runner/core/gc.h"
#include "runner/instance/collision.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_move.h"
#include "runner/instance/object.h"
#include "runner/instance/run_state.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"

namespace {

enum { kPlain = 0, kCollider = 1 };
constexpr int kStanding = 40;
constexpr int kPasses = 3;

class MotionPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedGC = g_fGarbageCollection;
        g_fGarbageCollection = false;
        FINALIZE_Object_Main();
        for (int i = 0; i < 2; ++i) {
            auto* o = new CObjectKV(i);
            o->SetName(("obj" + std::to_string(i)).c_str());
            if (i == kCollider) o->m_flags |= OBJFLAG_COLLISION_EVENTS;
            Object_Insert(o);
        }
        ASSERT_TRUE(PatchParents());
        room = new CRoom();
        Run_Room_Set(room);
        CleanCollisions();
        New_Room = ROOM_NONE;
    }
    void TearDown() override
    {
        CleanCollisions();
        for (CInstance* i : placed) {
            room->RemoveActive(i);
            delete i;
        }
        for (CInstance* i : twins) delete i;
        Run_Room_Set(nullptr);
        delete room;
        FINALIZE_Object_Main();
        FINALIZE_Instance_Class();
        g_fGarbageCollection = savedGC;
    }

    CInstance* Place(int object)
    {
        CInstance* i = CInstance::Alloc(100.0f, 100.0f, 100000 + int(placed.size()), object, true);
        room->AddActive(i);
        placed.push_back(i);
        return i;
    }

public:
    CInstance* PlaceForTest(int object) { return Place(object); }

protected:
    CInstance* Twin(int object)
    {
        CInstance* i = CInstance::Alloc(100.0f, 100.0f, 200000 + int(twins.size()), object, true);
        i->ReleasePrevious();  // as its listed counterpart: the frame walks look at it
        twins.push_back(i);
        return i;
    }

    CRoom* room = nullptr;
    std::vector<CInstance*> placed, twins;
    bool savedGC = false;
};

// The visit of one instance as the pass once made it, field by field, with no record and no
// inline move.
void PlainVisit(CInstance* t)
{
    const bool mayMove = (t->i_flags & INSTF_PATH_STATE) || t->i_friction != 0.0f || t->i_gravity != 0.0f ||
                         std::bit_cast<uint32_t>(t->i_hspeed) != 0 || std::bit_cast<uint32_t>(t->i_vspeed) != 0;
    if (!mayMove || !t->IsActive()) return;
    g_MotionPassCurrent = t;
    if (t->i_friction != 0.0f || t->i_gravity != 0.0f) t->Adapt_Speed();
    if (t->i_hspeed != 0.0f || t->i_vspeed != 0.0f) t->SetPosition(t->i_x + t->i_hspeed, t->i_y + t->i_vspeed);
    g_MotionPassCurrent = nullptr;
}

struct SPassCase {
    const char* what;
    int object;
    std::function<void(CInstance*)> set;
    std::function<void(CInstance*)> beforeEachPass = nullptr;  // after the frame walk, as a step would
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(MotionPass, EveryMoverEndsAsThePlainVisitLeavesItsTwin)
{
    const float nan = std::nanf("");
    const std::vector<SPassCase> cases = {
        {"speeds only", kPlain, [](CInstance* t) { t->SetHspeed(1.5f), t->SetVspeed(-2.0f); }},
        {"two negative zeros stand", kPlain, [](CInstance* t) { t->i_hspeed = -0.0f, t->i_vspeed = -0.0f; }},
        {"one negative zero", kPlain, [](CInstance* t) { t->i_hspeed = -0.0f, t->i_vspeed = 1.0f; }},
        {"friction slows before the move", kPlain, [](CInstance* t) { t->SetHspeed(2.0f), t->SetFriction(0.5f); }},
        {"friction stops at zero", kPlain, [](CInstance* t) { t->SetVspeed(-1.0f), t->SetFriction(0.75f); }},
        {"gravity from standing", kPlain, [](CInstance* t) { t->SetGravity(1.0f); }},
        {"gravity at an angle on a mover", kPlain,
         [](CInstance* t) { t->SetHspeed(3.0f), t->SetGravity(0.3f), t->i_gravitydir = 200.0f; }},
        {"negative zero friction and gravity", kPlain,
         [](CInstance* t) { t->SetHspeed(1.0f), t->SetFriction(-0.0f), t->SetGravity(-0.0f); }},
        {"friction set and taken off again", kPlain,
         [](CInstance* t) { t->SetHspeed(2.0f), t->SetFriction(0.5f), t->SetFriction(0.0f); }},
        {"gravity that is not a number", kPlain, [nan](CInstance* t) { t->SetHspeed(1.0f), t->SetGravity(nan); }},
        {"a path record and no path", kPlain, [](CInstance* t) { t->SetVspeed(1.5f), t->PathState(); }},
        {"deactivated", kPlain, [](CInstance* t) { t->SetHspeed(1.0f), t->i_flags |= INSTF_DEACTIVATED; }},
        {"destroyed", kPlain, [](CInstance* t) { t->SetVspeed(1.0f), t->i_flags |= INSTF_DESTROYED; }},
        {"a speed too small to change the place", kPlain, [](CInstance* t) { t->i_x = 1.0e8f, t->i_hspeed = 1.0f; }},
        {"too small on one axis only", kPlain,
         [](CInstance* t) { t->i_y = -1.0e8f, t->i_hspeed = 0.25f, t->i_vspeed = 1.0f; }},
        {"posed by a skeleton, too small to change the place", kPlain,
         [](CInstance* t) { t->i_x = 1.0e8f, t->i_hspeed = 1.0f, t->i_skeleton = new CSkeletonInstance(nullptr); }},
        {"a speed that is not a number", kPlain, [nan](CInstance* t) { t->i_hspeed = nan; }},
        {"a place that is not a number", kPlain, [nan](CInstance* t) { t->i_y = nan, t->i_hspeed = 1.0f; }},
        {"an infinite speed", kPlain, [](CInstance* t) { t->i_vspeed = -INFINITY; }},
        {"a previous position kept", kPlain, [](CInstance* t) { t->SetHspeed(1.0f), t->KeepPrevious(); }},
        {"moved by its step before the pass", kPlain, [](CInstance* t) { t->SetHspeed(1.0f), t->SetVspeed(0.5f); },
         [](CInstance* t) { t->SetPosition(t->i_x + 3.0f, t->i_y - 2.0f); }},
        {"moved by its step, previous kept", kPlain, [](CInstance* t) { t->SetVspeed(-1.0f), t->KeepPrevious(); },
         [](CInstance* t) { t->SetPosition(t->i_x - 1.0f, t->i_y); }},
        {"solid", kPlain, [](CInstance* t) { t->SetHspeed(1.0f), t->i_flags |= INSTF_SOLID; }},
        {"solid, standing", kPlain, [](CInstance* t) { t->i_flags |= INSTF_SOLID; }},
        {"of an object with collision events", kCollider, [](CInstance* t) { t->SetVspeed(2.5f); }},
        {"collision events and friction", kCollider, [](CInstance* t) { t->SetHspeed(-2.0f), t->SetFriction(1.0f); }},
    };
    for (const SPassCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CInstance*> movers;
        for (int k = 0; k < kStanding; ++k) {
            Place(kPlain);
            if (k % 10 == 3) movers.push_back(Place(c.object));
        }
        std::vector<CInstance*> mine;
        for (CInstance* m : movers) {
            CInstance* t = Twin(c.object);
            c.set(m);
            c.set(t);
            m->i_flags &= ~INSTF_BBOX_DIRTY;
            t->i_flags &= ~INSTF_BBOX_DIRTY;
            mine.push_back(t);
        }
        for (int pass = 0; pass < kPasses; ++pass) {
            SCOPED_TRACE("pass " + std::to_string(pass + 1));
            CleanCollisions();
            Instance_AdvancePreviousWalk();
            if (c.beforeEachPass)
                for (size_t k = 0; k < movers.size(); ++k) c.beforeEachPass(movers[k]), c.beforeEachPass(mine[k]);
            HandleInstanceMovement(false);
            for (CInstance* t : mine) PlainVisit(t);
            for (size_t k = 0; k < movers.size(); ++k) {
                const CInstance* m = movers[k];
                const CInstance* t = mine[k];
                EXPECT_EQ(Bits(m->i_x), Bits(t->i_x)) << m->i_x << " against " << t->i_x;
                EXPECT_EQ(Bits(m->i_y), Bits(t->i_y)) << m->i_y << " against " << t->i_y;
                EXPECT_EQ(Bits(m->i_hspeed), Bits(t->i_hspeed));
                EXPECT_EQ(Bits(m->i_vspeed), Bits(t->i_vspeed));
                EXPECT_EQ(Bits(m->i_speed), Bits(t->i_speed));
                EXPECT_EQ(Bits(m->PreviousX()), Bits(t->PreviousX()));
                EXPECT_EQ(Bits(m->PreviousY()), Bits(t->PreviousY()));
                EXPECT_EQ(m->i_flags & INSTF_BBOX_DIRTY, t->i_flags & INSTF_BBOX_DIRTY);
                EXPECT_EQ(CollisionInDirtyList(m), CollisionInDirtyList(t));
            }
        }
        // The standing ones between them were never moved nor marked.
        for (CInstance* p : placed) {
            if (std::find(movers.begin(), movers.end(), p) != movers.end()) continue;
            EXPECT_EQ(p->i_x, 100.0f);
            EXPECT_EQ(p->i_y, 100.0f);
            EXPECT_FALSE(CollisionInDirtyList(p));
        }
        CleanCollisions();
        for (CInstance* p : placed) {
            room->RemoveActive(p);
            delete p;
        }
        placed.clear();
    }
}

// Moves to the collision lists are heard in the list's order, as a pass from its start to its end
// makes them (each moved instance goes to the head of the dirty list), whether the list took part
// in collisions from the first pass or came to between passes: the passes before may have gone
// over a list free of such instances either way, and the one after the write must not.
struct SMarkCase {
    const char* what;
    bool fromStart;  // the movers collide from the first pass; otherwise from the third
    std::function<void(const std::vector<CInstance*>&)> mark;
};

TEST_F(MotionPass, TheCollisionListsHearOfTheMovesInTheListsOrder)
{
    const std::vector<SMarkCase> cases = {
        {"of an object with collision events", true, [](const std::vector<CInstance*>&) {}},
        {"made solid", false,
         [](const std::vector<CInstance*>& movers) {
             for (CInstance* m : movers) {
                 m->i_flags |= INSTF_SOLID;
                 Instance_RefreshCollides(m);
             }
         }},
        {"the object taken into collisions by a query", false,
         [](const std::vector<CInstance*>&) { Object_Lookup(kPlain)->SetInCollisionRecursive(); }},
        {"one of them made solid", false,
         [](const std::vector<CInstance*>& movers) {
             movers.back()->i_flags |= INSTF_SOLID;
             Instance_RefreshCollides(movers.back());
         }},
    };
    for (const SMarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        Object_Lookup(kPlain)->m_flags &= ~OBJFLAG_QUERY_COLLISION;
        std::vector<CInstance*> movers;
        for (int k = 0; k < kStanding; ++k) {
            Place(kPlain);
            if (k % 4 == 1) movers.push_back(Place(c.fromStart ? kCollider : kPlain));
        }
        for (size_t k = 0; k < movers.size(); ++k) movers[k]->SetHspeed(1.0f + float(k));
        for (int pass = 0; pass < 4; ++pass) {
            SCOPED_TRACE("pass " + std::to_string(pass + 1));
            if (pass == 2) c.mark(movers);
            CleanCollisions();
            HandleInstanceMovement(false);
            std::vector<CInstance*> expected;
            if (c.fromStart || pass >= 2)
                for (auto m = movers.rbegin(); m != movers.rend(); ++m)
                    if ((*m)->i_flags & INSTF_COLLIDES) expected.push_back(*m);
            CInstance* dirty[64] = {};
            const int n = CollisionDirtyOrder(dirty, 64);
            EXPECT_EQ(std::vector<CInstance*>(dirty, dirty + n), expected);
            for (size_t k = 0; k < movers.size(); ++k)
                EXPECT_EQ(movers[k]->i_x, 100.0f + float(pass + 1) * (1.0f + float(k)));
        }
        CleanCollisions();
        for (CInstance* p : placed) {
            room->RemoveActive(p);
            delete p;
        }
        placed.clear();
    }
    Object_Lookup(kPlain)->m_flags &= ~OBJFLAG_QUERY_COLLISION;
}

// Instances set moving or stopped between passes, or whose place in the list changes, move from
// the next pass on, whichever way the passes before went over the list, among more standing ones
// than the pass fetches ahead.
struct SWriteCase {
    const char* what;
    int object;
    std::function<void(MotionPass*, std::vector<CInstance*>&)> write;  // before the third pass
};

TEST_F(MotionPass, WritesBetweenPassesMoveFromTheNextPass)
{
    const std::vector<SWriteCase> cases = {
        {"standing ones set moving", kPlain,
         [](MotionPass*, std::vector<CInstance*>& movers) {
             for (CInstance* m : movers) m->SetHspeed(1.0f);
         }},
        {"standing ones set moving, colliders", kCollider,
         [](MotionPass*, std::vector<CInstance*>& movers) {
             for (CInstance* m : movers) m->SetHspeed(1.0f);
         }},
        {"a mover stopped", kPlain, [](MotionPass*, std::vector<CInstance*>& movers) { movers[1]->SetHspeed(0.0f); }},
        {"a mover placed at the end", kPlain,
         [](MotionPass* self, std::vector<CInstance*>& movers) {
             CInstance* late = self->PlaceForTest(kPlain);
             late->SetHspeed(1.0f);
             late->i_x = 100.0f - 2.0f;  // as if it had moved in both passes before
             movers.push_back(late);
         }},
    };
    for (const SWriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CInstance*> movers;
        for (int k = 0; k < kStanding * 2; ++k) {
            Place(kPlain);
            if (k % 16 == 5) movers.push_back(Place(c.object));
        }
        // The first two passes: the first and third movers move 1 a pass, the others stand.
        movers[0]->SetHspeed(1.0f);
        movers[2]->SetHspeed(1.0f);
        std::vector<float> speed(movers.size(), 0.0f);
        speed[0] = speed[2] = 1.0f;
        std::vector<float> x(movers.size(), 100.0f);
        for (int pass = 0; pass < 5; ++pass) {
            SCOPED_TRACE("pass " + std::to_string(pass + 1));
            if (pass == 2) {
                c.write(this, movers);
                x.resize(movers.size(), 98.0f);
                speed.resize(movers.size());
                for (size_t k = 0; k < movers.size(); ++k) speed[k] = movers[k]->i_hspeed;
            }
            HandleInstanceMovement(false);
            for (size_t k = 0; k < movers.size(); ++k) {
                x[k] += speed[k];
                EXPECT_EQ(movers[k]->i_x, x[k]) << "mover " << k;
            }
        }
        CleanCollisions();
        for (CInstance* p : placed) {
            room->RemoveActive(p);
            delete p;
        }
        placed.clear();
    }
}

// A step that turns a mover round before every pass for a long while (so the passes stop noting
// which instances move), then stops, then sets a standing one moving: every pass moves each
// mover by its speed of the moment, whatever the passes noted or did not.
TEST_F(MotionPass, PassesMoveAlikeWhileTheirNotesAreWrittenOverAndAfter)
{
    std::vector<CInstance*> movers;
    for (int k = 0; k < kStanding * 2; ++k) {
        Place(kPlain);
        if (k % 16 == 5) movers.push_back(Place(kPlain));
    }
    movers[0]->SetHspeed(1.0f);
    movers[2]->SetVspeed(0.5f);
    std::vector<float> x(movers.size(), 100.0f), y(movers.size(), 100.0f);
    constexpr int kTurning = 50, kStill = 40, kPasses = 100;
    for (int pass = 0; pass < kPasses; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass + 1));
        if (pass < kTurning) movers[0]->SetHspeed(-movers[0]->i_hspeed);
        if (pass == kTurning + kStill) movers[1]->SetHspeed(2.0f);
        HandleInstanceMovement(false);
        for (size_t k = 0; k < movers.size(); ++k) {
            x[k] += k == 1 ? (pass >= kTurning + kStill ? 2.0f : 0.0f) : (k == 0 ? movers[0]->i_hspeed : 0.0f);
            y[k] += k == 2 ? 0.5f : 0.0f;
            EXPECT_EQ(movers[k]->i_x, x[k]) << "mover " << k;
            EXPECT_EQ(movers[k]->i_y, y[k]) << "mover " << k;
        }
    }
}

}  // namespace
