// labels: rooms
// links: vx_gamedata_writer
#include "tests/run/rooms_fixture.h"

#include "runner/core/code_call_entry.h"

// Covers a running room's instance lists and tile array, and the records a stored room keeps for
// later entry. The fixture makes a fresh room the running one and sets the id counter to 100, so
// the first instance added gets 101. Activation and destruction are two-step: a test sets flags on
// an instance, then UpdateActive moves it between the lists or RemoveMarked takes it out. The last
// two tests add to stored rooms instead, and drop the fixture's room before entering them.
class RoomContentsTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        MakeObjects();
        live = new CRoom();
        Run_Room_Set(live);
        room_maxid = 100;
    }
};

TEST_F(RoomContentsTest, EqualDepthsKeepInsertionOrder)
{
    CInstance* p = live->AddInstance(0, 0, 0);
    CInstance* q = live->AddInstance(0, 0, 0);
    CInstance* r = live->AddInstance(0, 0, 0);
    CInstance* front = live->AddInstance(0, 0, 1);
    CInstance* back = live->AddInstance(0, 0, 2);
    // This form gives the depth itself, 5, before object 0. That ties with back, whose object has
    // depth 5, so the later one goes after it.
    CInstance* deep = live->AddInstance(0, 0, 5, 0);
    EXPECT_EQ(ActiveIds(live), (std::vector<int>{front->i_id, p->i_id, q->i_id, r->i_id, back->i_id, deep->i_id}));
    EXPECT_EQ(p->i_id, 101);
    EXPECT_EQ(room_maxid, 106);
    EXPECT_EQ(CInstance::Find(q->i_id), q);
    EXPECT_EQ(live->AddInstance(0, 0, static_cast<CLayer*>(nullptr), 0), nullptr);
    EXPECT_EQ(room_maxid, 106) << "no id is spent on a refused layer";
}

TEST_F(RoomContentsTest, RemoveMarkedRebuildsTheTreeOnlyPast250)
{
    struct Case {
        int destroyed;
        int discards;
    };
    // The two cases sit on either side of the limit: 250 removals leave the collision tree alone,
    // 251 discard and rebuild it once.
    for (const Case& c : {Case{250, 0}, Case{251, 1}}) {
        SCOPED_TRACE(c.destroyed);
        live->ClearInstances();
        g_CollisionTreeDiscards = g_CollisionTreeRebuilds = 0;
        std::vector<CInstance*> made;
        // Cycling through three objects spreads the instances over three depths, so the marked
        // ones are not one unbroken run in the depth-ordered list.
        for (int i = 0; i < 300; ++i) made.push_back(live->AddInstance(0, 0, i % 3));
        for (int i = 0; i < c.destroyed; ++i) {
            made[i]->i_flags |= INSTF_DESTROYED;
            // Setting the flag does not count the instance, so the test keeps the count in step by
            // hand. RemoveMarked brings it back to zero.
            ++CInstance::ms_markedCount;
        }
        // Ids are copied before the removal, since a marked instance's pointer must not be read
        // afterwards. The entry at index c.destroyed is the first one left unmarked.
        int keptId = made[c.destroyed]->i_id;
        int goneId = made[0]->i_id;
        live->RemoveMarked();
        EXPECT_EQ(live->m_Active.count, 300 - c.destroyed);
        EXPECT_EQ(g_CollisionTreeDiscards, c.discards);
        EXPECT_EQ(g_CollisionTreeRebuilds, c.discards);
        EXPECT_EQ(CInstance::ms_markedCount, 0);
        EXPECT_EQ(CInstance::Find(goneId), nullptr);
        EXPECT_NE(CInstance::Find(keptId), nullptr);
    }
}

TEST_F(RoomContentsTest, RemoveMarkedReachesTheDeactivatedList)
{
    CInstance* a = live->AddInstance(0, 0, 0);
    CInstance* b = live->AddInstance(0, 0, 0);
    b->i_flags |= INSTF_DEACTIVATED;
    // This pass is what puts b in the deactivated list; without it b would still be in the active
    // one when it is removed.
    live->UpdateActive();
    b->i_flags |= INSTF_DESTROYED;
    CInstance::ms_markedCount = 1;
    int bid = b->i_id;
    live->RemoveMarked();
    EXPECT_EQ(ActiveIds(live), (std::vector<int>{a->i_id}));
    EXPECT_TRUE(DeactiveIds(live).empty());
    EXPECT_EQ(CInstance::Find(bid), nullptr);
}

// An instance whose activation changed during the step is still in its former list when it is
// destroyed; it must be unlinked from that list, not from the one its flag names.
TEST_F(RoomContentsTest, RemoveMarkedUnlinksFromTheListAnInstanceIsStillIn)
{
    CInstance* kept = live->AddInstance(0, 0, 0);
    CInstance* sleeper = live->AddInstance(0, 0, 2);
    sleeper->i_flags |= INSTF_DEACTIVATED;
    live->UpdateActive();
    CInstance* head = live->AddInstance(0, 0, 1);  // depth -5: the head of the active list
    ASSERT_EQ(live->m_Active.head, head);
    // Deactivated this step but not yet moved; reactivated this step but not yet moved.
    head->i_flags |= INSTF_DEACTIVATED | INSTF_DESTROYED;
    // No UpdateActive follows, so sleeper's flag now says active while it is still linked in the
    // deactivated list. The instance at the head is in the opposite state.
    sleeper->i_flags &= ~INSTF_DEACTIVATED;
    sleeper->i_flags |= INSTF_DESTROYED;
    CInstance::ms_markedCount = 2;
    const int keptId = kept->i_id;
    live->RemoveMarked();
    EXPECT_EQ(ActiveIds(live), (std::vector<int>{keptId}));
    EXPECT_EQ(live->m_Active.count, 1);
    // Counts and tails are checked as well as ids, because unlinking through the wrong list could
    // leave the ids right and these wrong.
    EXPECT_EQ(live->m_Active.tail, kept);
    EXPECT_TRUE(DeactiveIds(live).empty());
    EXPECT_EQ(live->m_Deactive.count, 0);
    EXPECT_EQ(live->m_Deactive.tail, nullptr);
}

TEST_F(RoomContentsTest, UpdateActiveMovesBothWaysAndLeavesUnchangedOnesInPlace)
{
    CInstance* a = live->AddInstance(0, 0, 1);  // depth -5
    CInstance* b = live->AddInstance(0, 0, 0);
    CInstance* c = live->AddInstance(0, 0, 2);  // depth 5
    // Deactivated and reactivated before the pass: never leaves its place.
    b->i_flags |= INSTF_DEACTIVATED;
    b->i_flags &= ~INSTF_DEACTIVATED;
    a->i_flags |= INSTF_DEACTIVATED;
    live->UpdateActive();
    EXPECT_EQ(ActiveIds(live), (std::vector<int>{b->i_id, c->i_id}));
    EXPECT_EQ(DeactiveIds(live), (std::vector<int>{a->i_id}));
    // This flag records the list the instance is really in, while INSTF_DEACTIVATED records the
    // state asked for. The two may differ until UpdateActive runs.
    EXPECT_TRUE(a->i_flags & INSTF_IN_DEACTIVE_LIST);
    a->i_flags &= ~INSTF_DEACTIVATED;
    live->UpdateActive();
    EXPECT_EQ(ActiveIds(live), (std::vector<int>{a->i_id, b->i_id, c->i_id})) << "back by depth, not at the end";
    EXPECT_FALSE(a->i_flags & INSTF_IN_DEACTIVE_LIST);
    EXPECT_EQ(live->m_Deactive.count, 0);
}

TEST_F(RoomContentsTest, SortTilesIsStableAndDescending)
{
    for (float d : {10.0f, 20.0f, 10.0f}) {
        RTile t;
        t.depth = d;
        live->AddTile(t);
    }
    // Ids are noted before sorting because the entries change places. Depths 10, 20, 10 become 20,
    // 10, 10, with the two tens in their first order.
    int first = live->m_pTiles[0].id, middle = live->m_pTiles[1].id, last = live->m_pTiles[2].id;
    live->SortTiles();
    EXPECT_EQ(live->m_pTiles[0].id, middle);
    EXPECT_EQ(live->m_pTiles[1].id, first);
    EXPECT_EQ(live->m_pTiles[2].id, last);
    EXPECT_EQ(live->FindTile(last), 2);
    live->DeleteTilesDepth(10.0f);
    EXPECT_EQ(live->m_tileCount, 1);
    // DeleteTile takes an index, not an id. Index 5 is past the single tile left and changes
    // nothing; deleting index 0 then empties the array, and its pointer becomes null.
    live->DeleteTile(5);
    live->DeleteTile(0);
    EXPECT_EQ(live->m_pTiles, nullptr);
    EXPECT_EQ(live->FindTile(middle), -1);
}

// An instance added to a stored room at run time has no code of its own: it must not pick up
// the code of the room's first creation record through code entry 0.
TEST_F(RoomContentsTest, StoredInstancesRunNoOtherRecordsCode)
{
    const bool savedVXC = g_fVXC;
    g_fVXC = true;
    gamedata::RoomRecord r;
    r.name = "rm";
    r.instances = {{0, 0, 0, 1}};
    // The first record is given both kinds of code, so that the added instance would have
    // something to pick up by mistake.
    r.instances[0].creationCode = 3;
    r.instances[0].preCreateCode = 4;
    ASSERT_TRUE(LoadRooms({r})) << GameData_Error();
    MakeObjects();
    // Set again after loading, so that the id expected below does not depend on what loading did
    // to the counter.
    room_maxid = 100;
    CRoom* t = Room_Data(0);
    int id = t->AddInstanceToStorage(12.7f, 3.2f, 0);
    EXPECT_EQ(id, 101);
    ASSERT_EQ(t->m_instanceRecordCount, 2);
    const VXRoomInstance* added = t->m_ppInstanceRecords[1];
    // The position is stored in whole pixels with the fraction dropped: 12.7 becomes 12, not 13.
    EXPECT_EQ(added->x, 12);
    EXPECT_EQ(added->colour, 0xFFFFFFFFu);
    EXPECT_EQ(t->m_ppInstanceRecords[0]->id, 1) << "earlier records are kept";
    delete live;
    live = nullptr;
    CRoom* room = Enter(0);
    // Pending entries follow record order: the loaded instance is first and the one added at run
    // time second.
    ASSERT_EQ(room->m_pendingCreateCount, 2);
    EXPECT_NE(room->m_pPendingCreate[0].createCode, nullptr);
    EXPECT_EQ(room->m_pPendingCreate[1].id, 101);
    EXPECT_EQ(room->m_pPendingCreate[1].createCode, nullptr);
    EXPECT_EQ(room->m_pPendingCreate[1].preCreateCode, nullptr);
    // The running room is unset before the delete, so that it never points to a freed room.
    Run_Room_Set(nullptr);
    delete live;
    live = nullptr;
    Room_Free();
    Code_FreeEntries();
    g_fVXC = savedVXC;
}

TEST_F(RoomContentsTest, RoomAddedAtRunTimeTakesStoredRecords)
{
    int index = Room_Add();
    CRoom* t = Room_Data(index);
    EXPECT_EQ(GameData_I32(t->m_pRecord + 16), 30);
    EXPECT_EQ(t->AddInstanceToStorage(1, 2, 1), 101);
    // The returned id is the tile counter's new value. The tenth argument, 7, is the depth seen
    // again on the live tile after entry.
    EXPECT_EQ(t->AddTileToStorage(0, 0, 0, 16, 16, 1, 1, 5, 6, 7, 0xFF000000), room_maxtileid);
    delete live;
    live = nullptr;
    CRoom* room = Enter(index);
    EXPECT_EQ(ActiveIds(room), (std::vector<int>{101}));
    ASSERT_EQ(room->m_tileCount, 1);
    EXPECT_FLOAT_EQ(room->m_pTiles[0].depth, 7.0f);
    // Clearing acts on the stored room's records, not on the tiles of the room that was entered.
    t->ClearStorageTiles();
    EXPECT_EQ(t->m_tileRecordCount, 0);
}
