// Set-up shared by the physics tests: the instance fixture with a running room whose world slot
// the physics module reaches through its hooks, bodies freed with their instances as the module
// row arranges, and helpers to make objects that collide and instances with bodies.
#pragma once

#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/instance/object_lists.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_hooks.h"
#include "runner/physics/physics_instance.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_variables.h"
#include "runner/physics/physics_world.h"
#include "runner/instance/instance_variables.h"
#include "tests/instance/instance_fixture.h"

class PhysicsTest : public InstanceTest {
protected:
    static CPhysicsWorld*& Slot()
    {
        static CPhysicsWorld* s_world = nullptr;
        return s_world;
    }
    static bool& RoomRuns()
    {
        static bool s_runs = true;
        return s_runs;
    }
    static CPhysicsWorld** WorldSlot() { return RoomRuns() ? &Slot() : nullptr; }
    static int Speed() { return 60; }

    void SetUp() override
    {
        InstanceTest::SetUp();
        RoomRuns() = true;
        g_PhysicsHooks.roomWorldSlot = WorldSlot;
        g_PhysicsHooks.roomSpeed = Speed;
        g_pfnInstanceFreePhysics = Physics_FreeInstanceBody;
        g_pfnInstanceRebuildPhysics = Physics_RebuildInstanceBody;
        g_PhysicsVariableHooks.get = Physics_GetVariable;
        g_PhysicsVariableHooks.set = Physics_SetVariable;
        g_isPelk = false;
    }
    void TearDown() override
    {
        delete Slot();
        Slot() = nullptr;
        InstanceTest::TearDown();
        FINALIZE_Object_Lists();
        Physics_FreeTables();
        g_PhysicsHooks = SPhysicsHooks();
        g_pfnInstanceFreePhysics = nullptr;
        g_pfnInstanceRebuildPhysics = nullptr;
        g_PhysicsVariableHooks = SPhysicsVariableHooks();
    }

    // The running room's world at this scale; gravity (0, 10) as a new world has it.
    CPhysicsWorld* MakeWorld(float scale = 0.1f, int speed = 60)
    {
        delete Slot();
        Slot() = new CPhysicsWorld(scale, speed);
        return Slot();
    }
    CPhysicsWorld* World() { return Slot(); }

    // Objects a and b with collision events for each other that log "self>other" by id.
    void Collide(int a, int b)
    {
        auto log = [this](CInstance* self, CInstance* other) {
            events.push_back(std::to_string(self->i_id) + ">" + std::to_string(other->i_id));
        };
        Define(a, ev_collision, b, log);
        if (a != b) Define(b, ev_collision, a, log);
    }
    // After every Collide: the pair set the world's categories come from.
    void Pairs() { CreateColPairs(); }

    // A fixture definition, in pixels as scripts give them.
    CPhysicsFixture* Box(float halfW, float halfH, float density)
    {
        CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
        f->SetBoxShape(halfW * World()->Scale(), halfH * World()->Scale());
        f->m_def.density = density;
        return f;
    }
    CPhysicsFixture* Circle(float radius, float density)
    {
        CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
        f->SetCircleShape(radius * World()->Scale());
        f->m_def.density = density;
        return f;
    }
    CInstance* Body(int object, float x, float y, CPhysicsFixture* f)
    {
        CInstance* i = Spawn(object);
        i->SetPosition(x, y);
        EXPECT_GE(World()->CreateBody(f, i, 0, 0, false), 0);
        return i;
    }
    static CPhysicsObject* Obj(CInstance* i) { return Physics_ObjectOf(i); }

    // The text of the error a call raises, or "" when it raises none.
    template <class F>
    static std::string ErrorOf(F&& f)
    {
        try {
            f();
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }

    // Game steps of the running room's world at 60 frames per second.
    void Steps(int n)
    {
        for (int s = 0; s < n; ++s) World()->Update(60, false);
    }

    std::vector<std::string> events;
};
