#pragma once
// Local push notifications, which this platform does not offer: the built-ins answer that, and
// the event queue stays for senders on any thread.
// The sender's kind of event, carried through the queue as given.
enum ePushEventType : int {};

struct SPushNotificationEvent {
    SPushNotificationEvent(int flag, ePushEventType type, const char* text);
    ~SPushNotificationEvent();
    SPushNotificationEvent(const SPushNotificationEvent&) = delete;
    SPushNotificationEvent& operator=(const SPushNotificationEvent&) = delete;

    SPushNotificationEvent* m_pNext;
    int m_flag;
    ePushEventType m_type;
    char* m_pText;
};

extern SPushNotificationEvent* g_pPushHead;

void InitPushFunctions();
void Push_InitQueue();
// Links a record holding its own copy of text in front of the queue (newest first).
void Push_SendEvent(int flag, ePushEventType type, const char* text);
// Called once a frame by the asynchronous pass; nothing is dispatched on this platform.
void Push_DispatchEvents();
// Empties the queue (at shut-down and between tests).
void Push_FreeQueue();
