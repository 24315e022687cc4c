// Set-up shared by the pass tests: the instance fixture plus per-event lists built on demand,
// a clean input state and a log of the events raised.
#pragma once

#include <string>
#include <vector>

#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/passes.h"
#include "runner/platform/input.h"
#include "runner/platform/input_view.h"
#include "tests/instance/instance_fixture.h"

class PassTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        IO_Clear();
        View_ClearKeys();
        g_DoMouseButton_Last = 0;
        MouseAt(-1000, -1000);
        g_Visible = true;
        g_isPelk = false;
    }
    void TearDown() override
    {
        FINALIZE_Object_Lists();
        Sprite_Init();
        IO_Clear();
        InstanceTest::TearDown();
    }

    // The pointer as the view reports it, in the room while views are one to one.
    static void MouseAt(int x, int y)
    {
        g_MouseX = g_MousePosX[0] = x;
        g_MouseY = g_MousePosY[0] = y;
    }

    // An event that appends "name" (and the instance id) to the log.
    void Log(int object, int type, int subtype, const std::string& name)
    {
        Define(object, type, subtype,
               [this, name](CInstance* self, CInstance*) { log.push_back(name + ":" + std::to_string(self->i_id)); });
    }

    void Lists() { Create_Object_Lists(); }

    // A 10 x 10 sprite with its origin at the top left.
    int Square()
    {
        auto* s = NewTestSprite();
        s->m_numb = 1;
        s->m_width = s->m_height = 10;
        s->m_bbox = {0, 0, 9, 9};
        return AddTestSprite(s);
    }

    CInstance* SpawnAt(int object, float x, float y, int sprite = -1)
    {
        CInstance* i = Spawn(object);
        i->SetPosition(x, y);
        if (sprite >= 0) i->SetSpriteIndex(sprite);
        i->i_flags |= INSTF_BBOX_DIRTY;
        i->Compute_BoundingBox(true);
        return i;
    }

    std::string Joined() const
    {
        std::string s;
        for (const std::string& e : log) s += (s.empty() ? "" : " ") + e;
        return s;
    }

    std::vector<std::string> log;
};
