#pragma once
// Buffers saved to files and filled from files in the background: the built-ins collect the
// files of a request (alone, or a named group of them), the request waits in the pending list
// and the asynchronous pass of a later step does the file work and raises event 72 with the
// request's map. The pending list lives in a module above this one; the module table installs
// the hook that queues a request there. Unset, nothing can be queued and the built-ins answer -1.
#include <cstdint>
#include <string>
#include <vector>

// One file of a request.
struct SAsyncBuffer {
    SAsyncBuffer* next = nullptr;
    int bufferIndex = -1;  // loads: the buffer filled
    std::string fileName;
    std::vector<uint8_t> data;  // saves: the bytes, copied when the save was asked for
    int size = 0;  // saves: bytes to write; loads: bytes to copy (-1 the whole file)
    int offset = 0;  // saves: where the bytes came from; loads: where they go
};

struct SAsyncBufferJob {
    ~SAsyncBufferJob();
    SAsyncBuffer* entries = nullptr;  // newest first
    std::string groupName;
    bool isSave = false;
    bool isGroup = false;
    int status = 1;  // 0 once a file failed
    int error = 0;
    bool done = false;
};

// The file work of a request: every file is tried, a failure only sets the status to 0.
void BufferAsync_Run(SAsyncBufferJob* job);
// The map of event 72 ("id", "status", "error"); a load's buffers become deletable again.
int BufferAsync_Finish(SAsyncBufferJob* job, int requestId);

struct SBufferAsyncHooks {
    // Takes the job into a new pending request and answers its id.
    int (*queue)(SAsyncBufferJob* job) = nullptr;
};
extern SBufferAsyncHooks g_BufferAsyncHooks;

// Forgets an open group and what it collected (tests, game end).
void BufferAsync_Reset();
