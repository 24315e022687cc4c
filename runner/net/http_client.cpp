/*
 * Runs HTTP transfers on a fixed set of worker threads. A call fills a job, lists a request for it
 * and queues the job; a worker then runs the job through libcurl and moves the result into the
 * request. The request shares ownership of the job, while the job's plain pointer back is followed
 * and cleared under g_HttpMutex, so either side may end first. The queue has a lock of its own. A
 * running transfer learns of a cancelled job or a stopping pool through the progress callback.
 */
#include "runner/net/http_client.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "runner/core/input_limits.h"
#include "runner/data/ds_native.h"
#include "runner/net/curl_library.h"

// Owned jointly, so a request destroyed in mid-transfer still leaves the worker a valid job. The
// texts and options are filled before the job is queued and only read afterwards.
struct SHttpJob {
    std::string url;
    std::string method;  // empty: GET
    std::string headerText;
    std::string body;
    bool hasBody = false;
    bool reportsProgress = false;
    SHttpTransfer* req = nullptr;  // null once the request is gone; guarded by g_HttpMutex
    // Atomic because the worker reads it without taking g_HttpMutex.
    std::atomic<bool> cancelled{false};
};

namespace {

constexpr int kWorkers = 4;
constexpr long kConnectSeconds = 15;
// A server that sends nothing for this long is given up, so no transfer waits for ever.
constexpr long kStallSeconds = 60;
constexpr long kMaxRedirects = 10;

struct SPool {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::shared_ptr<SHttpJob>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
};

SPool& Pool()
{
    // Allocated and never freed: destroying a vector of threads that are still joinable at process
    // exit would call std::terminate.
    static auto* pool = new SPool();
    return *pool;
}

// Repeats the pool's stopping flag as an atomic, so OnProgress can read it without the pool's
// lock.
std::atomic<bool> s_stopping{false};

// One transfer's progress and result, gathered on the worker.
struct STransferRun {
    SHttpJob* job;
    std::string headers;
    std::string body;
    bool tooLarge = false;
    int64_t limit = 0;
};

// A space, a colon or a line break fails the test, so a method such as "GET /x" is refused before
// a transfer starts.
bool IsToken(const std::string& s)
{
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c))) return false;
    return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* run = static_cast<STransferRun*>(user);
    const size_t n = size * count;
    // With a limit of 100 and 90 bytes held, a piece of 20 is refused whole. Returning less than n
    // makes libcurl abort the transfer, and tooLarge tells Perform which reason to report. This
    // also catches responses that never announced their size.
    if (int64_t(run->body.size() + n) > run->limit) {
        run->tooLarge = true;
        return 0;
    }
    run->body.append(data, n);
    return n;
}

// Each response of a redirect chain starts with its status line: only the last one's headers
// are kept.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* run = static_cast<STransferRun*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The status line itself is not kept. Once the headers reach 1048576 bytes further lines are
    // dropped, but the transfer goes on because the full count is still returned.
    if (line.compare(0, 5, "HTTP/") == 0) run->headers.clear();
    else if (!line.empty() && run->headers.size() < (1u << 20)) run->headers += line + "\r\n";
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* run = static_cast<STransferRun*>(user);
    SHttpJob* job = run->job;
    // A nonzero answer makes libcurl abort, which is how a destroyed request or Http_StopClient
    // interrupts a running transfer.
    if (job->cancelled || s_stopping) return 1;
    if (job->reportsProgress && dlnow > 0) {
        MutexGuard lock(g_HttpMutex);
        // The request may have been destroyed since the last report, so the pointer is fetched
        // again under the lock each time.
        if (SHttpTransfer* req = job->req; req && req->m_state != HTTP_STATE_COMPLETED) {
            req->m_state = HTTP_STATE_RECEIVING;
            req->m_length = int(std::min<curl_off_t>(dlnow, INT32_MAX));
            // libcurl passes 0 while the total is unknown, which becomes -1 here.
            req->m_contentLength = dltotal > 0 ? int(std::min<curl_off_t>(dltotal, INT32_MAX)) : -1;
        }
    }
    return 0;
}

curl_slist* HeaderList(const CurlLibrary& curl, const std::string& text)
{
    curl_slist* list = nullptr;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        const size_t sep = line.find(": ");
        if (sep == std::string::npos || line.find(": ", sep + 2) != std::string::npos) continue;
        if (!IsToken(line.substr(0, sep))) continue;
        // A failed append returns null and leaves the old list intact, so that list is kept and
        // can still be freed.
        if (curl_slist* next = curl.slist_append(list, line.c_str())) list = next;
    }
    return list;
}

void Finish(SHttpJob* job, int status, std::string url, std::string headers, std::string body, bool failed)
{
    MutexGuard lock(g_HttpMutex);
    SHttpTransfer* req = job->req;
    // The request was destroyed first, so the result has nowhere to go and is dropped.
    if (!req) return;
    job->req = nullptr;
    req->url = std::move(url);
    // Moving a new text into url can change its storage, so the pointer is taken again. The same
    // holds for m_pData, set after the body has been moved.
    req->m_pUrl = req->url.c_str();
    req->headerText = std::move(headers);
    req->body = std::move(body);
    // A failure's reason is kept in the body for the result text, but no bytes arrived.
    req->m_pData = failed ? nullptr : reinterpret_cast<const uint8_t*>(req->body.data());
    req->m_length = failed ? 0 : int(req->body.size());
    req->m_status = status;
    req->failed = failed;
    req->m_state = HTTP_STATE_COMPLETED;
}

void Perform(SHttpJob* job)
{
    if (!job->method.empty() && !IsToken(job->method)) {
        Finish(job, 0, job->url, "", "invalid HTTP method", true);
        return;
    }
    const CurlLibrary* lib = Curl_Library();
    CURL* c = lib ? lib->easy_init() : nullptr;
    if (!c) {
        Finish(job, 0, job->url, "", "no HTTP client available", true);
        return;
    }
    const CurlLibrary& curl = *lib;
    STransferRun run{job};
    run.limit = g_InputLimits.maxHttpResponseBytes;
    // libcurl keeps pointers to this buffer and to run, so both have to outlive the handle's last
    // use.
    char error[CURL_ERROR_SIZE] = {};
    curl.easy_setopt(c, CURLOPT_URL, job->url.c_str());
    curl.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps libcurl from using signals for its timeouts, which does not work with several threads.
    curl.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // Stops a response whose announced size is too large before its body arrives; OnBody counts
    // the bytes of the others.
    curl.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(run.limit));
    curl.easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl.easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl.easy_setopt(c, CURLOPT_WRITEDATA, &run);
    curl.easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl.easy_setopt(c, CURLOPT_HEADERDATA, &run);
    // libcurl calls the progress function only when this is 0; without it neither cancelling nor
    // stopping would reach a transfer.
    curl.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl.easy_setopt(c, CURLOPT_XFERINFODATA, &run);
    curl_slist* headers = HeaderList(curl, job->headerText);
    if (headers) curl.easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    if (job->hasBody) {
        curl.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job->body.size()));
        // libcurl does not copy these bytes; they stay valid because the worker holds the job. The
        // explicit size lets the body contain zero bytes.
        curl.easy_setopt(c, CURLOPT_POSTFIELDS, job->body.data());
    }
    // HEAD needs its own option, or libcurl would wait for a body. POST with a body and GET
    // without one are what libcurl sends by itself; others, such as PUT or a POST without a body,
    // are set by name.
    if (job->method == "HEAD") curl.easy_setopt(c, CURLOPT_NOBODY, 1L);
    else if (!job->method.empty() && job->method != (job->hasBody ? "POST" : "GET"))
        curl.easy_setopt(c, CURLOPT_CUSTOMREQUEST, job->method.c_str());

    const CURLcode code = curl.easy_perform(c);
    long status = 0;
    curl.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    const char* effective = nullptr;
    curl.easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
    // The address belongs to the handle, so it is copied before the cleanup.
    std::string finalUrl = effective ? effective : job->url;
    if (code == CURLE_OK) {
        Finish(job, int(status), std::move(finalUrl), std::move(run.headers), std::move(run.body), false);
    } else {
        // The size is tested first because an abort from OnBody comes back as a plain write error.
        // Otherwise the detailed message is preferred, and the code's general text is used when
        // the buffer is empty.
        std::string why = run.tooLarge || code == CURLE_FILESIZE_EXCEEDED
                              ? "response larger than " + std::to_string(run.limit) + " bytes"
                              : (*error ? error : curl.easy_strerror(code));
        Finish(job, int(status), std::move(finalUrl), std::move(run.headers), std::move(why), true);
    }
    if (headers) curl.slist_free_all(headers);
    curl.easy_cleanup(c);
}

void Work()
{
    SPool& pool = Pool();
    for (;;) {
        std::shared_ptr<SHttpJob> job;
        {
            std::unique_lock<std::mutex> lock(pool.lock);
            pool.wake.wait(lock, [&] { return pool.stopping || !pool.queue.empty(); });
            // Stopping wins over jobs still in the queue.
            if (pool.stopping) return;
            job = std::move(pool.queue.front());
            pool.queue.pop_front();
        }
        // Runs with the pool's lock released, so other workers can take jobs meanwhile.
        if (!job->cancelled) Perform(job.get());
    }
}

void Enqueue(std::shared_ptr<SHttpJob> job)
{
    SPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.lock);
    // The threads start with the first transfer, and again after Http_StopClient has emptied the
    // list; both flags must be reset before they run.
    if (pool.threads.empty()) {
        pool.stopping = false;
        s_stopping = false;
        for (int i = 0; i < kWorkers; ++i) pool.threads.emplace_back(Work);
    }
    pool.queue.push_back(std::move(job));
    pool.wake.notify_one();
}

int Start(std::shared_ptr<SHttpJob> job, PFN_HttpProcess process, PFN_HttpCleanup cleanup, void* userData)
{
    auto* req = new SHttpTransfer();
    req->url = job->url;
    req->m_pUrl = req->url.c_str();
    req->m_pProcess = process;
    req->m_pCleanup = cleanup;
    req->m_pUserData = userData;
    req->job = job;
    job->req = req;
    // Listed before the worker can finish it, so its completion always finds it.
    const int id = HTTP_Add(req);
    Enqueue(std::move(job));
    return id;
}

}  // namespace

SHttpTransfer::~SHttpTransfer()
{
    if (job) {
        // Keeps Finish and OnProgress from writing into a request that is going away. HTTP_FreeAll
        // deletes requests while holding this mutex, so the owning thread must be able to lock it
        // again.
        MutexGuard lock(g_HttpMutex);
        job->req = nullptr;
        job->cancelled = true;
    }
    if (headerMap >= 0) DestroyDsMap(headerMap);
}

int LoadSave_HTTP_Get(const char* url, int, PFN_HttpProcess process, PFN_HttpCleanup cleanup, void* userData)
{
    auto job = std::make_shared<SHttpJob>();
    job->url = url ? url : "";
    job->reportsProgress = true;
    return Start(std::move(job), process, cleanup, userData);
}

int LoadSave_HTTP_Post(const char* url, const char* body, PFN_HttpProcess process, PFN_HttpCleanup cleanup,
                       void* userData)
{
    auto job = std::make_shared<SHttpJob>();
    job->url = url ? url : "";
    job->method = "POST";
    job->body = body ? body : "";
    job->hasBody = true;
    job->headerText = "Content-Type: application/x-www-form-urlencoded\r\n";
    return Start(std::move(job), process, cleanup, userData);
}

int LoadSave_HTTP_Request(const char* url, const char* method, const char* headerText, const void* body, int bodyLength,
                          PFN_HttpProcess process, PFN_HttpCleanup cleanup, void* userData)
{
    auto job = std::make_shared<SHttpJob>();
    job->url = url ? url : "";
    job->method = method ? method : "GET";
    job->headerText = headerText ? headerText : "";
    if (body) {
        // A given length is taken as it stands, so the body may contain zero bytes; only a
        // negative one measures the text.
        const size_t n = bodyLength < 0 ? std::strlen(static_cast<const char*>(body)) : size_t(bodyLength);
        job->body.assign(static_cast<const char*>(body), n);
        job->hasBody = true;
    }
    return Start(std::move(job), process, cleanup, userData);
}

void Http_StopClient()
{
    SPool& pool = Pool();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(pool.lock);
        pool.stopping = true;
        s_stopping = true;
        pool.queue.clear();
        // Taken out under the lock but joined after it is released, because a worker needs that
        // lock to see the flag and leave. A second call finds no threads and joins none.
        threads.swap(pool.threads);
    }
    pool.wake.notify_all();
    for (std::thread& t : threads) t.join();
}
