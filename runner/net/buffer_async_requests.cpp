/*
 * Ties a buffer job to a listed request: Step does the file work and marks the request completed,
 * then Process turns the finished job into the event's map.
 */
#include "runner/net/buffer_async_requests.h"

#include <memory>

#include "runner/data/buffer_async.h"
#include "runner/net/http_requests.h"

namespace {

struct SAsyncSaveLoad final : HTTP_REQ_CONTEXT {
    std::unique_ptr<SAsyncBufferJob> job;
};

void Step(HTTP_REQ_CONTEXT* req)
{
    // A completed request is left alone, so its job does not run twice.
    if (req->m_state == HTTP_STATE_COMPLETED) return;
    BufferAsync_Run(static_cast<SAsyncSaveLoad*>(req)->job.get());
    req->m_state = HTTP_STATE_COMPLETED;
}

int Process(HTTP_REQ_CONTEXT* req, void*, int* mapIndex)
{
    *mapIndex = BufferAsync_Finish(static_cast<SAsyncSaveLoad*>(req)->job.get(), req->m_id);
    return 72;
}

}  // namespace

int BufferAsync_Queue(SAsyncBufferJob* job)
{
    auto* req = new SAsyncSaveLoad();
    req->job.reset(job);
    req->m_pStep = Step;
    req->m_pProcess = Process;
    return HTTP_Add(req);
}
