/*
 * Keeps a mutex-guarded linked list of push events and registers the push built-ins, which answer
 * fixed numbers. Push_SendEvent puts a record at the head of the list, and Push_FreeQueue unlinks
 * and deletes the records under the same lock. Dispatching does nothing, so records stay until the
 * queue is freed.
 */
#include "runner/builtins/push_builtins.h"

#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/mutex.h"
#include "runner/core/value.h"

SPushNotificationEvent* g_pPushHead = nullptr;

namespace {

// Made on first use; the static's initialisation is safe when two senders race to it.
Mutex& QueueMutex()
{
    // The pointer is set only after Init has run, and the mutex is never deleted, so it stays
    // usable while other statics are being destroyed.
    static Mutex* s_mutex = [] {
        Mutex* m = new Mutex();
        m->Init("PushQueue");
        return m;
    }();
    return *s_mutex;
}

void ReturnReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

void F_Push_LocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    // Answers 0, where the other push built-ins answer -1.
    dbg_csol->Output("Push notification functionality not supported on this platform\n");
    ReturnReal(result, 0);
}

void F_Push_Unsupported(RValue& result, CInstance*, CInstance*, int, RValue*) { ReturnReal(result, -1); }

}  // namespace

SPushNotificationEvent::SPushNotificationEvent(int flag, ePushEventType type, const char* text)
    : m_pNext(nullptr), m_flag(flag), m_type(type), m_pText(text ? VXStrDup(text) : nullptr)
{
}

SPushNotificationEvent::~SPushNotificationEvent()
{
    if (m_pText) VXFree(m_pText);
}

void Push_InitQueue() { QueueMutex(); }

void Push_SendEvent(int flag, ePushEventType type, const char* text)
{
    // Built before the lock is taken, so allocation and console output do not hold up other
    // senders.
    SPushNotificationEvent* event = new SPushNotificationEvent(flag, type, text);
    dbg_csol->Output("Queue PushEvent: type=%d\n", (int)type);
    MutexGuard guard(QueueMutex());
    event->m_pNext = g_pPushHead;
    g_pPushHead = event;
}

void Push_DispatchEvents() {}

void Push_FreeQueue()
{
    MutexGuard guard(QueueMutex());
    while (g_pPushHead) {
        // The link is read before the delete, since it lives in the record being freed.
        SPushNotificationEvent* next = g_pPushHead->m_pNext;
        delete g_pPushHead;
        g_pPushHead = next;
    }
}

void InitPushFunctions()
{
    init_csol->Output("InitPushFunctions...");
    Function_Add("push_local_notification", F_Push_LocalNotification, 4, false);
    Function_Add("push_get_first_local_notification", F_Push_Unsupported, 1, false);
    Function_Add("push_get_next_local_notification", F_Push_Unsupported, 1, false);
    Function_Add("push_cancel_local_notification", F_Push_Unsupported, 1, false);
    Function_Add("push_get_application_badge_number", F_Push_Unsupported, 0, false);
    Function_Add("push_set_application_badge_number", F_Push_Unsupported, 1, false);
}
