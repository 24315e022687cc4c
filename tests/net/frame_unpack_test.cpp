// labels: net
// links: vx_data
// Frame reassembly over reads as they come off a stream: whole frames are handed on in order
// with their headers, partial ones are kept until the rest arrives (a header split anywhere
// included), unframed bytes pass through, and a header that claims a length no frame may have
// stops the stream instead of looping or growing without bound.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/net/net_fixture.h"

namespace {

using net_test::Frame;
using net_test::Words;

// The messages in the order they were handed on, and whether the socket had refused the stream by
// the end.
struct Unpacked {
    std::vector<std::string> messages;
    bool refused = false;
};

// Plays each string as one read from the stream. A single socket serves all of them, because the
// start of a frame kept from one read must meet its rest in the next.
Unpacked Feed(const std::vector<std::string>& reads)
{
    vxSocket socket(eSocketType_TCP);
    Unpacked out;
    for (const std::string& read : reads) {
        // The bytes are copied for each read and gone before the next one, so a partial frame
        // arrives whole only if the socket has kept its own copy.
        std::vector<uint8_t> bytes(read.begin(), read.end());
        uint8_t* cursor = bytes.data();
        uint8_t* end = cursor + bytes.size();
        uint8_t* message;
        int length;
        int guard = 0;
        // The message is copied at once, while its bytes last. The guard counts successful calls
        // only, as the unpacking comes first in the condition; at the thousandth the loop stops,
        // and the check below reports it instead of the test hanging.
        while (socket.UnpackKVS(cursor, end, message, length) && ++guard < 1000)
            out.messages.emplace_back(reinterpret_cast<const char*>(message), (size_t)length);
        EXPECT_LT(guard, 1000) << "the unpacking did not come to an end";
    }
    out.refused = socket.m_refused;
    return out;
}

// Expected messages include their headers, since the socket hands frames on with them.
struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> messages;
    bool refused;
};

TEST(FrameUnpack, ReadsBecomeMessages)
{
    const std::string a = Frame("first"), b = Frame("second message");
    // The third word counts the whole debugger frame, header included: three words of four bytes
    // make 12, and 32 letters bring it to 44.
    const std::string debug44 = Words({kDebugFrameMagic, kDebugFrameHeaderSize, 44}) + std::string(32, 'd');
    // In a plain frame the third word counts the payload alone. With 0xFFFFFFF4 there, adding the
    // 12 header bytes gives 0 in 32 bits, so a check on the sum alone would let it pass. The cap
    // case is a single byte above 16 MiB.
    const std::vector<Case> cases = {
        {"two frames in one read", {a + b}, {a, b}, false},
        {"a frame and the start of the next", {a + b.substr(0, 15), b.substr(15)}, {a, b}, false},
        {"a frame over three reads", {b.substr(0, 3), b.substr(3, 10), b.substr(13)}, {b}, false},
        {"an empty payload", {Frame("")}, {Frame("")}, false},
        {"unframed bytes pass through whole", {"hello there, peer"}, {"hello there, peer"}, false},
        {"a few bytes that start no header", {"abc"}, {"abc"}, false},
        {"the debugger form of its own length", {debug44}, {debug44}, false},
        {"a debugger frame shorter than its header",
         {Words({kDebugFrameMagic, kDebugFrameHeaderSize, 0}) + "tail"},
         {},
         true},
        {"a debugger frame one short of its four header words",
         {Words({kDebugFrameMagic, kDebugFrameHeaderSize, 15})},
         {},
         true},
        {"a debugger packet of its four header words alone",
         {Words({kDebugFrameMagic, kDebugFrameHeaderSize, 16, 3})},
         {Words({kDebugFrameMagic, kDebugFrameHeaderSize, 16, 3})},
         false},
        {"a payload size that wraps", {Words({kFrameMagic, kFrameHeaderSize, 0xFFFFFFF4u})}, {}, true},
        {"a payload above the message cap", {Words({kFrameMagic, kFrameHeaderSize, 16u * 1024 * 1024 + 1})}, {}, true},
        {"frames after a refused header are not handed on",
         {Words({kDebugFrameMagic, kDebugFrameHeaderSize, 1}) + a},
         {},
         true},
    };
    for (const Case& c : cases) {
        Unpacked got = Feed(c.reads);
        EXPECT_EQ(got.messages, c.messages) << c.name;
        EXPECT_EQ(got.refused, c.refused) << c.name;
    }
}

// Offsets run from 1 to one below the length, so neither part is empty. The empty payload puts the
// cuts inside the header alone.
TEST(FrameUnpack, AFrameSplitAtEveryOffsetArrivesWhole)
{
    for (const std::string& frame : {Frame("payload of a frame"), Frame("")}) {
        for (size_t at = 1; at < frame.size(); ++at) {
            Unpacked got = Feed({frame.substr(0, at), frame.substr(at)});
            ASSERT_EQ(got.messages, std::vector<std::string>{frame}) << "split at " << at;
        }
    }
    // Two small frames whose boundary and header fall across three reads.
    const std::string two = Frame("x") + Frame("yz");
    // With j always above i, all three reads hold at least one byte, and each pair of cuts is
    // tried once.
    for (size_t i = 1; i < two.size(); ++i)
        for (size_t j = i + 1; j < two.size(); ++j) {
            Unpacked got = Feed({two.substr(0, i), two.substr(i, j - i), two.substr(j)});
            // The parentheses keep the macro from taking the comma between the two frames as one
            // between its own arguments.
            ASSERT_EQ(got.messages, (std::vector<std::string>{Frame("x"), Frame("yz")})) << i << " " << j;
        }
}

}  // namespace

namespace {

// Gathers what the console is given. Nothing empties it, so another test that uses Capture would
// have to clear it first.
std::string s_dump;
// A console that opens no window and appends formatted text to s_dump, so the result is the same
// however many calls the dump is split into. A single call is cut at 511 characters.
class Capture final : public tagIConsole {
public:
    bool Create(const wchar_t*, bool) override { return true; }
    void Output(const char* fmt, ...) override
    {
        char text[512];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
        s_dump += text;
    }
};

TEST(FrameUnpack, HexDumpsShowOffsetsBytesAndLetters)
{
    Capture console;
    // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
    // and a to f are hex digits. The 14 bytes before the split and 8 after it make 22: one full
    // row of 16 and a short one of 6.
    const std::string bytes =
        "Frame 1: ok!\x01\xFF"
        "abcdefgh";
    vxSocket::debug_display_buffer(&console, reinterpret_cast<const uint8_t*>(bytes.data()), (int)bytes.size());
    // Letters and digits show as themselves; the space, the punctuation and the two unprintable
    // bytes show as dots. The short row is not padded: its tab follows the last byte directly.
    EXPECT_EQ(s_dump,
              "00000000 ::  46 72 61 6d 65 20 31 3a 20 6f 6b 21 01 ff 61 62\t F r a m e . 1 . . o k . . . a b\n"
              "00000010 ::  63 64 65 66 67 68\t c d e f g h\n");
}

}  // namespace
