#pragma once
// Background buffer saves and loads as pending requests: the asynchronous pass does a request's
// file work in its step callback and raises event 72 with its map.
struct SAsyncBufferJob;

// Takes the job; answers the new request's id.
int BufferAsync_Queue(SAsyncBufferJob* job);
