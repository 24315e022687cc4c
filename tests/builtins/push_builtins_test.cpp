// labels: misc
// Push notifications on a platform without them: what the built-ins answer, and the queue that
// senders on other threads fill.
#include <thread>
#include <vector>

#include "runner/builtins/push_builtins.h"
#include "runner/core/console.h"
#include "tests/builtins/builtin_call.h"

namespace {

// Checks the answers of the push built-ins and the linked list of events that Push_SendEvent
// builds behind g_pPushHead. The tests send events, then walk the list from the head through
// m_pNext. The list is global, so TearDown empties it before the next test starts.
class PushBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        // The suite can be set up again in one process, as under --gtest_repeat; the flag keeps
        // InitPushFunctions to one call.
        static bool registered = false;
        if (!registered) InitPushFunctions();
        registered = true;
    }
    void TearDown() override
    {
        Push_FreeQueue();
        BuiltinCall::TearDown();
    }
};

TEST_F(PushBuiltins, TheBuiltinsAnswerUnsupported)
{
    EXPECT_EQ(Num("push_local_notification", {1, 2, "title", "text"}), 0);
    const char* others[] = {"push_get_first_local_notification", "push_get_next_local_notification",
                            "push_cancel_local_notification", "push_set_application_badge_number"};
    for (const char* name : others) EXPECT_EQ(Num(name, {0}), -1) << name;
    EXPECT_EQ(Num("push_get_application_badge_number", {}), -1);
}

TEST_F(PushBuiltins, SendersOnManyThreadsLoseNoEvent)
{
    g_fInhibitDefaultOutput = true;
    Push_InitQueue();
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([t] {
            for (int i = 0; i < 100; ++i) Push_SendEvent(t, ePushEventType(1), "payload");
        });
    // The walk below takes no lock, so the senders must be joined before it starts. Four threads
    // with 100 events each make the 400 expected.
    for (std::thread& s : senders) s.join();
    g_fInhibitDefaultOutput = false;
    int count = 0;
    for (SPushNotificationEvent* e = g_pPushHead; e; e = e->m_pNext) {
        EXPECT_STREQ(e->m_pText, "payload");
        ++count;
    }
    EXPECT_EQ(count, 400);
    Push_DispatchEvents();
}

TEST_F(PushBuiltins, NewestEventFirstWithItsOwnCopyOfTheText)
{
    g_fInhibitDefaultOutput = true;
    char text[] = "first";
    Push_SendEvent(1, ePushEventType(0), text);
    // Changes the caller's buffer after the send: an event that kept only the pointer would read
    // "First" below.
    text[0] = 'F';
    Push_SendEvent(2, ePushEventType(0), "second");
    g_fInhibitDefaultOutput = false;
    ASSERT_NE(g_pPushHead, nullptr);
    EXPECT_STREQ(g_pPushHead->m_pText, "second");
    ASSERT_NE(g_pPushHead->m_pNext, nullptr);
    EXPECT_STREQ(g_pPushHead->m_pNext->m_pText, "first");
    EXPECT_EQ(g_pPushHead->m_pNext->m_flag, 1);
}

}  // namespace
