// labels: debugger runner
// links: vx_gamedata_writer
// A test debugger attached over loopback to the writer-made debugger game, run by the real runner
// with -debug (headless, collector on, sanitizers of the build): the handshake and the token, a
// ping, a batch, the structure dump read back whole, a breakpoint hit and continued, watches (one
// bound and evaluated, one with a malformed offset refused, one that ends the game), a list viewed
// and edited, pause, step and restart; the port retry; a link without the token refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/run/debugger_client.h"
#include "tests/run/process_run.h"
#include "tools/gamedata/bytecode_asm.h"
#include "tests/support/tree_path.h"

namespace {

using test_debugger::Bytes;
using test_debugger::Client;
using test_debugger::GameProcess;
using test_debugger::Reader;

std::vector<uint8_t> Asm(const std::string& text)
{
    std::vector<uint32_t> words;
    std::string error;
    EXPECT_TRUE(gamedata::AssembleBytecode(text, words, error)) << error;
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// A compiled expression: its code with one group of variable or function sites at offsets.
struct Expression {
    std::vector<uint8_t> code;
    std::vector<std::pair<std::string, std::vector<uint32_t>>> variables, functions;
    std::vector<uint8_t> Form() const
    {
        Bytes b;
        b.Str("watch").U32(uint32_t(code.size())).Raw(code);
        b.U32(uint32_t(variables.size()));
        for (const auto& [name, sites] : variables) {
            b.Str(name).U32(uint32_t(sites.size()));
            for (uint32_t at : sites) b.U32(0).U32(at);
        }
        b.U32(uint32_t(functions.size()));
        for (const auto& [name, sites] : functions) {
            b.Str(name).U32(uint32_t(sites.size()));
            for (uint32_t at : sites) b.U32(at);
        }
        return b.U32(0).U32(0).b;
    }
};

std::vector<uint8_t> Watch(uint32_t id, const Expression& x) { return Bytes().U32(1).U32(id).Raw(x.Form()).b; }

const Expression kCount{Asm("push.v self.0\nret.v"), {{"count", {0}}}, {}};
const Expression kEnd{Asm("call 0 0\nret.v"), {}, {{"game_end", {0}}}};

struct Game {
    GameProcess process;
    int port = 0;
    std::string token;
    explicit Game(std::vector<std::string> extra, int askPort, const char* exe = VX_DEBUGGER_GAME_EXE,
                  const char* file = VX_DEBUGGER_GAME_FILE)
        : process([&] {
              std::vector<std::string> argv = {
                  exe, "-debug", "-game", file, "-headless", "-debugport", std::to_string(askPort)};
              argv.insert(argv.end(), extra.begin(), extra.end());
              return argv;
          }())
    {
        port = std::atoi(process.WaitFor("\\[DbgServer\\](\\d+)").c_str());
        token = process.WaitFor("Debugger token: ([0-9a-f]+)", 2000);
    }
};

// A client admitted to the game's link.
void Attach(Client& c, Game& g)
{
    ASSERT_GT(g.port, 0) << g.process.Output();
    ASSERT_TRUE(c.Connect(g.port));
    ASSERT_TRUE(c.Handshake());
    if (!g.token.empty()) {
        ASSERT_TRUE(c.Token(g.token));
    }
    ASSERT_FALSE(g.process.WaitFor("(Debugger connected)").empty()) << g.process.Output();
}

// The game ends through a watch that calls game_end, bound by name: a clean exit, no sanitizer report.
void EndGame(Client& c, Game& g)
{
    c.Ask(10, Watch(99, kEnd));
    EXPECT_EQ(g.process.Wait(20000), 0) << g.process.Output();
    EXPECT_EQ(test_process::SanitizerReport(g.process.Output()), "") << g.process.Output();
}

struct Ping {
    uint32_t paused = 0, id = 0, profiledFrames = 0, profileNodes = 0;
    std::vector<std::pair<uint16_t, std::string>> tags;  // kind, text
    std::string console;
    bool whole = false;
};

Ping ReadPing(Reader& r)
{
    Ping p;
    p.paused = r.U32();
    p.id = r.U32();
    const uint32_t samples = r.U32();
    r.Skip(size_t(samples) * 4);
    r.S32();  // frame rate
    r.U32();  // memory
    r.U64();
    const uint16_t tags = r.U16();
    for (uint16_t i = 0; i < tags; ++i) {
        const uint16_t kind = r.U16();
        p.tags.emplace_back(kind, r.Str());
    }
    p.console = r.Str();
    // The profiler's form: 0 before a profiled frame; else frames, three times, the nodes, the stream.
    p.profiledFrames = r.U32();
    if (p.profiledFrames) {
        r.Skip(12);
        p.profileNodes = r.U32();
        if (p.profileNodes >= 2) r.Skip(size_t(p.profileNodes) * 20);
        if (r.U32()) r.Skip(r.b.size() - r.pos);  // the word stream runs to the end
    }
    p.whole = !r.over;
    return p;
}

Ping AskPing(Client& c, uint32_t id, int32_t flags = 0)
{
    const std::vector<uint8_t> reply = c.Ask(1, Bytes().U32(id).S32(flags).b);
    Reader r{reply};
    EXPECT_EQ(r.U32(), 1u);
    Ping p = ReadPing(r);
    EXPECT_TRUE(p.whole && r.pos == reply.size()) << reply.size();
    return p;
}

// Polls pings until the game's paused flag is `paused`.
bool WaitPaused(Client& c, bool paused)
{
    for (int i = 0; i < 400; ++i) {
        if ((AskPing(c, uint32_t(i)).paused != 0) == paused) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The instance's own variable `count` from its built-in record (81 rows, the layer in this mode).
double InstanceCount(Client& c, uint32_t id)
{
    const std::vector<uint8_t> reply = c.Ask(7, Bytes().U32(1).U32(id).b);
    Reader r{reply};
    EXPECT_EQ(r.U32(), 7u);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), id);
    if (r.U32() != 1) return -1;
    EXPECT_EQ(r.U32(), id);
    r.Skip(78 * 4 + 4);  // rows 2 to 79, then the layer
    const uint32_t vars = r.U32();
    double count = -1;
    for (uint32_t i = 0; i < vars; ++i) {
        r.S32();
        const Reader::Value v = r.Val();
        if ((v.kind & 0xFFFFFF) == 0) count = v.real;
    }
    EXPECT_FALSE(r.over);
    return count;
}

// The structure dump read back whole: the code entries by name and each object's events.
struct Structure {
    std::map<std::string, uint32_t> codeIndex;
    std::map<std::string, std::vector<uint64_t>> objectEventAddresses;  // events of type 3 (step)
    std::vector<std::string> scripts, functions, rooms;
    bool whole = false;
};

Structure ReadStructure(const std::vector<uint8_t>& reply)
{
    Structure s;
    Reader r{reply};
    EXPECT_EQ(r.U32(), 2u);
    EXPECT_EQ(r.U32(), 0x5645525Fu);
    EXPECT_EQ(r.U32(), 15u);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 0x434F4445u);
    const uint32_t codes = r.U32();
    for (uint32_t i = 0; i < codes && !r.over; ++i) {
        const uint32_t index = r.U32();
        s.codeIndex[r.Str()] = index;
    }
    EXPECT_EQ(r.U32(), 0x4F424A5Fu);
    const uint32_t objects = r.U32();
    for (uint32_t i = 0; i < objects && !r.over; ++i) {
        r.Skip(6 * 4);
        const std::string name = r.Str();
        std::vector<uint64_t>& steps = s.objectEventAddresses[name];
        for (int type = 0; type < 15; ++type) {
            const uint32_t events = r.U32();
            for (uint32_t e = 0; e < events && !r.over; ++e) {
                r.U32();
                r.U32();
                const uint64_t address = r.U64();
                r.Str();
                if (type == 3) steps.push_back(address);
            }
        }
    }
    EXPECT_EQ(r.U32(), 0x53435254u);
    const uint32_t scripts = r.U32();
    for (uint32_t i = 0; i < scripts && !r.over; ++i) {
        if (r.U32() != 0xFFFFFFFFu) r.Skip(16);
        s.scripts.push_back(r.Str());
    }
    EXPECT_EQ(r.U32(), 0x46554E43u);
    const uint32_t builtins = r.U32();
    for (uint32_t i = 0; i < builtins && !r.over; ++i) s.functions.push_back(r.Str());
    const uint32_t names = r.U32();
    for (uint32_t i = 0; i < names && !r.over; ++i) {
        r.S32();
        r.Str();
    }
    EXPECT_EQ(r.U32(), 0x43434F44u);
    const uint32_t rooms = r.U32();
    for (uint32_t i = 0; i < rooms && !r.over; ++i) {
        s.rooms.push_back(r.Str());
        if (r.U32() != 0xFFFFFFFFu) r.U64();
        const uint32_t entries = r.U32();
        for (uint32_t e = 0; e < entries && !r.over; ++e) {
            r.U32();
            r.U64();
            r.Str();
            r.U32();
        }
    }
    EXPECT_EQ(r.U32(), 0x544D4C4Eu);
    const uint32_t timelines = r.U32();
    for (uint32_t i = 0; i < timelines && !r.over; ++i) {
        r.Str();
        r.Skip(size_t(r.U32()) * 16);
    }
    s.whole = !r.over && r.pos == reply.size();
    return s;
}

TEST(DebuggerGame, ADebuggerAttachesBreaksWatchesStepsAndRestarts)
{
    Game g({}, test_debugger::FreePort());
    ASSERT_FALSE(g.token.empty()) << g.process.Output();
    Client c;
    Attach(c, g);
    EXPECT_EQ(AskPing(c, 42).id, 42u);
    // The ping's flag switches the profiler on: the next ping carries the frames profiled since.
    AskPing(c, 43, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Ping profiled = AskPing(c, 44, 1);
    EXPECT_GT(profiled.profiledFrames, 0u);
    EXPECT_GE(profiled.profileNodes, 2u);
    AskPing(c, 45, 0);

    const Structure s = ReadStructure(c.Ask(2));
    ASSERT_TRUE(s.whole);
    EXPECT_TRUE(s.codeIndex.count("kvl_Object_obj_counter_Step_0"));
    ASSERT_EQ(s.objectEventAddresses.at("obj_counter").size(), 1u);
    const uint64_t step = s.objectEventAddresses.at("obj_counter")[0];
    ASSERT_NE(step, 0u) << "the bytecode step has a code address";
    EXPECT_EQ(s.objectEventAddresses.at("obj_watchdog"), std::vector<uint64_t>{0}) << "compiled code has none";
    EXPECT_EQ(s.rooms, std::vector<std::string>{"rm_debug"});
    EXPECT_NE(std::find(s.functions.begin(), s.functions.end(), "game_end"), s.functions.end());

    {
        // A batch of an update (with the instance list) and a ping: one reply, in request order.
        const std::vector<uint8_t> reply = c.Ask(19, Bytes().U32(2).U32(11).S32(1).U32(1).U32(7).S32(0).b);
        Reader r{reply};
        EXPECT_EQ(r.U32(), 19u);
        EXPECT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.U32(), 11u);
        EXPECT_EQ(r.U32(), 0u) << "running";
        EXPECT_EQ(r.U32(), 0u) << "no globals asked for";
        r.Skip(6 * 4);
        std::map<uint32_t, uint32_t> instances;
        const uint32_t n = r.U32();
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t id = r.U32();
            instances[id] = r.U32();
        }
        EXPECT_EQ(instances, (std::map<uint32_t, uint32_t>{{100001, 0}, {100002, 1}}));
        EXPECT_EQ(r.U32(), 1u);
        EXPECT_EQ(ReadPing(r).id, 7u);
        EXPECT_EQ(r.pos, reply.size());
    }

    // A breakpoint on the first instruction of the bytecode step: the game stops there.
    c.Request(9, Bytes().U32(1).U64(step).U32(1).U32(0).b);
    ASSERT_TRUE(WaitPaused(c, true)) << g.process.Output();
    {
        const std::vector<uint8_t> reply = c.Ask(11, Bytes().S32(0).b);
        Reader r{reply};
        EXPECT_EQ(r.U32(), 11u);
        EXPECT_EQ(r.U32(), 1u);
        r.U32();
        r.U64();
        EXPECT_EQ(r.U64(), step) << "stopped in the step's code";
        EXPECT_EQ(r.U32(), 0u) << "at its first instruction";
        EXPECT_EQ(r.U32(), 100001u) << "self";
    }
    {
        // Every part of the stopped state: instances, render states, surfaces, globals, locals,
        // self's record and the call stack, then the console text and the error message.
        const std::vector<uint8_t> reply = c.Ask(11, Bytes().S32(0x7F).b);
        Reader r{reply};
        EXPECT_EQ(r.U32(), 11u);
        EXPECT_EQ(r.U32(), 1u);
        r.U32();
        r.U64();
        EXPECT_EQ(r.U64(), step);
        EXPECT_EQ(r.U32(), 0u);
        EXPECT_EQ(r.U32(), 100001u);
        EXPECT_EQ(r.U32(), 100001u) << "other";
        const uint32_t locals = r.U32();
        for (uint32_t i = 0; i < locals; ++i) {
            r.S32();
            r.Val();
        }
        EXPECT_EQ(r.U32(), 1u) << "self's record follows";
        EXPECT_EQ(r.U32(), 100001u);
        EXPECT_GT(reply.size(), r.pos + 316) << "the record, the call stack and the rest";
    }
    const double stopped = InstanceCount(c, 100001);
    {
        // Stopped inside code, the game waits on the debugger's socket: it does not spin.
        const double before = g.process.CpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const double used = g.process.CpuSeconds() - before;
        EXPECT_GE(before, 0);
        EXPECT_LT(used, 0.5) << "seconds of processor time in one second stopped";
    }
    {
        // The watch runs on the stopped frame's self: its count, bound by name.
        const std::vector<uint8_t> reply = c.Ask(10, Watch(5, kCount));
        Reader r{reply};
        EXPECT_EQ(r.U32(), 10u);
        EXPECT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), 5u);
        const Reader::Value v = r.Val();
        EXPECT_EQ(v.kind, 0u);
        EXPECT_EQ(v.real, stopped);
    }
    for (uint32_t offset : {4u, 8u, 1000u}) {
        // A variable site on the operand word itself, at the end of the code, past it: refused.
        Expression bad = kCount;
        bad.variables[0].second = {offset};
        const std::vector<uint8_t> reply = c.Ask(10, Watch(6, bad));
        Reader r{reply};
        r.Skip(12);
        EXPECT_EQ(r.Val().text, "Unable to evaluate") << offset;
    }
    EXPECT_FALSE(g.process.WaitFor("(Debugger: watch 6 refused)").empty());
    EXPECT_EQ(InstanceCount(c, 100001), stopped) << "nothing ran while stopped";

    // Continued with the breakpoint cleared, the game runs on.
    c.Request(9, Bytes().U32(1).U64(step).U32(0).U32(0).b);
    c.Request(4);
    ASSERT_TRUE(WaitPaused(c, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(InstanceCount(c, 100001), stopped);

    // Paused from outside code, then one step into bytecode.
    c.Request(3);
    ASSERT_TRUE(WaitPaused(c, true));
    const double paused = InstanceCount(c, 100001);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(InstanceCount(c, 100001), paused);
    c.Request(6, Bytes().S32(0).b);
    ASSERT_TRUE(WaitPaused(c, true));
    {
        const std::vector<uint8_t> reply = c.Ask(11, Bytes().S32(0).b);
        Reader r{reply};
        r.Skip(8);
        r.U32();
        r.U64();
        EXPECT_EQ(r.U64(), step) << "the step stopped in the bytecode step";
    }

    // The list the game made, viewed whole and edited.
    auto list = [&] {
        const std::vector<uint8_t> reply = c.Ask(13, Bytes().U32(1).U32(0).U32(0).S32(-1).b);
        Reader r{reply};
        r.Skip(4 * 5);
        std::vector<double> values;
        const uint32_t size = r.U32(), n = r.U32();
        EXPECT_EQ(size, n);
        for (uint32_t i = 0; i < n; ++i) values.push_back(r.Val().real);
        return values;
    };
    EXPECT_EQ(list(), (std::vector<double>{10, 20, 30}));
    const std::vector<uint8_t> poke = c.Ask(17, Bytes().U32(0).U32(0).U32(1).U32(0).U32(0).F64(99).b);
    EXPECT_EQ(Reader{poke}.b.size(), 8u);
    EXPECT_EQ(list(), (std::vector<double>{10, 99, 30}));

    // Restart while stopped: the game starts again and runs.
    c.Request(14);
    ASSERT_TRUE(WaitPaused(c, false));
    EXPECT_FALSE(g.process.WaitFor("created, list 0[\\s\\S]*(created, list)").empty()) << g.process.Output();

    // Command 15 answers its fixed 16 bytes.
    const std::vector<uint8_t> selected = c.Ask(15);
    EXPECT_EQ(selected, Bytes().U32(15).U32(0xFFFFFFFFu).b);
    EndGame(c, g);
}

// A listener on the loopback port, or -1 when the port is taken.
int Listen(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 1) == 0) return fd;
    close(fd);
    return -1;
}

TEST(DebuggerGame, ATakenPortMovesTheServerToTheNext)
{
    // A taken port whose next is free: a free port's neighbour lies in the range of the machine's
    // outgoing connections, and another process had it now and then.
    int taken = 0, fd = -1;
    for (int tries = 0; tries < 50 && fd < 0; ++tries) {
        taken = test_debugger::FreePort();
        const int next = Listen(taken + 1);
        if (next < 0) continue;
        close(next);
        fd = Listen(taken);
    }
    ASSERT_GE(fd, 0) << "no free pair of ports";
    Game g({"-debugnotoken"}, taken);
    close(fd);
    EXPECT_EQ(g.port, taken + 1) << g.process.Output();
    EXPECT_NE(g.process.Output().find("Creating Debugger server port:" + std::to_string(taken) + "\n"),
              std::string::npos);
    // Without a token the handshake alone admits the peer (a trusted machine).
    Client c;
    Attach(c, g);
    EXPECT_EQ(AskPing(c, 3).id, 3u);
    // A debugger that leaves while the game is stopped at a breakpoint takes its breakpoints
    // with it and the game runs on.
    const Structure s = ReadStructure(c.Ask(2));
    const uint64_t step = s.objectEventAddresses.at("obj_counter").at(0);
    c.Request(9, Bytes().U32(1).U64(step).U32(1).U32(0).b);
    ASSERT_TRUE(WaitPaused(c, true));
    c.Close();
    ASSERT_FALSE(g.process.WaitFor("(Debugger disconnected)").empty()) << g.process.Output();
    Client again;
    Attach(again, g);
    ASSERT_TRUE(WaitPaused(again, false));
    const double before = InstanceCount(again, 100001);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(InstanceCount(again, 100001), before) << "no breakpoint stops it again";
    EndGame(again, g);
}

TEST(DebuggerGame, ALinkWithoutTheTokenIsRefused)
{
    Game g({}, test_debugger::FreePort());
    ASSERT_GT(g.port, 0) << g.process.Output();
    {
        Client c;
        ASSERT_TRUE(c.Connect(g.port));
        ASSERT_TRUE(c.Handshake());
        c.Request(1, Bytes().U32(1).S32(0).b);
        EXPECT_TRUE(c.Closed()) << g.process.Output();
    }
    {
        Client c;
        ASSERT_TRUE(c.Connect(g.port));
        ASSERT_TRUE(c.Handshake());
        c.Token(std::string(g.token.size(), '0'));
        EXPECT_TRUE(c.Closed()) << "a wrong token";
    }
    EXPECT_FALSE(g.process.WaitFor("(Debugger: a link without the token was refused)").empty());
    EXPECT_EQ(g.process.Output().find("Debugger connected"), std::string::npos);
    Client c;
    Attach(c, g);
    EndGame(c, g);
}

// A game's doings wait as tags for the debugger's next ping, which takes them all: a surface made,
// resized and freed, the textures flushed, a save and a load, and debug messages, whose text the
// console also hands over; of 4,097 tags in one step the last is dropped, and the ping takes the
// overflow with the rest.
TEST(DebuggerGame, APingCarriesTheTagsOfSurfacesSavesAndMessages)
{
    Game g({"-debugconsole"}, test_debugger::FreePort(), VX_DEBUGGER_TAGS_GAME_EXE, VX_DEBUGGER_TAGS_GAME_FILE);
    Client c;
    Attach(c, g);
    const std::string surface = g.process.WaitFor("trace: acted, surface (\\d+)");
    ASSERT_FALSE(surface.empty()) << g.process.Output();
    const Ping acted = AskPing(c, 1);
    const std::string id = " (id " + surface + ")";
    const std::vector<std::pair<uint16_t, std::string>> expected = {
        {4, "Create 32x16 surface" + id},
        {4, "Resize surface to 8x8" + id},
        {4, "Free surface" + id},
        {4, "Flushed all textures"},
        {2, "Save game"},
        {2, "Load game"},
        {1, "a message for the debugger"},
        {1, "trace: acted, surface " + surface},
    };
    // What the start-up tagged comes first.
    ASSERT_GE(acted.tags.size(), expected.size()) << g.process.Output();
    EXPECT_EQ(std::vector(acted.tags.end() - std::ptrdiff_t(expected.size()), acted.tags.end()), expected);
    EXPECT_NE(acted.console.find("a message for the debugger\n"), std::string::npos) << acted.console;

    ASSERT_FALSE(g.process.WaitFor("trace: (overflowed 1, 4096 waiting)").empty()) << g.process.Output();
    const Ping full = AskPing(c, 2);
    ASSERT_EQ(full.tags.size(), 4096u);
    EXPECT_EQ(full.tags.front(), (std::pair<uint16_t, std::string>{1, "trace: tag 0"}));
    EXPECT_EQ(full.tags.back(), (std::pair<uint16_t, std::string>{1, "trace: tag 4095"}));
    EXPECT_FALSE(g.process.WaitFor("trace: after the ping: (overflowed 0)").empty()) << g.process.Output();
    EXPECT_EQ(g.process.Wait(20000), 0) << g.process.Output();
    EXPECT_EQ(test_process::SanitizerReport(g.process.Output()), "") << g.process.Output();
}

// With the launch wait the game's first code and its first room wait, the link served, until the
// debugger has sent its breakpoints.
TEST(DebuggerGame, TheLaunchWaitHoldsTheFirstRoomUntilTheBreakpointsArrive)
{
    Game g({"-debugwait"}, test_debugger::FreePort(), VX_DEBUGGER_TAGS_GAME_EXE, VX_DEBUGGER_TAGS_GAME_FILE);
    ASSERT_FALSE(g.process.WaitFor("(Waiting for debugger to connect)").empty()) << g.process.Output();
    Client c;
    Attach(c, g);
    EXPECT_EQ(AskPing(c, 1).id, 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(g.process.Output().find("trace: created"), std::string::npos) << g.process.Output();
    c.Request(9, Bytes().U32(0).b);
    EXPECT_FALSE(g.process.WaitFor("(trace: created)").empty()) << g.process.Output();
    // Ended once its load is behind it: a load applied after the end would take the end back.
    ASSERT_FALSE(g.process.WaitFor("(trace: acted)").empty()) << g.process.Output();
    AskPing(c, 2);
    ASSERT_FALSE(g.process.WaitFor("(trace: overflowed)").empty()) << g.process.Output();
    EndGame(c, g);
}

}  // namespace
