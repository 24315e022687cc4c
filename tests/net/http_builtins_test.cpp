// labels: net http file_builtins
// The HTTP built-ins against a server on the loopback interface: what each kind of answer
// (a body, a 404, a refused connection, a refused redirect, an oversized body) leaves in the
// result map, how http_request builds its headers and body, downloads into a buffer and a
// file of the save area, and what is never requested at all.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/input_limits.h"
#include "runner/core/strings.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/map.h"
#include "runner/net/http_builtins.h"
#include "runner/net/http_requests.h"
#include "tests/data/files_fixture.h"
#include "tests/net/http_server.h"

namespace {

// The returned value holds a string that has to be released with FREE_RValue. MapText and MapReal
// do so for their keys, and CallHttp for its argument slots.
RValue Text(const std::string& s)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, s.c_str());
    return v;
}

// Finds the built-in by name in the function table and calls its routine directly, with no
// instance. The arguments are released as soon as the routine returns, when the request it started
// may still be running. The number returned is the request id, or -1 when the call was refused.
double CallHttp(const char* name, std::initializer_list<RValue> list)
{
    // The function table is shared by the whole test process, so the built-ins are registered on
    // the first call and not again.
    static bool registered = false;
    if (!registered) InitHttpFunctions();
    registered = true;
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    // The routine is told it has four arguments however few were given: http_get with one address
    // sees three undefined values after it. A list longer than four would write past this array.
    RValue args[4] = {MakeUndefined(), MakeUndefined(), MakeUndefined(), MakeUndefined()};
    int n = 0;
    for (const RValue& v : list) args[n++] = v;
    RValue result = MakeUndefined();
    the_functions[id].f_routine(result, nullptr, nullptr, 4, args);
    for (RValue& a : args) FREE_RValue(&a);
    const double d = result.val;
    FREE_RValue(&result);
    return d;
}

// The result map of one finished request, read as the asynchronous pass would hand it out.
struct SResult {
    bool finished = false;
    std::string url, result, header;
    // Start values that no test expects, so a request that never produced a map cannot pass for a
    // success (0) or a failure (-1).
    double status = 99, httpStatus = -99, resultNumber = -99, downloaded = -99;
};

// Gives "" both for a missing key and for a value that is not a string.
std::string MapText(CDS_Map* m, const char* key)
{
    RValue k = Text(key);
    CDS_MapNode* n = m->Find(&k);
    FREE_RValue(&k);
    return n && KIND_RValue(&n->value) == VALUE_STRING ? VXStringText(&n->value) : "";
}

// Gives -99 for a missing key and for a string, so a number and a text under the same key can be
// told apart.
double MapReal(CDS_Map* m, const char* key)
{
    RValue k = Text(key);
    CDS_MapNode* n = m->Find(&k);
    FREE_RValue(&k);
    return n && KIND_RValue(&n->value) != VALUE_STRING ? REAL_RValue_Ex(&n->value) : -99;
}

// Stands in for the asynchronous pass: polls the request list until the request completes, takes
// it out, has it build its map, copies the fields and frees everything. Gives up with a test
// failure after 20 seconds.
SResult Await(int id)
{
    SResult r;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        // Taken anew on each round, and the search starts again from the head, because the list
        // may change while the lock is released.
        MutexGuard lock(g_HttpMutex);
        HTTP_REQ_CONTEXT* req = g_pHttpHead;
        while (req && req->m_id != id) req = req->m_pNext;
        // An id that is not in the list, such as the -1 of a refused call, returns at once with
        // the start values.
        if (!req) return r;
        if (req->m_state != HTTP_STATE_COMPLETED) {
            // The lock is let go during the sleep so that the request can be completed meanwhile.
            // It is taken back before the guard goes out of scope, since the guard releases it
            // there.
            g_HttpMutex.Unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            g_HttpMutex.Lock();
            continue;
        }
        // From here the request belongs to this function. Left in the list, it would be found
        // again by HTTP_FreeAll after the delete below.
        HTTP_Unlink(req);
        int map = -1;
        // 62 is the event number under which the result reaches a game.
        EXPECT_EQ(req->m_pProcess(req, req->m_pUserData, &map), 62);
        CDS_Map* m = GetDsMap(map);
        r.finished = m != nullptr;
        if (m) {
            r.url = MapText(m, "url");
            r.result = MapText(m, "result");
            // "result" is read both ways: a text answer fills r.result and leaves this at -99, a
            // download into a buffer does the reverse.
            r.resultNumber = MapReal(m, "result");
            r.status = MapReal(m, "status");
            r.httpStatus = MapReal(m, "http_status");
            r.downloaded = MapReal(m, "sizeDownloaded");
            if (CDS_Map* h = GetDsMap(int(MapReal(m, "response_headers")))) r.header = MapText(h, "X-Test");
        }
        DestroyDsMap(map);
        if (req->m_pCleanup) req->m_pCleanup(req);
        delete req;
        return r;
    }
    ADD_FAILURE() << "request " << id << " did not finish";
    return r;
}

class HttpBuiltins : public FilesFixture {
protected:
    void TearDown() override
    {
        HTTP_FreeAll();
        // The limits are global, so a test that lowers them would otherwise affect the ones after
        // it.
        g_InputLimits = SInputLimits();
        FilesFixture::TearDown();
    }
    test_http::Server server;
};

TEST_F(HttpBuiltins, OnlyLowerCaseHttpAddressesAreEverRequested)
{
    const char* refused[] = {"HTTP://127.0.0.1/c", "ftp://127.0.0.1/d", "file:///etc/passwd", "", "http:/x"};
    for (const char* name : {"http_get", "http_post_string", "http_get_file", "http_request"}) {
        for (const char* url : refused)
            EXPECT_EQ(CallHttp(name, {Text(url), Text("a.txt"), MakeReal(-1), Text("x")}), -1.0) << name << " " << url;
        EXPECT_EQ(CallHttp(name, {MakeReal(3), Text("a.txt")}), -1.0) << name;
    }
    // The empty list shows that nothing was queued. The server's count alone could be read before
    // a late request got there.
    EXPECT_EQ(g_pHttpHead, nullptr);
    EXPECT_EQ(server.Served(), 0);
}

TEST_F(HttpBuiltins, EachKindOfAnswerReachesTheResultMap)
{
    const std::string base = server.Base();
    const std::string closed = "http://127.0.0.1:" + std::to_string(test_http::Server::ClosedPort()) + "/";
    struct Case {
        const char* what;
        // A callable rather than an id, so that each request starts in its own turn of the loop,
        // after the previous one has been awaited.
        std::function<double()> start;
        double status, httpStatus;
        std::string result, urlEnd;
    } cases[] = {
        {"get", [&] { return CallHttp("http_get", {Text(base + "/hello")}); }, 0, 200, "hello world", "/hello"},
        {"post",
         [&] {
             return CallHttp("http_post_string", {Text(base + "/echo"), Text("a=1&b=2")});
         },
         0, 200, "POST application/x-www-form-urlencoded a=1&b=2", "/echo"},
        {"404", [&] { return CallHttp("http_get", {Text(base + "/missing")}); }, 0, 404, "not here", "/missing"},
        {"redirect", [&] { return CallHttp("http_get", {Text(base + "/to-hello")}); }, 0, 200, "hello world", "/hello"},
        // A failure carries its reason in the result but never reports success.
        {"refused", [&] { return CallHttp("http_get", {Text(closed)}); }, -1, 0, "", "/"},
        {"redirect to a file", [&] { return CallHttp("http_get", {Text(base + "/to-file")}); }, -1, 302, "", ""},
    };
    for (Case& c : cases) {
        const double id = c.start();
        ASSERT_GE(id, 0) << c.what;
        SResult r = Await(int(id));
        ASSERT_TRUE(r.finished) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.httpStatus, c.httpStatus) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(r.result, c.result) << c.what;
        } else {
            EXPECT_FALSE(r.result.empty()) << c.what << ": a failure says why";
        }
        // The port differs from run to run, so just the end is compared. For the redirect the last
        // six characters must be "/hello"; the address first asked for, ending in "/to-hello",
        // would give "-hello".
        EXPECT_EQ(r.url.substr(r.url.size() - c.urlEnd.size()), c.urlEnd) << c.what << " " << r.url;
        // The headers are the last answer's, so a redirect to /hello has them too.
        EXPECT_EQ(r.header, c.result == "hello world" ? "yes" : "") << c.what;
    }
}

TEST_F(HttpBuiltins, ARequestBuildsItsHeadersAndBodyFromTheMapAndTheBuffer)
{
    const std::string echo = server.Base() + "/echo";
    const int headers = CreateDsMap(0);
    AddToDsMap(headers, "Content-Type", "text/plain");
    // Three is shorter than either body: "payload" goes out as "pay", and the 100 bytes of the
    // buffer as "abc".
    AddToDsMap(headers, "Content-Length", 3.0);
    const int full = CreateBuffer(100, 1, 1);
    for (int i = 0; i < 100; ++i) {
        const uint8_t b = uint8_t('a' + i % 26);
        Buffer_Write_Array(full, &b, 1);
    }
    struct Case {
        const char* what;
        int headerMap;
        RValue body;
        std::string result;
    } cases[] = {
        {"text cut to the given length", headers, Text("payload"), "PUT text/plain pay"},
        {"buffer cut to the given length", headers, MakeReal(full), "PUT text/plain abc"},
        {"no header map: the whole text", -1, Text("payload"), "PUT application/x-www-form-urlencoded payload"},
    };
    for (Case& c : cases) {
        const double id = CallHttp("http_request", {Text(echo), Text("PUT"), MakeReal(c.headerMap), c.body});
        SResult r = Await(int(id));
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
    }
    // A method that is not a token never reaches the server's request line.
    SResult bad =
        Await(int(CallHttp("http_request", {Text(echo), Text("GET / HTTP/1.1\r\nX: y"), MakeReal(-1), Text("")})));
    // A status of -1 also shows that the call returned a valid id and failed later. Had it been
    // refused at the start, Await would have found no request and left the status at 99.
    EXPECT_EQ(bad.status, -1);
    FreeIBuffer(full);
    DestroyDsMap(headers);
}

TEST_F(HttpBuiltins, DownloadsLandInAnEmptyBufferAndInTheSaveArea)
{
    const int empty = CreateBuffer(0, 1, 1);
    const double id =
        CallHttp("http_request", {Text(server.Base() + "/hello"), Text("GET"), MakeReal(-1), MakeReal(empty)});
    // The buffer is marked as in use from the start of the request until Await has processed and
    // cleaned it up, when the count is back at 0.
    EXPECT_EQ(GetIBuffer(empty)->inUseCount, 1);
    SResult r = Await(int(id));
    EXPECT_EQ(r.downloaded, 11);
    // With a buffer as target, "result" holds the number of bytes, 11 for "hello world", instead
    // of the text.
    EXPECT_EQ(r.resultNumber, 11);
    EXPECT_EQ(GetIBuffer(empty)->inUseCount, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(empty)->data), 11), "hello world");
    FreeIBuffer(empty);

    SResult file = Await(int(CallHttp("http_get_file", {Text(server.Base() + "/file"), Text("dl/got.txt")})));
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.result, save + "dl/got.txt");
    EXPECT_EQ(Slurp(save + "dl/got.txt"), "file contents\n");
    // A name that climbs out of the save area is refused before anything is fetched.
    const int served = server.Served();
    EXPECT_EQ(CallHttp("http_get_file", {Text(server.Base() + "/file"), Text("../../../escape.txt")}), -1);
    EXPECT_EQ(server.Served(), served);
    EXPECT_FALSE(Exists(root + "/escape.txt"));
}

TEST_F(HttpBuiltins, AResponseOverTheSizeSettingFails)
{
    // The body of /big is 4096 bytes: over 1000, so the first request fails with the limit named
    // in its message, and under 5000, so the second arrives whole.
    g_InputLimits.maxHttpResponseBytes = 1000;
    SResult big = Await(int(CallHttp("http_get", {Text(server.Base() + "/big")})));
    EXPECT_EQ(big.status, -1);
    EXPECT_NE(big.result.find("1000"), std::string::npos) << big.result;
    g_InputLimits.maxHttpResponseBytes = 5000;
    SResult fits = Await(int(CallHttp("http_get", {Text(server.Base() + "/big")})));
    EXPECT_EQ(fits.status, 0);
    EXPECT_EQ(fits.result.size(), 4096u);
}

}  // namespace
