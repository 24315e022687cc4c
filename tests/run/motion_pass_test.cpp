// labels: runner motion
// The motion pass over the running room must leave each instance as the plain visit of every
// instance in list order leaves its twin: friction and gravity applied before the move, a move
// only for speeds not both zero, position, speeds and the marks of a moved box (out of date, on
// the collision lists when it takes part in collisions) alike. Each case's instance sits among
// more standing ones than the pass fetches ahead, and three passes run, so the later ones go by
// the record of movers the first one made.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/gc.h"
#include "runner/instance/collision.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/run_state.h"
#include "runner/run/main_loop.h"
#include "runner/run/room.h"
#include "runner/run/room_table.h"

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
    CInstance* Twin(int object)
    {
        CInstance* i = CInstance::Alloc(100.0f, 100.0f, 200000 + int(twins.size()), object, true);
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
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(MotionPass, EveryMoverEndsAsThePlainVisitLeavesItsTwin)
{
    const float nan = std::nanf("");
    const std::vector<SPassCase> cases = {
        {"speeds only", kPlain, [](CInstance* t) { t->SetHspeed(1.5f), t->SetVspeed(-2.0f); }},
        {"two negative zeros stand", kPlain, [](CInstance* t) { t->i_hspeed = -0.0f, t->i_vspeed = -0.0f; }},
        {"one negative zero", kPlain, [](CInstance* t) { t->i_hspeed = -0.0f, t->i_vspeed = 1.0f; }},
        {"friction slows before the move", kPlain, [](CInstance* t) { t->SetHspeed(2.0f), t->i_friction = 0.5f; }},
        {"friction stops at zero", kPlain, [](CInstance* t) { t->SetVspeed(-1.0f), t->i_friction = 0.75f; }},
        {"gravity from standing", kPlain, [](CInstance* t) { t->i_gravity = 1.0f; }},
        {"gravity at an angle on a mover", kPlain,
         [](CInstance* t) { t->SetHspeed(3.0f), t->i_gravity = 0.3f, t->i_gravitydir = 200.0f; }},
        {"negative zero friction and gravity", kPlain,
         [](CInstance* t) { t->SetHspeed(1.0f), t->i_friction = -0.0f, t->i_gravity = -0.0f; }},
        {"deactivated", kPlain, [](CInstance* t) { t->SetHspeed(1.0f), t->i_flags |= INSTF_DEACTIVATED; }},
        {"destroyed", kPlain, [](CInstance* t) { t->SetVspeed(1.0f), t->i_flags |= INSTF_DESTROYED; }},
        {"a speed too small to change the place", kPlain, [](CInstance* t) { t->i_x = 1.0e8f, t->i_hspeed = 1.0f; }},
        {"a speed that is not a number", kPlain, [nan](CInstance* t) { t->i_hspeed = nan; }},
        {"solid", kPlain, [](CInstance* t) { t->SetHspeed(1.0f), t->i_flags |= INSTF_SOLID; }},
        {"solid, standing", kPlain, [](CInstance* t) { t->i_flags |= INSTF_SOLID; }},
        {"of an object with collision events", kCollider, [](CInstance* t) { t->SetVspeed(2.5f); }},
        {"collision events and friction", kCollider, [](CInstance* t) { t->SetHspeed(-2.0f), t->i_friction = 1.0f; }},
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

}  // namespace
