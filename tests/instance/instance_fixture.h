// Shared set-up of the instance tests: a clean object table and id table, a running room, a
// console that keeps what it is told, and a handler run that records calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

class CapturingConsole final : public tagIConsole {
public:
    bool Create(const wchar_t*, bool) override { return true; }
    void Output(const char* fmt, ...) override __attribute__((format(printf, 2, 3)))
    {
        char buf[1024];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
    std::string text;
};

// A handler: what a compiled event function would do, given self and other.
using TestHandler = std::function<void(CInstance* self, CInstance* other)>;

// Events made by tests point their code at one of these.
struct TestCode {
    TestHandler run;
};

inline bool RunTestCode(CInstance* self, CInstance* other, CCode* code, RValue*, int)
{
    Code_Error_Occured = false;
    auto* tc = reinterpret_cast<TestCode*>(code);
    if (tc->run) tc->run(self, other);
    return true;
}

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FINALIZE_Object_Main();
        Object_Init();
        saved_dbg = dbg_csol;
        saved_rel = rel_csol;
        dbg_csol = &console;
        rel_csol = &console;
        g_pfnEventCodeRun = RunTestCode;
        g_pRunInstances = &room;
        New_Room = -1;
        Code_Error_Occured = false;
        g_GameFormatVersion = 9;
    }

    void TearDown() override
    {
        for (CInstance* i : instances) delete i;
        instances.clear();
        g_pRunInstances = nullptr;
        FINALIZE_Object_Main();
        FINALIZE_Instance_Class();
        for (TestCode* c : codes) delete c;
        dbg_csol = saved_dbg;
        rel_csol = saved_rel;
        g_pfnEventCodeRun = Code_Execute;
        New_Room = -1;
    }

    CObjectKV* MakeObject(int index, int parent = -1, const char* name = nullptr)
    {
        CObjectKV* o = new CObjectKV(index);
        o->m_parentIndex = parent;
        std::string n = name ? name : "obj" + std::to_string(index);
        o->SetName(n.c_str());
        Object_Insert(o);
        return o;
    }

    // An event of `object` that runs the handler.
    CEvent* Define(int object, int type, int subtype, TestHandler run = nullptr)
    {
        auto* code = new TestCode{std::move(run)};
        codes.push_back(code);
        CEvent* ev = new CEvent();
        ev->m_owner = object;
        ev->m_code = reinterpret_cast<CCode*>(code);
        Object_Lookup(object)->AddEvent(type, subtype, ev);
        return ev;
    }

    // A live instance in the room's active list and its object's lists.
    CInstance* Spawn(int object, int id = -1)
    {
        CInstance* i =
            CInstance::Alloc(0.0f, 0.0f, id < 0 ? 100000 + static_cast<int>(instances.size()) : id, object, true);
        i->SetID(i->i_id, true);
        room.AddActive(i);
        instances.push_back(i);
        return i;
    }

    void Forget(CInstance* i)
    {
        room.RemoveActive(i);
        for (auto& p : instances)
            if (p == i) p = nullptr;
        delete i;
    }

    SRoomInstances room;
    CapturingConsole console;
    std::vector<CInstance*> instances;
    std::vector<TestCode*> codes;
    tagIConsole* saved_dbg = nullptr;
    tagIConsole* saved_rel = nullptr;
};

// Two instances of one object, for the tests of what a write to one of them keeps in step.
class TwoInstancesTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        MakeObject(0);
        a = Spawn(0);
        b = Spawn(0);
    }
    CInstance* a = nullptr;
    CInstance* b = nullptr;
};
