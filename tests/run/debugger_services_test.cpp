// labels: debugger
// links: vx_interp vx_gamedata_writer
// The debugger link's services in process: the breakpoint table and where a breakpoint may be
// written, value records, data-structure paging, the binding of compiled expressions (every site
// checked against the code), the dispatch of packets and batches, the token, the console and tag
// buffers, and the server's loopback listener with its port retry.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/data/buffer.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_handles.h"
#include "runner/data/grid.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/data/priority.h"
#include "runner/data/stack.h"
#include "runner/instance/run_state.h"
#include "runner/net/net_server.h"
#include "runner/net/net_table.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/debugger/debug_expression.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/debugger/debug_views.h"
#include "runner/run/debugger/debug_vm.h"
#include "runner/run/game_file/header.h"
#include "tests/run/debugger_client.h"
#include "tests/vm/vm_fixture.h"

namespace {

// The last reply the link sent and how many were sent since the last reset. A further reply
// overwrites s_sent, so the count is what shows that a batch came back as one packet or that a
// command stayed silent.
std::vector<uint8_t> s_sent;
int s_sends = 0;
// Put in g_pfnDebugSend by the fixture, it ends the path of a reply in memory. The socket is
// ignored, which is why the tests can pass a null one, and the bytes are copied because the writer
// that holds them is used again for the next packet.
void Capture(vxSocket*, const uint8_t* data, int length)
{
    s_sent.assign(data, data + length);
    ++s_sends;
}

using Words = test_debugger::Bytes;

// A request as it comes off the wire: four header words, then the payload. The third word is the
// whole length with the header in it, so a ping with two words of payload says 24. Replies have a
// header of three words, without the 44, so their command word is at byte 8 and not 12.
std::vector<uint8_t> Packet(uint32_t command, const std::vector<uint8_t>& payload = {})
{
    return Words().U32(0xBE11C0DE).U32(44).U32(uint32_t(16 + payload.size())).U32(command).Raw(payload).b;
}

// Reads at a byte offset through memcpy, so the offset needs no alignment. Where four bytes no
// longer fit it returns 0, so an expected 0 tells something only beside a check that the reply
// reaches that far.
uint32_t WordAt(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Runs the link without a socket: a test hands a packet to Send, the dispatcher runs it in the
// test's own thread, and Capture holds the reply when Send returns. The link's settings, the
// breakpoint table and the text and tag buffers are global to the process, so SetUp and TearDown
// have to put them in a known state around each test.
class DebuggerServicesTest : public VMTest {
protected:
    // With the token not required, packets are dispatched at once, without a token packet before
    // them. The flag is set before the link is reset, and the test of the token keeps the same
    // order.
    void SetUp() override
    {
        VMTest::SetUp();
        g_pfnDebugSend = Capture;
        g_bDebuggerTokenRequired = false;
        Debugger_ResetLink();
        s_sent.clear();
        s_sends = 0;
    }
    // Breakpoints are kept by raw address into code buffers, so the table is emptied before the
    // base fixture tears down. The token is required again afterwards, and a test that needs it
    // off gets that from SetUp.
    void TearDown() override
    {
        Debug_DeleteALLBreakPoints();
        Debug_ResetBuffers();
        Debug_FreeDummyInstance();
        g_bDebuggerTokenRequired = true;
        VMTest::TearDown();
    }
    // Sends the packet; whether the link stays, and the reply if one was sent.
    bool Send(const std::vector<uint8_t>& packet)
    {
        // Cleared first, so that a count of 0 afterwards means this very packet had no answer.
        s_sent.clear();
        s_sends = 0;
        return ProcessDebugPacket(nullptr, reply, packet.data(), int(packet.size()));
    }
    // The debugger names an instruction by its address in the process: the start of the code's
    // buffer plus a byte offset. A negative offset works too: -4 converts to 2^64 - 4, and the sum
    // wraps round to four bytes before the buffer.
    uint64_t Address(CCode* code, int offset)
    {
        return uint64_t(reinterpret_cast<uintptr_t>(VM_CodeBuffer(code)->m_pBuffer)) + uint64_t(offset);
    }
    // The table's entry for the address, or null when no breakpoint is stored there. It asks the
    // table and not the code, so it answers the same whether or not the break words are written.
    const VMBreakpoint* At(uint64_t address)
    {
        return VM::GetBreakpoint(reinterpret_cast<const uint32_t*>(uintptr_t(address)));
    }
    // One writer for the packets of a test, so an exact match on a later reply also shows that
    // nothing of an earlier one was left in it.
    DbgWriter reply;
};

TEST_F(DebuggerServicesTest, BreakpointsAreWrittenOnlyOverInstructionsOfLoadedCode)
{
    // push.d carries an 8-byte operand: words 1 and 2 are not instructions.
    CCode* code = Code("push.d 1\npush.d 2\nadd.d.d\npopz.d");
    const uint8_t condition[] = {1, 2, 3};
    Debug_SetBreakPoint(Address(code, 0), true, 0, nullptr);
    Debug_SetBreakPoint(Address(code, 0), true, 3, condition);
    ASSERT_NE(At(Address(code, 0)), nullptr);
    EXPECT_EQ(At(Address(code, 0))->condition, nullptr) << "the first setting stays";
    Debug_SetBreakPoint(Address(code, 12), true, 3, condition);
    ASSERT_NE(At(Address(code, 12)), nullptr);
    EXPECT_EQ(At(Address(code, 12))->conditionLength, 3);
    EXPECT_NE(At(Address(code, 12))->condition, condition) << "the table keeps its own copy";
    // The code is 32 bytes: push.d at 0 and 12, add at 24, popz at 28. So 4 and 8 are the halves
    // of the first double, 2 is misaligned, 32 is just past the end and -4 lies before the start.
    for (int offset : {4, 8, 2, 32, -4}) {
        Debug_SetBreakPoint(Address(code, offset), true, 0, nullptr);
        EXPECT_EQ(At(Address(code, offset)), nullptr) << offset;
    }
    // This address belongs to no loaded code. It has to be refused by comparing ranges, since
    // reading the word there to see whether it is an instruction could crash the process.
    Debug_SetBreakPoint(0x1000, true, 0, nullptr);
    // Offset 24 is the add, a true instruction that has no breakpoint, so this tests the clearing
    // of a missing entry and not the check of the address.
    Debug_SetBreakPoint(Address(code, 24), false, 0, nullptr);
    EXPECT_NE(At(Address(code, 0)), nullptr) << "clearing an address never set changes nothing";
    Debug_SetBreakPoint(Address(code, 0), false, 0, nullptr);
    EXPECT_EQ(At(Address(code, 0)), nullptr);

    // Written and lifted, the code holds its own words again.
    const uint32_t before = VM_Load32(VM_CodeBuffer(code)->m_pBuffer + 12);
    VM::WriteBreakpointsToMemory();
    EXPECT_EQ(VM_Load32(VM_CodeBuffer(code)->m_pBuffer + 12), VM_BREAKPOINT_WORD);
    VM::ClearBreakpointsFromMemory();
    EXPECT_EQ(VM_Load32(VM_CodeBuffer(code)->m_pBuffer + 12), before);
}

TEST_F(DebuggerServicesTest, The256thBreakpointIsNotStored)
{
    std::string text;
    // Longer than the 256 breakpoints tried, with one word to an instruction, so the last attempt
    // still names a real instruction and only the table's limit can refuse it. The index 254 is
    // the 255th entry and fits; 255 is the 256th and does not.
    for (int i = 0; i < 300; ++i) text += "push.e 1\n";
    CCode* code = Code(text);
    for (int i = 0; i < 256; ++i) Debug_SetBreakPoint(Address(code, 4 * i), true, 0, nullptr);
    EXPECT_NE(At(Address(code, 4 * 254)), nullptr);
    EXPECT_EQ(At(Address(code, 4 * 255)), nullptr);
    Debug_DeleteALLBreakPoints();
    EXPECT_EQ(At(Address(code, 0)), nullptr);
}

TEST_F(DebuggerServicesTest, ValueRecords)
{
    RValue text = MakeUndefined();
    VXCreateString(&text, "hi");
    // A value whose kind says string although no text was made for it. It is written as the text
    // <null>, so the debugger still finds a string after the kind word.
    RValue noText = MakeUndefined();
    noText.kind = VALUE_STRING;
    struct Case {
        RValue value;
        std::vector<uint8_t> bytes;
    };
    // A record is the kind word and then a payload whose size follows from the kind: 4 bytes for
    // an int32, 8 for a real or an int64, a string, nothing for undefined. A bool travels as a
    // double. The int64 is 2^40, so a write cut to 32 bits would show as 0.
    const std::vector<Case> cases = {
        {MakeInt32(-5), Words().U32(VALUE_INT32).S32(-5).b},
        {MakeBool(true), Words().U32(VALUE_BOOL).Put(1.0).b},
        {MakeReal(2.5), Words().U32(VALUE_REAL).Put(2.5).b},
        {MakeInt64(1ll << 40), Words().U32(VALUE_INT64).U64(1ull << 40).b},
        {text, Words().U32(VALUE_STRING).Str("hi").b},
        {noText, Words().U32(VALUE_STRING).Str("<null>").b},
        {MakeUndefined(), Words().U32(VALUE_UNDEFINED).b},
    };
    for (const Case& c : cases) {
        DbgWriter w;
        VM::WriteRValueToBuffer(&c.value, w);
        EXPECT_EQ(std::vector<uint8_t>(w.Data(), w.Data() + w.Size()), c.bytes) << c.value.kind;
    }
    FREE_RValue(&text);
}

TEST_F(DebuggerServicesTest, DataStructureViewsPageFiftyEntries)
{
    struct Count {
        int size, start, n;
    };
    // A start of -1 asks for the whole structure, given up to 50 entries and answered with 0 above
    // that, after which the debugger asks by position. With a start the count is the smaller of 50
    // and what is left: 120 - 100 is 20, and 120 - 130 stays -10.
    for (const Count& c :
         {Count{50, -1, 50}, Count{51, -1, 0}, Count{120, 100, 20}, Count{120, 130, -10}, Count{120, 0, 50}})
        EXPECT_EQ(VM::DSViewCount(c.size, c.start), c.n) << c.size << " from " << c.start;

    auto* list = new CDS_List();
    for (int i = 0; i < 120; ++i) {
        RValue v = MakeReal(i);
        list->Add(&v);
    }
    const int id = DS_TableAdd(thelists, list);
    DbgWriter w;
    VM::GetDSList(w, id, 100);
    std::vector<uint8_t> b(w.Data(), w.Data() + w.Size());
    EXPECT_EQ(WordAt(b, 0), 120u);
    EXPECT_EQ(WordAt(b, 4), 20u);
    // Two words, the size and the count, then 12 bytes an entry: the kind word and the 8 bytes of
    // a real.
    EXPECT_EQ(b.size(), 8u + 20u * 12u);
    w.Rewind();
    VM::GetDSList(w, id, 130);
    b.assign(w.Data(), w.Data() + w.Size());
    // The start lies past the end, so the count goes out as it was computed, -10 as an unsigned
    // word, and no entry follows it. The loop that writes entries must therefore compare signed
    // numbers.
    EXPECT_EQ(b, Words().U32(120).U32(0xFFFFFFF6u).b);
    w.Rewind();
    VM::GetDSList(w, id + 1, -1);
    // The id after the last one added names no list, and the size word then says -1, which keeps
    // it apart from an empty list with size 0.
    EXPECT_EQ(WordAt(std::vector<uint8_t>(w.Data(), w.Data() + w.Size()), 0), 0xFFFFFFFFu);
    RValue v = MakeReal(7);
    EXPECT_TRUE(VM::PokeDSList(id, 119, &v));
    EXPECT_FALSE(VM::PokeDSList(id, 120, &v));
    EXPECT_EQ(list->GetValue(119)->val, 7.0);

    // Grids: whole up to 400 cells, else a column at a time.
    struct Grid {
        int w, h, start;
        uint32_t columns;
    };
    // 20 x 20 is exactly 400 cells and comes whole; 20 x 21 is 420, so a start of -1 brings no
    // column, column 3 comes alone, and column 20 is one past the last. The body is 12 bytes and
    // then 12 a cell: one column of 21 cells makes 264.
    for (const Grid& g : {Grid{20, 20, -1, 20}, Grid{20, 21, -1, 0}, Grid{20, 21, 3, 1}, Grid{20, 21, 20, 0}}) {
        const int gid = DS_TableAdd(Function_Data_Structures::thegrids, new CDS_Grid(g.w, g.h));
        w.Rewind();
        VM::GetDSGrid(w, gid, g.start);
        b.assign(w.Data(), w.Data() + w.Size());
        EXPECT_EQ(WordAt(b, 8), g.columns) << g.w << "x" << g.h << " from " << g.start;
        EXPECT_EQ(b.size(), 12u + size_t(g.columns) * size_t(g.h) * 12u);
    }
    EXPECT_FALSE(VM::PokeDSGrid(DS_TableAdd(Function_Data_Structures::thegrids, new CDS_Grid(2, 2)), 2, 0, &v));
}

// The debugger's writes by position into each structure of three entries (a 2 x 2 grid): the last
// position takes the value, the position equal to the size and the one before 0 are refused and
// leave every entry as it was.
TEST_F(DebuggerServicesTest, DataStructureWritesTakeTheLastPositionAndRefuseTheSize)
{
    using namespace Function_Data_Structures;
    auto* stack = new CDS_Stack();
    auto* queue = new CDS_Queue();
    auto* prio = new CDS_Priority();
    auto* map = new CDS_Map();
    for (int i = 0; i < 3; ++i) {
        RValue v = MakeReal(10 + i), key = MakeReal(i);
        stack->Push(&v);
        queue->Enqueue(&v);
        prio->Add(&v, &key);
        map->Add(&key, &v);
    }
    const int ids[] = {DS_TableAdd(thestacks, stack), DS_TableAdd(thequeues, queue), DS_TableAdd(theprio, prio),
                       DS_TableAdd(themaps, map)};
    // The four writers share one signature, id, position and value, so one loop can drive them.
    // This order has to match ids, names and the numbers tested in entries, or a structure would
    // be written through another's function.
    bool (*const pokes[])(int, int, const RValue*) = {VM::PokeDSStack, VM::PokeDSQueue, VM::PokeDSPriority,
                                                      VM::PokeDSMap};
    // Each structure's entries in the order its positions count them.
    auto entries = [&](int which) {
        // Read straight from the structures, so a write is not judged by the debugger's own views.
        // A stack counts from its top: 12, 11, 10, so position 2 is the value pushed first. A
        // queue counts from its head, and a map in the order its nodes are walked.
        std::vector<double> out;
        for (int i = 0; i < 3; ++i) {
            if (which == 0) out.push_back(stack->FromTop(i)->val);
            if (which == 1) out.push_back(queue->Slot(queue->Head() + i)->val);
            if (which == 2) out.push_back(prio->ValueAt(i)->val);
        }
        if (which == 3)
            for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n)) out.push_back(n->value.val);
        return out;
    };
    const char* names[] = {"stack", "queue", "priority", "map"};
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(names[which]);
        const std::vector<double> before = entries(which);
        RValue v = MakeReal(99);
        // The refused writes come first, while the entries still equal the copy taken before. Then
        // the one accepted write may differ from that copy in its last entry alone.
        EXPECT_FALSE(pokes[which](ids[which], 3, &v));
        EXPECT_FALSE(pokes[which](ids[which], -1, &v));
        EXPECT_EQ(entries(which), before);
        EXPECT_TRUE(pokes[which](ids[which], 2, &v));
        std::vector<double> after = before;
        after[2] = 99;
        EXPECT_EQ(entries(which), after);
    }

    const int gid = DS_TableAdd(thegrids, new CDS_Grid(2, 2));
    RValue v = MakeReal(5);
    EXPECT_TRUE(VM::PokeDSGrid(gid, 1, 1, &v));
    // In each pair just one coordinate is outside 0 to 1, so a missing check on either side cannot
    // hide behind the other. Column 1, row 2, for example, passes the check of the column and must
    // fail on the row.
    const struct {
        int column, row;
    } outside[] = {{2, 1}, {1, 2}, {-1, 0}, {0, -1}};
    for (const auto& c : outside) EXPECT_FALSE(VM::PokeDSGrid(gid, c.column, c.row, &v)) << c.column << "," << c.row;
}

// An expression's form: code, one variable group, one function group, strings and marks.
std::vector<uint8_t> ExpressionForm(const std::vector<uint32_t>& code, std::vector<uint32_t> varSites,
                                    std::vector<uint32_t> funcSites, std::vector<uint32_t> marks,
                                    std::vector<std::string> strings = {})
{
    // The order is the reader's: source text, length of the code in bytes and its words, variable
    // groups, function groups, strings, marks. A variable site is two words, 0 and the offset,
    // while a function site or a mark is the offset alone. Offsets count bytes from the start of
    // the code. Both groups are written even when they have no sites.
    Words w;
    w.Str("source").U32(uint32_t(code.size() * 4));
    for (uint32_t word : code) w.U32(word);
    w.U32(1).Str("a").U32(uint32_t(varSites.size()));
    for (uint32_t at : varSites) w.U32(0).U32(at);
    w.U32(1).Str("game_end").U32(uint32_t(funcSites.size()));
    for (uint32_t at : funcSites) w.U32(at);
    w.U32(uint32_t(strings.size()));
    for (const std::string& s : strings) w.Str(s);
    w.U32(uint32_t(marks.size()));
    for (uint32_t at : marks) w.U32(at);
    return w.b;
}

TEST_F(DebuggerServicesTest, EveryBindingSiteIsCheckedAgainstTheCode)
{
    // push.v self.0 (8 bytes), push.d 1 (12), add, ret.v.
    const std::vector<uint32_t> code = Asm("push.v self.0\npush.d 1\nadd.d.v\nret.v");
    struct Case {
        const char* name;
        std::vector<uint32_t> vars, funcs, marks;
        bool binds;
    };
    // Byte offsets: push.v at 0 with its operand at 4, push.d at 8 with its double at 12, add at
    // 20, ret at 24, end at 28. Variable and function sites name the instruction, so a function
    // site at 24 would have its operand at the end. A mark names the operand, with its instruction
    // four bytes before, so 4 is good and 0 has none. 0xFFFFFFFC + 4 wraps to 0 in 32 bits, so a
    // check of that sum alone would let it in.
    const std::vector<Case> cases = {
        {"a variable site on an instruction with an operand", {0}, {}, {}, true},
        {"a variable site on the operand word", {4}, {}, {}, false},
        {"a variable site inside the double", {12}, {}, {}, false},
        {"a variable site on an instruction without an operand", {20}, {}, {}, false},
        {"a variable site past the code", {1u << 20}, {}, {}, false},
        {"a variable site whose operand would wrap", {0xFFFFFFFCu}, {}, {}, false},
        {"a misaligned variable site", {2}, {}, {}, false},
        {"a function site past the code", {}, {24}, {}, false},
        {"a mark on the operand of push.v", {}, {}, {4}, true},
        {"a mark at the start of the code", {}, {}, {0}, false},
        {"a mark whose instruction is of another length", {}, {}, {12}, false},
        {"a mark past the code", {}, {}, {28}, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> form = ExpressionForm(code, c.vars, c.funcs, c.marks);
        DbgReader r(form.data(), form.size());
        DbgExpression x;
        EXPECT_EQ(Debug_ReadExpression(r, x), c.binds) << c.name << ": " << x.error;
        // The same form through the call that only answers whether it binds. The two must agree,
        // or a form could be accepted by one route and fail by the other.
        EXPECT_EQ(Debug_ExpressionBinds(form.data(), uint32_t(form.size())), c.binds) << c.name;
    }
    // A bound variable site keeps the operand's top five bits and takes the id below them.
    const std::vector<uint8_t> form = ExpressionForm(code, {0}, {}, {});
    DbgReader r(form.data(), form.size());
    DbgExpression x;
    ASSERT_TRUE(Debug_ReadExpression(r, x));
    // Binding patches the expression's own copy of the code, so the assembled words still hold the
    // operand as it was. Word 1 is the operand of the push.v at offset 0. The masks split it into
    // 5 bits that must survive and 27 that take the variable's id.
    const uint32_t was = code[1], now = VM_Load32(x.code.data() + 4);
    EXPECT_EQ(now & 0xF8000000u, was & 0xF8000000u);
    EXPECT_EQ(int(now & 0x07FFFFFFu), kA);
    // A request cut short inside the expression never binds.
    for (size_t cut = 0; cut < form.size(); ++cut) EXPECT_FALSE(Debug_ExpressionBinds(form.data(), uint32_t(cut)));
}

TEST_F(DebuggerServicesTest, AWatchEvaluatesOnItsSelfAndAnErrorIsUnableToEvaluate)
{
    const std::vector<uint32_t> plusOne = Asm("push.v self.0\npush.d 1\nadd.d.v\nret.v");
    {
        const std::vector<uint8_t> form = ExpressionForm(plusOne, {0}, {}, {});
        DbgReader r(form.data(), form.size());
        DbgExpression x;
        // The name a is known, so the binding succeeds; that the instance has no such variable
        // comes out only when the code runs.
        ASSERT_TRUE(Debug_ReadExpression(r, x));
        // Outside any frame the watch runs on the blank instance, which has no variable a.
        RValue result = MakeUnset();
        EXPECT_FALSE(ExecuteDebugScript(x, &result));
        // A failed watch still fills the result, here with the text shown to the user, so it is
        // freed like that of a successful one.
        EXPECT_STREQ(VXStringText(&result), "Unable to evaluate");
        FREE_RValue(&result);
    }
    // A string constant through a mark: the debug-string push of constant 0.
    const std::vector<uint32_t> pushString = Asm("push.i 0\nconv.s.v\nret.v");
    // The push is assembled as an integer push of 0, and the mark on its operand at 4 turns it
    // into a push of a string, which is why the code goes on with conv.s.v.
    const std::vector<uint8_t> form = ExpressionForm(pushString, {}, {}, {4}, {"from the debugger"});
    DbgReader r(form.data(), form.size());
    DbgExpression x;
    ASSERT_TRUE(Debug_ReadExpression(r, x)) << x.error;
    // The mark's operand word (0) names the first constant.
    RValue result = MakeUnset();
    EXPECT_TRUE(ExecuteDebugScript(x, &result));
    EXPECT_STREQ(VXStringText(&result), "from the debugger");
    FREE_RValue(&result);
    EXPECT_FALSE(g_fSuppressErrors) << "the error switches are back";
}

TEST_F(DebuggerServicesTest, ABreakpointConditionStopsWhenItHoldsOrFails)
{
    struct Case {
        const char* code;
        std::vector<uint32_t> sites;
        bool stops;
    };
    // The result is compared as a number and holds above one half: 0.75 stops the game, exactly
    // 0.5 does not.
    for (const Case& c : {Case{"push.b 1\nconv.b.v\nret.v", {}, true}, Case{"push.b 0\nconv.b.v\nret.v", {}, false},
                          Case{"push.d 0.75\nconv.d.v\nret.v", {}, true},
                          Case{"push.d 0.5\nconv.d.v\nret.v", {}, false}, Case{"push.v self.0\nret.v", {0}, true}}) {
        // The last reads the variable a, which the blank instance lacks: an error, which stops.
        const std::vector<uint8_t> form = ExpressionForm(Asm(c.code), c.sites, {}, {});
        EXPECT_EQ(Debug_ExecuteBreakCondition(form.data(), int(form.size())), c.stops) << c.code;
        // Conditions run in the middle of the game's own code, so an error inside one must not
        // stay behind as an error of the game.
        EXPECT_FALSE(Code_Error_Occured) << c.code;
    }
    // A condition that does not bind is refused with its breakpoint (conditions come in the
    // new-generation form).
    g_isPelk = true;
    CCode* code = Code("push.e 1\npopz.i");
    const std::vector<uint8_t> bad = ExpressionForm(Asm("push.d 1\nret.v"), {40}, {}, {});
    // One entry of the request: address, 1 to set, length of the condition, the condition. Its
    // code is 16 bytes, push.d and ret, so a site at 40 is past the end. Only the breakpoint is
    // refused; the link stays open.
    ASSERT_TRUE(Send(Packet(9, Words().U32(1).U64(Address(code, 0)).U32(1).U32(uint32_t(bad.size())).Raw(bad).b)));
    EXPECT_EQ(At(Address(code, 0)), nullptr);
    const std::vector<uint8_t> good = ExpressionForm(Asm("push.d 1\nret.v"), {}, {}, {});
    ASSERT_TRUE(Send(Packet(9, Words().U32(1).U64(Address(code, 0)).U32(1).U32(uint32_t(good.size())).Raw(good).b)));
    ASSERT_NE(At(Address(code, 0)), nullptr);
    EXPECT_EQ(At(Address(code, 0))->conditionLength, int(good.size()));
    // The flag is global and other tests build their requests for the other form, so it goes back.
    g_isPelk = false;
}

TEST_F(DebuggerServicesTest, BuffersArePagedAndTexturesNeedGraphics)
{
    const int id = CreateBuffer(3000, 1, 1);
    ASSERT_GE(id, 0);
    // The first byte of the last page, so the data of a reply can be told to start at the right
    // place.
    GetIBuffer(id)->data[2048] = 0xAB;
    struct Case {
        uint32_t page, start, length;
    };
    // Pages are 1,024 bytes: page 2 starts at 2,048 and has the remaining 952 of the 3,000. Page 5
    // and the largest page number are brought back to that last page, before a multiplication by
    // 1,024 could overflow.
    for (const Case& c : {Case{0, 0, 1024}, Case{2, 2048, 952}, Case{5, 2048, 952}, Case{0xFFFFFFFFu, 2048, 952}}) {
        const std::vector<uint8_t> request = Words().S32(1).S32(id).U32(c.page).b;
        DbgReader r(request.data(), request.size());
        DbgWriter w;
        Debug_WriteBuffers(w, r);
        const std::vector<uint8_t> b(w.Data(), w.Data() + w.Size());
        EXPECT_EQ(WordAt(b, 8), 3000u) << c.page;
        EXPECT_EQ(WordAt(b, 24), c.start) << c.page;
        EXPECT_EQ(WordAt(b, 28), c.length) << c.page;
        ASSERT_EQ(b.size(), 32u + c.length) << c.page;
        if (c.start == 2048) EXPECT_EQ(b[32], 0xAB);
    }
    FreeIBuffer(id);
    // Asks for the buffer just freed and for the id -1. Both get their id back with a size of -1
    // and no page, so the answers still line up with the requests.
    const std::vector<uint8_t> request = Words().S32(2).S32(id).U32(0).S32(-1).U32(0).b;
    DbgReader r(request.data(), request.size());
    DbgWriter w;
    Debug_WriteBuffers(w, r);
    EXPECT_EQ(std::vector<uint8_t>(w.Data(), w.Data() + w.Size()),
              Words().U32(2).S32(id).U32(0xFFFFFFFFu).S32(-1).U32(0xFFFFFFFFu).b);

    // Before graphics are up every texture and surface answers -1.
    const std::vector<uint8_t> textures = Words().S32(2).U32(0).U32(1).U32(0).U32(0).b;
    DbgReader t(textures.data(), textures.size());
    w.Rewind();
    Debug_WriteTextures(w, t);
    EXPECT_EQ(std::vector<uint8_t>(w.Data(), w.Data() + w.Size()), Words().U32(2).S32(-1).S32(-1).b);
}

TEST_F(DebuggerServicesTest, PacketsAndBatches)
{
    // A batch of an update and a ping: one reply, each sub-reply after its command word.
    ASSERT_TRUE(Send(Packet(19, Words().U32(2).U32(11).S32(0).U32(1).U32(77).S32(0).b)));
    // The requests inside a batch have no header or length of their own, so each reader must take
    // exactly its arguments: one word for command 11, two for the ping. One word too many and the
    // next command would be read from the wrong place.
    ASSERT_EQ(s_sends, 1);
    EXPECT_EQ(WordAt(s_sent, 0), 0xBE11C0DEu);
    EXPECT_EQ(WordAt(s_sent, 4), s_sent.size());
    EXPECT_EQ(WordAt(s_sent, 8), 19u);
    EXPECT_EQ(WordAt(s_sent, 12), 2u);
    EXPECT_EQ(WordAt(s_sent, 16), 11u);
    EXPECT_EQ(WordAt(s_sent, 20), 0u) << "running";

    // Commands that are not views write their word and nothing else inside a batch.
    ASSERT_TRUE(Send(Packet(19, Words().U32(3).U32(19).U32(2).U32(15).b)));
    // The inner 19 does not open a second batch: it takes no arguments, so the 2 after it is read
    // as the next command and not as a count. That keeps batches from nesting. Eight words make
    // the length 32.
    EXPECT_EQ(s_sent, Words().U32(0xBE11C0DE).U32(32).U32(19).U32(3).U32(19).U32(2).U32(15).U32(0xFFFFFFFFu).b);

    ASSERT_TRUE(Send(Packet(15)));
    EXPECT_EQ(s_sent, Words().U32(0xBE11C0DE).U32(16).U32(15).U32(0xFFFFFFFFu).b);
    // Commands without an answer, known or not, send nothing and still leave the link open.
    for (uint32_t none : {5u, 22u, 0xFFFFFFFFu}) {
        ASSERT_TRUE(Send(Packet(none)));
        EXPECT_EQ(s_sends, 0) << none;
    }
    // A batch whose count outruns its bytes answers what it holds.
    ASSERT_TRUE(Send(Packet(19, Words().U32(0x7FFFFFFF).U32(15).b)));
    // The count in the reply is the number of requests answered, not the number claimed, so the
    // debugger can trust it when it walks the sub-replies.
    EXPECT_EQ(WordAt(s_sent, 12), 1u);
    // Short of its command word, a packet closes the link.
    const std::vector<uint8_t> shortPacket = Words().U32(0xBE11C0DE).U32(44).U32(12).b;
    // Built by hand, since Packet would add the command word: 12 bytes end just before it.
    EXPECT_FALSE(ProcessDebugPacket(nullptr, reply, shortPacket.data(), int(shortPacket.size())));
}

TEST_F(DebuggerServicesTest, OnlyTheTokenAdmitsALink)
{
    g_bDebuggerTokenRequired = true;
    Debugger_ResetLink();
    EXPECT_FALSE(Send(Packet(1, Words().U32(1).S32(0).b))) << "no token: the link is closed";
    EXPECT_FALSE(Send(Packet(0, Words().Str("wrong").b)));
    EXPECT_FALSE(Send(Packet(0, Words().Str("").b))) << "no token was made: nothing matches";
    // The refusals are silent: the peer gets no word that tells a wrong token from a missing one.
    EXPECT_EQ(s_sends, 0);
    EXPECT_FALSE(Debugger_LinkAdmitted());
    EXPECT_FALSE(DebuggerIsConnected());
}

TEST_F(DebuggerServicesTest, ConsoleTextAndTagsWaitWithinTheirLimits)
{
    // The buffer takes its size less 2 in characters. This text leaves room for 10, the digits
    // fill it to the last, and one character more is dropped while what was there stays.
    std::string big(kDebuggerOutputBufferSize - 2 - 10, 'x');
    Debug_BufferOutput(big.c_str());
    Debug_BufferOutput("0123456789");  // exactly the room left
    Debug_BufferOutput("!");  // one more: dropped
    DbgWriter w;
    Debug_WriteOutput(w);
    // The string's length word counts its terminator, hence the + 1. For the same reason an empty
    // string below takes 5 bytes: the word, saying 1, and the terminator.
    EXPECT_EQ(WordAt(std::vector<uint8_t>(w.Data(), w.Data() + 4), 0), uint32_t(kDebuggerOutputBufferSize - 2 + 1));
    w.Rewind();
    Debug_WriteOutput(w);
    EXPECT_EQ(w.Size(), 5u) << "drained: an empty string";

    Debug_AddTag(4, "no server, no tag");
    EXPECT_EQ(Debug_TagCount(), 0);
    // Tags are kept only while a server exists. This one is never started, as its presence is
    // enough; it lives on the stack, so the global pointer has to be cleared before the test
    // returns.
    DbgServer server(true);
    g_pServer = &server;
    for (int i = 0; i < kDebuggerMaxTags; ++i) Debug_AddTag(4, "Free surface (id %i)", i);
    EXPECT_FALSE(Debug_TagsOverflowed());
    Debug_AddTag(4, "one too many");
    EXPECT_TRUE(Debug_TagsOverflowed());
    EXPECT_EQ(Debug_TagCount(), kDebuggerMaxTags);
    g_pServer = nullptr;
}

// Five consecutive ports a test may hold, found by trying.
std::vector<int> HoldPorts(int n)
{
    // The start depends on the process id, so test processes running side by side seldom try the
    // same ports. A step of 97 is wider than the run of ports, so a new try shares none with the
    // one before.
    for (int base = 42000 + int(getpid() % 2000); base < 60000; base += 97) {
        std::vector<int> fds;
        for (int i = 0; i < n; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(base + i));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The descriptor that failed is not in the list yet, so it is closed here; those of
            // the same try that succeeded are closed below, before the next base.
            if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0) {
                close(fd);
                break;
            }
            fds.push_back(fd);
        }
        if (int(fds.size()) == n) {
            // The base goes in after the n descriptors, so the result has n + 1 entries and its
            // last one must not be closed as a descriptor. With no run of ports found the result
            // is empty.
            fds.push_back(base);
            return fds;
        }
        for (int fd : fds) close(fd);
    }
    return {};
}

TEST_F(DebuggerServicesTest, OnlyTheCommandLineStartsTheServer)
{
    struct Case {
        const char* line;
        bool server, token;
        int port;
    };
    // The place of -debug matters: before -game it starts the server, after it it does not. The
    // options for the token and the port count after -game as well. SetUp switched the token off,
    // so the first line also shows that reading a command line puts it back to required.
    for (const Case& c : {Case{"-game g.ios", false, true, 0}, Case{"-game g.ios -debug", false, true, 0},
                          Case{"-debug -game g.ios", true, true, 0},
                          Case{"-debug -game g.ios -debugnotoken -debugport 7000", true, false, 7000}}) {
        ProcessCommandLine(c.line);
        EXPECT_EQ(g_bDebuggerServer, c.server) << c.line;
        EXPECT_EQ(g_bDebuggerTokenRequired, c.token) << c.line;
        EXPECT_EQ(g_DebuggerPortOverride, c.port) << c.line;
    }
    // An empty line resets what the last case set, the server and port 7000, but it also requires
    // the token again, so that is switched off afterwards.
    ProcessCommandLine("");
    g_bDebuggerTokenRequired = false;
}

TEST_F(DebuggerServicesTest, TheServerListensOnLoopbackOnlyAndTriesFivePorts)
{
    g_bDebuggerServer = false;
    Debug_InitRemoteInterface();
    EXPECT_EQ(g_pServer, nullptr) << "without -debug there is no server";

    std::vector<int> held = HoldPorts(5);
    ASSERT_EQ(held.size(), 6u);
    const int base = held.back();
    g_DebuggerServerPort = base;
    {
        DbgServer server(true);
        EXPECT_FALSE(server.Init());
        // Five ports are tried, base to base + 4, and the global keeps the last one tried even
        // when the server fails.
        EXPECT_EQ(g_DebuggerServerPort, base + 4);
    }
    // Only the fifth port is freed, so the server can succeed on its last try alone.
    close(held[4]);
    g_DebuggerServerPort = base;
    g_network_server_bind_any = true;  // a script's setting never reaches the debugger's server
    {
        DbgServer server(true);
        ASSERT_TRUE(server.Init());
        EXPECT_EQ(g_DebuggerServerPort, base + 4);
        sockaddr_in a{};
        socklen_t n = sizeof a;
        // The address is asked of the system, so the check is on what was really bound and not on
        // what the server believes.
        ASSERT_EQ(getsockname(server.m_server->m_main->m_descriptor, reinterpret_cast<sockaddr*>(&a), &n), 0);
        EXPECT_EQ(ntohl(a.sin_addr.s_addr), uint32_t(INADDR_LOOPBACK));
        EXPECT_EQ(ntohs(a.sin_port), base + 4);
    }
    g_network_server_bind_any = false;
    // The fifth was closed earlier. Closing its number again could hit a descriptor opened since.
    for (int i = 0; i < 4; ++i) close(held[size_t(i)]);
    g_DebuggerServerPort = 6502;
}

TEST_F(DebuggerServicesTest, TheModalBoxThreadServesWhileTheMainThreadWaits)
{
    // A real client waits at the other end here, so replies must go out through the socket and not
    // into Capture.
    g_pfnDebugSend = [](vxSocket* socket, const uint8_t* data, int length) { socket->Write(data, length); };
    g_bDebuggerServer = true;
    g_DebuggerPortOverride = test_debugger::FreePort();
    Debug_InitRemoteInterface();
    ASSERT_NE(g_pServer, nullptr);
    CCode* code = Code("push.e 1\npopz.i");
    Debug_SetBreakPoint(Address(code, 0), true, 0, nullptr);
    VM::WriteBreakpointsToMemory();

    // The main thread blocks as in a modal box; the thread shakes hands and answers a ping.
    DebuggerRunBackgroundMessageLoop();
    EXPECT_TRUE(DebuggerBackgroundLoopRunning());
    test_debugger::Client client;
    // The port in use is read from the server's global and not from the override, as a taken port
    // would have moved it on.
    ASSERT_TRUE(client.Connect(g_DebuggerServerPort));
    ASSERT_TRUE(client.Handshake());
    const std::vector<uint8_t> ping = client.Ask(1, Words().U32(9).S32(0).b);
    EXPECT_EQ(WordAt(ping, 0), 1u);
    EXPECT_EQ(WordAt(ping, 8), 9u);
    // A breakpoint cleared from the thread leaves no break word behind in the code.
    client.Request(9, Words().U32(1).U64(Address(code, 0)).U32(0).U32(0).b);
    // Clearing a breakpoint has no reply to wait for. Packets of a link are handled in order, so
    // once this ping is answered the clearing is done.
    client.Ask(1, Words().U32(10).S32(0).b);
    // The thread is stopped before the table and the code are read below, so the two threads do
    // not touch them at once.
    DebuggerStopBackgroundMessageLoop();
    EXPECT_FALSE(DebuggerBackgroundLoopRunning());
    EXPECT_EQ(At(Address(code, 0)), nullptr);
    EXPECT_NE(VM_Load32(VM_CodeBuffer(code)->m_pBuffer), VM_BREAKPOINT_WORD);
    EXPECT_TRUE(DebuggerIsConnected());
    // Client and server go first, then the settings that started them, and Capture is put back
    // last, when no link is left to send through the socket.
    client.Close();
    Debug_FreeRemoteInterface();
    g_bDebuggerServer = false;
    g_DebuggerPortOverride = 0;
    g_pfnDebugSend = Capture;
}

}  // namespace
