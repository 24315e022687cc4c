// labels: passes instance
#include "runner/data/ds_handles.h"
#include "runner/data/map.h"
#include "runner/net/http_requests.h"
#include "runner/net/platform_services.h"
#include "tests/instance/passes_fixture.h"

namespace {

// Puts hand-made HTTP requests in the queue, runs HandleAsyncEvents and checks who hears of them
// and what is left afterwards. ProcessWithMap serves as the process function of each request: it
// adds a map, reports its index and returns g_subtypeToReturn, which the pass raises as an
// ev_other event. While that event runs, g_HTTP_AsyncLoad names the map, and object 0 records the
// index, whether the map exists and the instance id.
int g_subtypeToReturn = 62;
int g_cleanups = 0;

int ProcessWithMap(HTTP_REQ_CONTEXT*, void*, int* mapIndex)
{
    *mapIndex = DS_TableAdd(themaps, new CDS_Map());
    return g_subtypeToReturn;
}
void Cleanup(HTTP_REQ_CONTEXT*) { ++g_cleanups; }

class AsyncPass : public PassTest {
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        g_cleanups = 0;
        g_subtypeToReturn = 62;
        MakeObject(0);
        MakeObject(1);
        Define(0, ev_other, 62, [this](CInstance* self, CInstance*) {
            seenMaps.push_back(g_HTTP_AsyncLoad);
            // This has to be looked up inside the event, as the map is gone once the pass returns.
            mapAlive.push_back(DS_TableGet(themaps, g_HTTP_AsyncLoad) != nullptr);
            log.push_back("http:" + std::to_string(self->i_id));
        });
        Lists();
    }
    void TearDown() override
    {
        // Frees requests that a test leaves queued, such as the receiving one, so the next test
        // starts with an empty list.
        HTTP_FreeAll();
        PassTest::TearDown();
    }
    HTTP_REQ_CONTEXT* Request(int state)
    {
        auto* r = new HTTP_REQ_CONTEXT();
        r->m_state = state;
        r->m_pProcess = ProcessWithMap;
        r->m_pCleanup = Cleanup;
        HTTP_Add(r);
        return r;
    }
    std::vector<int> seenMaps;
    std::vector<bool> mapAlive;
};

TEST_F(AsyncPass, CompletedRequestReachesEveryInstanceAndItsMapIsGoneAfter)
{
    Spawn(0, 1);
    Spawn(0, 2);
    Spawn(1, 3);
    Request(HTTP_STATE_COMPLETED);
    New_Room = 4;  // asynchronous results arrive even while a room change waits
    HandleAsyncEvents();
    New_Room = -1;
    EXPECT_EQ(Joined(), "http:1 http:2");
    ASSERT_EQ(seenMaps.size(), 2u);
    // The request is processed once, and both instances are shown the same map.
    EXPECT_EQ(seenMaps[0], seenMaps[1]);
    EXPECT_TRUE(mapAlive[0]);
    EXPECT_EQ(DS_TableGet(themaps, seenMaps[0]), nullptr);
    EXPECT_EQ(g_HTTP_AsyncLoad, -1);
    EXPECT_EQ(g_pHttpHead, nullptr);
    EXPECT_EQ(g_cleanups, 1);
}

TEST_F(AsyncPass, SubtypesOutsideTheAsynchronousRangeAreNotRaised)
{
    Spawn(0, 1);
    for (int subtype : {59, 65, 76}) {
        g_subtypeToReturn = subtype;
        log.clear();
        Request(HTTP_STATE_COMPLETED);
        HandleAsyncEvents();
        EXPECT_EQ(Joined(), "") << subtype;
        // The request is used up even though no event was raised for it.
        EXPECT_EQ(g_pHttpHead, nullptr);
    }
}

TEST_F(AsyncPass, ReceivingRequestGetsAProgressEventEachPassAndStays)
{
    Spawn(0, 1);
    HTTP_REQ_CONTEXT* r = Request(HTTP_STATE_RECEIVING);
    r->m_pUrl = "http://127.0.0.1/x";
    r->m_length = 10;
    HandleAsyncEvents();
    HandleAsyncEvents();
    EXPECT_EQ(Joined(), "http:1 http:1");
    EXPECT_EQ(g_pHttpHead, r);
    // The map of a progress event is freed as well, though its request stays queued and is not
    // cleaned up yet.
    EXPECT_EQ(DS_TableGet(themaps, seenMaps[0]), nullptr);
    EXPECT_EQ(g_cleanups, 0);
}

TEST_F(AsyncPass, QueuedPlatformCallbacksRunFirst)
{
    // The hook's lambda captures nothing, so it reaches this test's log through a static pointer.
    static std::vector<std::string>* order;
    order = &log;
    g_PlatformServiceHooks.performScript = [](int, int, RValue*, RValue*) {
        order->push_back("callback");
        return true;
    };
    KVLCallback(3, 0, nullptr);
    Spawn(0, 1);
    Request(HTTP_STATE_COMPLETED);
    HandleAsyncEvents();
    EXPECT_EQ(Joined(), "callback http:1");
    // A second pass adds nothing: the callback and the request were both consumed by the first.
    HandleAsyncEvents();
    EXPECT_EQ(Joined(), "callback http:1");
}

}  // namespace
