// What waits for the debugger's next ping: console text, tags and frame-rate samples; and the
// presence ping that announces the game to a configured host while no debugger is attached.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/timing.h"
#include "runner/net/net_open.h"
#include "runner/net/net_table.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/debugger/debug_views.h"
#include "runner/run/game_file/header.h"

const char* g_pszDebuggerIP = nullptr;
int g_DebuggerIPPort = 0;
bool g_bSendDebuggerOutput = false;
std::string g_pszDebuggerErrorMsg;
int g_DebuggerOutputBufferSize = 0;

namespace {

std::vector<char> s_output;  // allocated on first use
int s_outputUsed = 0;

struct Tag {
    int32_t kind;
    std::string text;
};
std::vector<Tag> s_tags;
bool s_tagOverflow = false;

std::vector<float> s_samples;  // new-generation mode
float s_sampleSum = 0.0f;
int s_sampleCount = 0;

int s_pingSocket = -1;
bool s_pingLive = false;
int64_t s_lastPing = 0;

}  // namespace

void Debug_BufferOutput(const char* text)
{
    if (!text) return;
    if (s_output.empty()) {
        s_output.assign(kDebuggerOutputBufferSize, 0);
        g_DebuggerOutputBufferSize = kDebuggerOutputBufferSize;
        s_outputUsed = 0;
    }
    const size_t n = std::strlen(text);
    if (s_outputUsed + n > size_t(kDebuggerOutputBufferSize - 2)) return;
    std::memcpy(s_output.data() + s_outputUsed, text, n);
    s_outputUsed += int(n);
    s_output[size_t(s_outputUsed)] = 0;
}

void Debug_WriteOutput(DbgWriter& reply)
{
    if (s_output.empty()) {
        reply.String("");
        return;
    }
    reply.U32(uint32_t(s_outputUsed + 1));
    reply.Bytes(s_output.data(), size_t(s_outputUsed));
    reply.U8(0);
    s_outputUsed = 0;
    s_output[0] = 0;
}

void Debug_WriteErrorMessage(DbgWriter& reply)
{
    reply.String(g_pszDebuggerErrorMsg.c_str());
    g_pszDebuggerErrorMsg.clear();
}

void Debug_AddTag(int kind, const char* format, ...)
{
    // Nobody will drain them without a server.
    if (!g_pServer) return;
    if (int(s_tags.size()) >= kDebuggerMaxTags) {
        s_tagOverflow = true;
        return;
    }
    char text[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (s_tags.capacity() < 64) s_tags.reserve(64);
    s_tags.push_back(Tag{kind, text});
}

void Debug_FreeTags()
{
    for (Tag& t : s_tags) std::string().swap(t.text);
}

int Debug_TagCount() { return int(s_tags.size()); }
bool Debug_TagsOverflowed() { return s_tagOverflow; }

// The ping reply's tags (new-generation mode) then its console text; both are drained.
void Debug_WriteTags(DbgWriter& reply)
{
    reply.U16(uint16_t(s_tags.size()));
    for (const Tag& t : s_tags) {
        reply.U16(uint16_t(t.kind));
        reply.String(t.text.c_str());
    }
    s_tags.clear();
    s_tagOverflow = false;
}

void Debug_RecordFrameRate(float rate)
{
    if (g_isPelk) {
        if (s_samples.size() < 128) s_samples.push_back(rate);
        return;
    }
    s_sampleSum += rate;
    ++s_sampleCount;
}

void Debug_WriteFrameRates(DbgWriter& reply, int frameRate)
{
    if (g_isPelk) {
        reply.U32(uint32_t(s_samples.size()));
        for (float f : s_samples) reply.F32(f);
        reply.S32(frameRate);
        s_samples.clear();
    } else {
        reply.S32(s_sampleCount ? int32_t(s_sampleSum / float(s_sampleCount)) : 0);
        s_sampleSum = 0.0f;
        s_sampleCount = 0;
    }
}

void Debug_ResetBuffers()
{
    std::vector<char>().swap(s_output);
    s_outputUsed = 0;
    g_DebuggerOutputBufferSize = 0;
    s_tags.clear();
    s_tagOverflow = false;
    s_samples.clear();
    s_sampleSum = 0.0f;
    s_sampleCount = 0;
    g_pszDebuggerErrorMsg.clear();
}

void DebuggerCreateIPSocket()
{
    if (!g_pszDebuggerIP) return;
    rel_csol->Output("DebuggerCreateIPSocket\n");
    SOCKET_AutoMutex lock;
    s_pingSocket = Net_OpenSocket(eSocketType_UDP);
    s_pingLive = s_pingSocket >= 0;
}

void DebuggerDestroyIPSocket()
{
    if (s_pingSocket >= 0) {
        rel_csol->Output("DebuggerDestroyIPSocket %d\n", s_pingSocket);
        SOCKET_AutoMutex lock;
        FreeSocket(s_pingSocket);
        s_pingSocket = -1;
    }
    s_pingLive = false;
}

void DebuggerPingIP()
{
    if (!s_pingLive) return;
    const int64_t now = Timing_Time();
    if (now - s_lastPing <= 500000) return;
    s_lastPing = now;
    rel_csol->Output("PingIP %s Port:%d\n", g_pszDebuggerIP ? g_pszDebuggerIP : "", g_DebuggerIPPort);
    SOCKET_AutoMutex lock;
    if (s_pingSocket < 0 || s_pingSocket >= kSocketTableSize) return;
    vxSocket* socket = Net_Socket(s_pingSocket);
    if (!socket || !g_pszDebuggerIP) return;
    const int sent = socket->SendUDPPacket(g_pszDebuggerIP, g_DebuggerIPPort, "KVS:Ping", 8, true);
    dbg_csol->Output("---sent= %d\n", sent);
}
