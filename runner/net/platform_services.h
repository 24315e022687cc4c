// Script callbacks that platform services queue from their own threads, run on the game thread
// by the asynchronous pass. The least form of the platform services.
#pragma once

using PFN_KVLCallback = void (*)(void* data);

void QueueKVLCallback(PFN_KVLCallback fn, void* data);  // any thread
void ProcessKVLCallbacks();  // game thread: runs and empties the queue
void ProcessPushNotifications();  // nothing arrives on this platform
