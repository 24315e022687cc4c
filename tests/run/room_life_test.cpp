// labels: passes run
#include <map>

#include "runner/core/gc.h"
#include "runner/instance/event.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/passes.h"
#include "runner/instance/run_state.h"
#include "runner/layer/room_layers.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_life.h"
#include "tests/instance/instance_fixture.h"

namespace {

// One instance of a room template.
struct TemplateInstance {
    // Also the key by which a carried instance is matched to a template entry, so two rooms may
    // list the same id on purpose.
    int id;
    int object;
    float x;
    bool persistent;
};

// Runs the room life cycle on rooms described by the maps below. The hooks in g_RoomLife build a
// room from its templates, event handlers and creation code write to log, and a test compares what
// Take returns with the expected order.
class RoomLife : public InstanceTest {
protected:
    // The hooks capture nothing, so they reach the running fixture through this pointer. It has to
    // be set before a room is started.
    static RoomLife* s_self;

    void SetUp() override
    {
        InstanceTest::SetUp();
        // Rooms here own their instances outright; the collector's ownership is shown by the
        // games the runner process runs.
        g_fGarbageCollection = false;
        s_self = this;
        Run_Room_Set(nullptr);
        // Starts from an empty table, so a hook that one test installs, such as extensionsInit,
        // does not reach the next.
        g_RoomLife = {};
        g_RoomLife.roomCount = [] { return 3; };
        g_RoomLife.firstRoom = [] { return 0; };
        // Builds the room's instances in template order and hands back the list of those it made.
        // It fires no events itself; the create events in the log come from the code under test.
        g_RoomLife.fillRoom = [](CRoom* room, int index, const SRoomCreatedInstance** created, int* count) {
            s_self->fills.push_back(index);
            // A reference into the map, so the array given out below outlives this call and holds
            // until the same room is filled again.
            auto& made = s_self->created[index];
            made.clear();
            for (const TemplateInstance& t : s_self->templates[index]) {
                CInstance* i = CInstance::Alloc(t.x, 0.0f, t.id, t.object, true);
                i->SetID(t.id, true);
                if (t.persistent) i->i_flags |= INSTF_PERSISTENT;
                room->AddActive(i);
                made.push_back({t.id, nullptr, s_self->instanceCode});
            }
            *created = made.data();
            *count = static_cast<int>(made.size());
        };
        g_RoomLife.creationCode = [](int index) {
            // Looks before indexing, so asking about a room without code adds no entry and gives
            // null.
            return s_self->roomCode.count(index) ? s_self->roomCode[index] : nullptr;
        };
        MakeObject(0);
        // Every event of object 0 that the life cycle fires leaves a "name:id" entry, so a
        // missing, extra or misplaced event changes the logged string.
        for (auto [type, subtype, name] : {std::tuple{ev_pre_create, 0, "pre"},
                                           {ev_create, 0, "create"},
                                           {ev_other, 2, "gamestart"},
                                           {ev_other, 3, "gameend"},
                                           {ev_other, 4, "roomstart"},
                                           {ev_other, 5, "roomend"}})
            Log(0, type, subtype, name);
        instanceCode =
            Code([this](CInstance* self, CInstance*) { log.push_back("code:" + std::to_string(self->i_id)); });
    }

    void TearDown() override
    {
        // Ending the game fires room end and game end handlers, which write to this fixture, so it
        // comes before the hooks and the base fixture are taken down.
        if (Run_Room) Run_EndGame();
        // Persistent instances still held in persinst belong to no room at this point and are
        // deleted here. The count is then zeroed so that no dead pointer is reached.
        for (int i = 0; i < persnumb; ++i) delete persinst[i];
        persnumb = 0;
        g_RoomLife = {};
        Run_Room_Set(nullptr);
        InstanceTest::TearDown();
        // Switched back on last, so the teardown runs under the same ownership setting as the test
        // did.
        g_fGarbageCollection = true;
    }

    // The object behind the returned pointer is a TestCode, so its fields must not be read as
    // those of a CCode. It is also recorded in codes.
    CCode* Code(TestHandler h)
    {
        auto* c = new TestCode{std::move(h)};
        codes.push_back(c);
        return reinterpret_cast<CCode*>(c);
    }

    void Log(int object, int type, int subtype, const std::string& name)
    {
        // The handler runs long after this call returns, so it holds its own copy of the name.
        Define(object, type, subtype,
               [this, name](CInstance* self, CInstance*) { log.push_back(name + ":" + std::to_string(self->i_id)); });
    }

    // Empties the log as it reads it, so each call shows only what happened since the one before.
    // Tests also call it just to drop events they do not check.
    std::string Take()
    {
        std::string s;
        for (const std::string& e : log) s += (s.empty() ? "" : " ") + e;
        log.clear();
        return s;
    }

    std::map<int, std::vector<TemplateInstance>> templates;
    // Owns the arrays that fillRoom hands out.
    std::map<int, std::vector<SRoomCreatedInstance>> created;
    std::map<int, CCode*> roomCode;
    // Room indices in the order they were filled; a woken room adds nothing here.
    std::vector<int> fills;
    std::vector<std::string> log;
    CCode* instanceCode = nullptr;
};
RoomLife* RoomLife::s_self = nullptr;

TEST_F(RoomLife, GameStartRunsAfterEveryCreateAndBeforeTheRoomCode)
{
    templates[0] = {{1, 0, 0, false}, {2, 0, 0, false}};
    // Logs the event type as well, which pins down that room code runs with -2 as the current
    // event.
    roomCode[0] =
        Code([this](CInstance*, CInstance*) { log.push_back("roomcode@" + std::to_string(Current_Event_Type)); });
    StartGame();
    // Each instance finishes pre-create, create and its own code before the next one begins, while
    // game start and room start each go round all instances in a pass of their own.
    EXPECT_EQ(
        Take(),
        "pre:1 create:1 code:1 pre:2 create:2 code:2 gamestart:1 gamestart:2 roomcode@-2 roomstart:1 roomstart:2");
    EXPECT_EQ(Current_Room, 0);
    EXPECT_TRUE(CInstance::Find(1)->i_flags & INSTF_CREATED);
    Run_EndGame();
    EXPECT_EQ(Take(), "roomend:1 roomend:2 gameend:1 gameend:2");
    EXPECT_EQ(Run_Room, nullptr);
    EXPECT_EQ(CInstance::Find(1), nullptr);
}

TEST_F(RoomLife, PersistentInstanceTravelsWithoutANewCreateEvent)
{
    templates[0] = {{1, 0, 0, false}, {5, 0, 7, true}};
    templates[1] = {{3, 0, 0, false}};
    StartGame();
    Take();
    SwitchRoom(1);
    // The carried instance gets room end in the old room and room start in the new one, but no
    // create events. It comes after 3 because it joins behind the template's instances.
    EXPECT_EQ(Take(), "roomend:1 roomend:5 pre:3 create:3 code:3 roomstart:3 roomstart:5");
    EXPECT_EQ(CInstance::Find(1), nullptr);  // the room it left was not persistent
    CInstance* carried = CInstance::Find(5);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->i_x, 7.0f);
    // It joined the room itself, so no template entry clears its mark.
    EXPECT_TRUE(carried->i_flags & INSTF_CARRIED_IN);
    EXPECT_EQ(Run_Room->m_Active.count, 2);
}

// A persistent instance leaving a persistent room takes nothing of its layers along, and goes onto
// a layer of the room it joins.
TEST_F(RoomLife, ACarriedInstanceLeavesItsOldRoomsLayersForTheNewRooms)
{
    // The switch is global and layers are needed here, so the old value is kept and put back at
    // the end.
    const bool savedPelk = g_isPelk;
    g_isPelk = true;
    templates[0] = {{5, 0, 7, true}, {1, 0, 0, false}};
    templates[1] = {{3, 0, 0, false}};
    StartGame();
    CRoom* first = Run_Room;
    // Keeps the room alive across the switch, so that first can still be inspected while room 1
    // runs.
    first->m_persistent = true;
    for (int id : {5, 1}) {
        CInstance* i = CInstance::Find(id);
        // Both instances share a depth, so the layer given to the carried one in the new room can
        // be recognised by its depth of 40.
        i->i_depth = 40;
        CLayerManager::AddInstance(first, i);
    }
    SwitchRoom(1);
    CInstance* carried = CInstance::Find(5);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(first->m_InstanceElementLookup.Find(5), nullptr);
    EXPECT_NE(first->m_InstanceElementLookup.Find(1), nullptr) << "the one left asleep keeps its element";
    EXPECT_TRUE(carried->i_flags & INSTF_ON_LAYER);
    EXPECT_NE(carried->i_layerid, -1);
    EXPECT_EQ(CLayerManager::GetLayerIDForInstance(Run_Room, 5), carried->i_layerid);
    EXPECT_EQ(CLayerManager::GetLayerDepth(Run_Room, carried->i_layerid), 40);
    // Going back carries 5 a second time, now into a room that was asleep rather than freshly
    // filled.
    SwitchRoom(0);
    EXPECT_EQ(Run_Room, first);
    EXPECT_EQ(CLayerManager::GetLayerIDForInstance(first, 5), carried->i_layerid);
    g_isPelk = savedPelk;
}

TEST_F(RoomLife, TemplateInstanceOfTheSameIdTakesTheCarriedState)
{
    templates[0] = {{5, 0, 7, true}};
    templates[1] = {{5, 0, 0, false}, {6, 0, 0, false}};
    StartGame();
    // 42 differs from both the 7 it started with and the 0 in room 1's template, so the check
    // below tells which state survived.
    CInstance::Find(5)->i_x = 42.0f;
    Take();
    SwitchRoom(1);
    // Number 5 has no create events and yet comes before 6: it takes the place of its template
    // entry instead of joining at the end.
    EXPECT_EQ(Take(), "roomend:5 pre:6 create:6 code:6 roomstart:5 roomstart:6");
    CInstance* five = CInstance::Find(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->i_x, 42.0f);
    EXPECT_FALSE(five->i_flags & INSTF_CARRIED_IN);
    // Two, not three: the template's own 5 was not kept beside the carried one.
    EXPECT_EQ(Run_Room->m_Active.count, 2);
}

TEST_F(RoomLife, PersistentRoomSleepsAndWakesWithoutCreateEventsOrRoomCode)
{
    templates[0] = {{1, 0, 3, false}};
    templates[1] = {{2, 0, 0, false}};
    roomCode[0] = Code([this](CInstance*, CInstance*) { log.push_back("roomcode"); });
    StartGame();
    Run_Room->m_persistent = true;
    CInstance* sleeper = CInstance::Find(1);
    sleeper->i_x = 11.0f;
    Take();
    SwitchRoom(1);
    EXPECT_EQ(CInstance::Find(1), nullptr);  // asleep: out of the id map
    // The one left is instance 2 of the running room; the sleeper is out of its object's list too.
    EXPECT_EQ(Object_Lookup(0)->m_Instances.count, 1);
    Take();
    SwitchRoom(0);
    EXPECT_EQ(Take(), "roomend:2 roomstart:1");
    // The very same object comes back, not a copy built from the template.
    EXPECT_EQ(CInstance::Find(1), sleeper);
    EXPECT_EQ(sleeper->i_x, 11.0f);
    // Room 0 was filled only once, so waking it did not go through its template again.
    EXPECT_EQ(fills, (std::vector<int>{0, 1}));
}

// A woken room's instances are back in their objects' lists once each, in the room's order, the
// parent's list taking its child's; one left listed while asleep is not listed twice.
TEST_F(RoomLife, AWokenRoomListsEachInstanceOnceInItsObjects)
{
    // Object 1 is a child of object 0, so its instances belong in the recursive list of 0 but not
    // in the plain one.
    MakeObject(1, 0);
    ASSERT_TRUE(PatchParents());
    for (bool leftListed : {false, true}) {
        templates[0] = {{1, 0, 0, false}, {2, 1, 0, false}, {3, 0, 0, false}, {4, 1, 0, false}, {5, 1, 0, false}};
        templates[1] = {{9, 0, 0, false}};
        StartGame();
        Run_Room->m_persistent = true;
        CInstance* three = CInstance::Find(3);
        SwitchRoom(1);
        // Puts 3 back into its object's list while its room sleeps. Waking must then leave a
        // single entry, and in room order: 1, 3.
        if (leftListed) Object_Lookup(0)->AddInstance(three);
        SwitchRoom(0);
        auto ids = [](const SInstanceLinkedList& list) {
            std::vector<int> out;
            for (const SInstanceNode* n = list.head; n; n = n->next) out.push_back(n->inst->i_id);
            return out;
        };
        EXPECT_EQ(ids(Object_Lookup(0)->m_Instances), (std::vector<int>{1, 3})) << leftListed;
        EXPECT_EQ(ids(Object_Lookup(1)->m_Instances), (std::vector<int>{2, 4, 5})) << leftListed;
        EXPECT_EQ(ids(Object_Lookup(0)->m_InstancesRecursive), (std::vector<int>{1, 2, 3, 4, 5})) << leftListed;
        // Ends the game so that the second round fills both rooms afresh instead of waking the
        // ones from the first.
        Run_EndGame();
        Take();
    }
}

TEST_F(RoomLife, RoomChangeAskedByAFirstRoomCreateEventIsCarriedOut)
{
    templates[0] = {{1, 0, 0, false}};
    templates[1] = {{2, 0, 0, false}};
    // Replaces the logging create handler. Only instance 1 asks for the change, or the instance of
    // room 1 would ask again.
    Define(0, ev_create, 0, [this](CInstance* self, CInstance*) {
        log.push_back("create:" + std::to_string(self->i_id));
        if (self->i_id == 1) New_Room = 1;
    });
    StartGame();
    EXPECT_EQ(Current_Room, 1);
    EXPECT_EQ(New_Room, -1);
    // The game start and room start events of the first room were held back by the pending change.
    EXPECT_EQ(Take(), "pre:1 create:1 code:1 roomend:1 pre:2 create:2 code:2 roomstart:2");
}

TEST_F(RoomLife, RoomChangeAskedByARoomEndEventIsDropped)
{
    templates[0] = {{1, 0, 0, false}};
    templates[1] = {};
    Define(0, ev_other, 5, [](CInstance*, CInstance*) { New_Room = 2; });
    StartGame();
    // EndRoom and StartRoom are called separately so that New_Room can be read between them. The
    // handler sets it to 2 during EndRoom, yet it still reads 1 afterwards.
    New_Room = 1;
    EndRoom(false);
    EXPECT_EQ(New_Room, 1);
    StartRoom(1, false);
    EXPECT_EQ(Current_Room, 1);
}

TEST_F(RoomLife, GamePrepareSetsTheStartState)
{
    // Each value differs from the start state, so a field left untouched would fail its check.
    Score = 10;
    Lives = 3;
    Cursor_Sprite = 4;
    Transition_Kind = 2;
    Game_Prepare();
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lives, -1);
    EXPECT_EQ(Cursor_Sprite, -1);
    EXPECT_EQ(Cursor_Subimage, 0);
    EXPECT_EQ(Transition_Kind, 0);
}

TEST_F(RoomLife, ExtensionsThatFailStopTheGameBeforeAnyRoom)
{
    templates[0] = {{1, 0, 0, false}};
    g_RoomLife.extensionsInit = [] { return false; };
    StartGame();
    EXPECT_EQ(Run_Room, nullptr);
    // The first room was not even built, so the stop comes before fillRoom is called.
    EXPECT_TRUE(fills.empty());
}

TEST_F(RoomLife, OtherPassReadsTheRunningRoomsSize)
{
    templates[0] = {{1, 0, 150, false}};
    Log(0, ev_other, 0, "outside");
    RoomLife_InstallPassHooks();
    StartGame();
    Take();
    // The instance stands at x 150, outside a room 100 wide and inside one 200 wide. Changing the
    // width between two passes shows that it is read anew in each.
    Run_Room->m_width = 100;
    HandleOther();
    EXPECT_EQ(Take(), "outside:1");
    Run_Room->m_width = 200;
    HandleOther();
    EXPECT_EQ(Take(), "");
    // The installed hook is global and would otherwise stay in place for later tests.
    g_pfnPassRoomInfo = nullptr;
    FINALIZE_Object_Lists();
}

}  // namespace
