#pragma once
// Rooms written with the game data writer, loaded, and made live; a small object table whose
// objects differ only in depth; the collector off so that removed instances go at once.
#include <string>
#include <vector>

#include "runner/core/gc.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"
#include "tests/run/gamedata_fixture.h"
#include "tools/gamedata/room_writer.h"

class RoomTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        savedGC = g_fGarbageCollection;
        g_fGarbageCollection = false;
        FINALIZE_Object_Main();
        g_CollisionTreeDiscards = g_CollisionTreeRebuilds = 0;
        CInstance::ms_markedCount = 0;
    }
    void TearDown() override
    {
        Run_Room_Set(nullptr);
        delete live;
        live = nullptr;
        Room_Free();
        FINALIZE_Object_Main();
        FINALIZE_Instance_Class();
        g_fGarbageCollection = savedGC;
        GameDataTest::TearDown();
    }

    // Objects 0, 1 and 2 at depths 0, -5 and 5.
    static void MakeObjects()
    {
        const int depths[] = {0, -5, 5};
        for (int i = 0; i < 3; ++i) {
            auto* o = new CObjectKV(i);
            o->SetName(("obj" + std::to_string(i)).c_str());
            o->m_depth = depths[i];
            Object_Insert(o);
        }
    }

    static gamedata::HeaderInfo RoomHeader(int version = 15)
    {
        gamedata::HeaderInfo h = Header(version);
        h.generation = 1;
        return h;
    }

    bool LoadRooms(const std::vector<gamedata::RoomRecord>& rooms, gamedata::HeaderInfo h)
    {
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, h);
        gamedata::WriteRooms(w, rooms);
        return Load(w.Finish());
    }
    bool LoadRooms(const std::vector<gamedata::RoomRecord>& rooms) { return LoadRooms(rooms, RoomHeader()); }

    // The running room made as a live copy of the template of that index.
    CRoom* Enter(int index)
    {
        live = new CRoom();
        Run_Room_Set(live);
        live->Assign(Room_Data(index), false, true);
        return live;
    }

    static std::vector<int> ActiveIds(const CRoom* room)
    {
        std::vector<int> ids;
        for (CInstance* i = room->m_Active.head; i; i = i->i_activenext) ids.push_back(i->i_id);
        return ids;
    }
    static std::vector<int> DeactiveIds(const CRoom* room)
    {
        std::vector<int> ids;
        for (CInstance* i = room->m_Deactive.head; i; i = i->i_activenext) ids.push_back(i->i_id);
        return ids;
    }

    CRoom* live = nullptr;
    bool savedGC = true;
};
