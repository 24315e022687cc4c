// labels: data buffers files
// links: vx_net
// Background buffer saves and loads: what a request takes with it when it is asked for, how a
// group gathers its files into one request, where the files land, and the misuse each built-in
// refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/data/buffer_async.h"
#include "runner/data/buffer_builtins.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/map.h"
#include "runner/data/whole_file.h"
#include "runner/net/buffer_async_requests.h"
#include "runner/net/http_requests.h"
#include "tests/data/ds_call.h"
#include "tests/data/files_fixture.h"

namespace {

// Runs the buffer save and load built-ins with their queue hook pointed at the real request list,
// then finishes the queued requests by hand on the test's own thread, so files and event maps can
// be checked without a worker. A test asks through DsCall or DsNum, lets Pass complete what was
// queued, and then looks at the files under the save folder or at the buffers. The hook, the
// request list and the open group are process-wide, so each test has to hand them back empty.
class BufferAsync : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // Registration happens once per process, but the hook is set for each test because
        // TearDown clears it.
        static bool registered = false;
        if (!registered) InitBufferFunctions();
        registered = true;
        g_BufferAsyncHooks.queue = BufferAsync_Queue;
    }
    void TearDown() override
    {
        // Drops a group left open and requests never run, for instance after a failed ASSERT, so
        // the next test starts from nothing.
        BufferAsync_Reset();
        HTTP_FreeAll();
        g_BufferAsyncHooks = {};
        FilesFixture::TearDown();
    }
    static int Buffer(const std::string& bytes, int format = 1)
    {
        // Format 1 is the growing kind: made from an empty text, it can still take a three-byte
        // file in the load test.
        const int b = CreateBuffer(int(bytes.size()), format, 1);
        Buffer_Write_Array(b, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        return b;
    }
    // Runs every pending request as the asynchronous pass does; answers the maps' texts
    // "id status error", newest request first, and how many there were.
    static std::vector<std::string> Pass()
    {
        std::vector<std::string> maps;
        // Held for the whole pass, so the step and process callbacks run with the list locked.
        MutexGuard lock(g_HttpMutex);
        // Takes the head each time; the loop ends only because every request is unlinked before
        // the next look.
        while (HTTP_REQ_CONTEXT* req = g_pHttpHead) {
            req->m_pStep(req);
            EXPECT_EQ(req->m_state, HTTP_STATE_COMPLETED);
            HTTP_Unlink(req);
            // The process callback hands back the event's map by handle, and the caller then owns
            // that map.
            int map = -1;
            EXPECT_EQ(req->m_pProcess(req, nullptr, &map), 72);
            CDS_Map* m = GetDsMap(map);
            auto real = [&](const char* key) {
                Val k = Str(key);
                return int(m->Find(&k.v)->value.val);
            };
            maps.push_back(std::to_string(real("id")) + " " + std::to_string(real("status")) + " " +
                           std::to_string(real("error")));
            // Map and request are both released here, the request only after it has left the list.
            DestroyDsMap(map);
            delete req;
        }
        return maps;
    }
};

TEST_F(BufferAsync, AGroupOfSavesIsOneRequestAndTheBytesAreTakenWhenAsked)
{
    const int b = Buffer("abcdefgh");
    EXPECT_EQ(DsNum("buffer_async_group_option", {Str("showdialog"), Real(0)}), 1);
    DsCall("buffer_async_group_begin", {Str("slot1")});
    // Inside a group a save answers -1, as the id belongs to the group and comes from its end.
    // Offset 4 gives b.dat "efgh"; the others start at 0 and get "abcd".
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
        EXPECT_EQ(DsNum("buffer_save_async", {Real(b), Str(name), Real(std::string(name) == "b.dat" ? 4 : 0), Real(4)}),
                  -1);
    const int group = int(DsNum("buffer_async_group_end", {}));
    // Only two bytes remain from offset 6 of 8, so asking for 100 saves "gh". With no group open
    // the file lands in the "default" folder.
    const int alone = int(DsNum("buffer_save_async", {Real(b), Str("solo.dat"), Real(6), Real(100)}));
    EXPECT_EQ(alone, group + 1);
    // Written after the asks: the files keep what the buffer held then.
    GetIBuffer(b)->Seek(eBuffer_Seek_Start, 0);
    // Overwrites the buffer before Pass runs: a save that read it only then would write Z's.
    Buffer_Write_Array(b, reinterpret_cast<const uint8_t*>("ZZZZZZZZ"), 8);
    // Three grouped files give one event, and the group, asked for first, comes out first.
    EXPECT_EQ(Pass(), (std::vector<std::string>{std::to_string(group) + " 1 0", std::to_string(alone) + " 1 0"}));
    EXPECT_EQ(Slurp(save + "slot1/a.dat"), "abcd");
    EXPECT_EQ(Slurp(save + "slot1/b.dat"), "efgh");
    EXPECT_EQ(Slurp(save + "slot1/c.dat"), "abcd");
    EXPECT_EQ(Slurp(save + "default/solo.dat"), "gh");
    FreeIBuffer(b);
}

TEST_F(BufferAsync, LoadsLookInTheGroupFirstAndHoldTheirBuffersUntilTheEvent)
{
    ASSERT_TRUE(ForceDirectories(save + "g"));
    Put(save + "g/one.dat", "111");
    // Lies beside the group's folder, not in it, so the load has to fall back to the save folder.
    Put(save + "two.dat", "2222");
    const int grow = Buffer("");
    // Two bytes that cannot grow: the four-byte file is cut to "22".
    const int fixed = CreateBuffer(2, 0, 1);
    DsCall("buffer_async_group_begin", {Str("g")});
    DsNum("buffer_load_async", {Real(grow), Str("one.dat"), Real(0), Real(-1)});
    DsNum("buffer_load_async", {Real(fixed), Str("two.dat"), Real(0), Real(-1)});
    const int id = int(DsNum("buffer_async_group_end", {}));
    EXPECT_EQ(GetIBuffer(grow)->inUseCount, 1);
    // Until the event the buffer cannot go.
    EXPECT_NE(DsErrorOf("buffer_delete", {Real(grow)}), "");
    // A missing file is no error at the call; it gets an id, and its event carries status 0. The
    // bytes already loaded into the same buffer stay.
    const int missing = int(DsNum("buffer_load_async", {Real(grow), Str("nowhere.dat"), Real(0), Real(-1)}));
    EXPECT_EQ(Pass(), (std::vector<std::string>{std::to_string(id) + " 1 0", std::to_string(missing) + " 0 0"}));
    EXPECT_EQ(GetIBuffer(grow)->inUseCount, 0);
    EXPECT_EQ(GetIBuffer(fixed)->inUseCount, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(grow)->data), 3), "111");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(fixed)->data), 2), "22");
    FreeIBuffer(grow);
    FreeIBuffer(fixed);
}

TEST_F(BufferAsync, MisuseIsRefused)
{
    const int b = Buffer("xy");
    // `before` sets up the group state, `name` and `args` make the call to be refused, and `error`
    // is a part of the expected message.
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* name;
        std::vector<Val> args;
        std::string error;
    } cases[] = {
        {"a bad handle",
         [] {},
         "buffer_save_async",
         {Real(999), Str("a"), Real(0), Real(1)},
         "Illegal Buffer Index 999"},
        {"a save among loads",
         [&] {
             DsCall("buffer_async_group_begin", {Str("m")});
             DsCall("buffer_load_async", {Real(b), Str("a"), Real(0), Real(1)});
         },
         "buffer_save_async",
         {Real(b), Str("a"), Real(0), Real(1)},
         "mixing async save and loads in the same group"},
        {"a second group",
         [] { DsCall("buffer_async_group_begin", {Str("one")}); },
         "buffer_async_group_begin",
         {Str("two")},
         "only one buffer group at a time"},
        {"a name with a slash",
         [] {},
         "buffer_async_group_begin",
         {Str("../up")},
         "Group name should not contain whitespace or slash characters."},
        {"a name with a space",
         [] {},
         "buffer_async_group_begin",
         {Str("a b")},
         "Group name should not contain whitespace or slash characters."},
        {"an end with no group", [] {}, "buffer_async_group_end", {}, "no matching buffer_group_begin"},
        {"an empty group",
         [] { DsCall("buffer_async_group_begin", {Str("e")}); },
         "buffer_async_group_end",
         {},
         "no content in group to save"},
    };
    for (Case& c : cases) {
        c.before();
        std::string error;
        // The call has to throw: if it returned, even with -1, `error` would stay empty and the
        // text check would fail.
        try {
            int id = -1;
            ASSERT_TRUE(Code_Function_Find(c.name, &id));
            std::vector<RValue> args;
            for (Val& a : c.args) args.push_back(a.v);
            Val result;
            the_functions[id].f_routine(result.v, nullptr, nullptr, int(args.size()), args.data());
            EXPECT_EQ(result.v.val, -1) << c.what;
        } catch (const VXKVLException& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // Without this the group one case opens would make the next case's begin fail for the
        // wrong reason.
        BufferAsync_Reset();
    }
    // The load collected for the mixing case gave its buffer back when the group was dropped.
    EXPECT_EQ(GetIBuffer(b)->inUseCount, 0);
    // No refused call left a request behind.
    EXPECT_EQ(g_pHttpHead, nullptr);
    // The option that would open a path of the script's choosing opens nothing.
    EXPECT_EQ(DsNum("buffer_async_group_option", {Str("temprloc"), Str("/etc")}), 0);
    EXPECT_EQ(g_pSaveWhitelist, nullptr);
    FreeIBuffer(b);
}

}  // namespace
