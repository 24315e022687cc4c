// The profiler's two outward forms: the binary one the debugger takes with each ping reply and
// the text report of the dump file.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "runner/core/code_call.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/core/little_endian.h"
#include "runner/core/profiler.h"
#include "runner/core/startup_times.h"

namespace {

constexpr size_t kLineLimit = 1021;

// Appends the four bytes LE_PutU32 lays out, low byte first: 258 goes out as 02 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    LE_PutU32(b, v);
    out.insert(out.end(), b, b + 4);
}

void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t u;
    // Copies the bit pattern, which a cast would not: 1.0f goes out as 0x3F800000, not as the
    // integer 1.
    std::memcpy(&u, &f, sizeof u);
    PutU32(out, u);
}

// One line of the report: at most kLineLimit characters, then a newline.
void Line(FILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Line(FILE* f, const char* fmt, ...)
{
    char text[kLineLimit + 1];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf cuts a longer text at 1021 characters and still ends it with a zero, so the
    // newline below is written even for a cut line.
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    std::fputs(text, f);
    std::fputc('\n', f);
}

// Quotients of the report where a count of 0 would print no number.
double Per(double amount, double count) { return count > 0 ? amount / count : 0.0; }

// Totals of the tree nodes that share one key, whatever their place in the tree.
struct SMerged {
    uint32_t key;
    uint64_t calls;
    uint64_t time;
};

}  // namespace

// Appends the frame count, three totals in milliseconds, the node count, the node records and the
// stream part, in that fixed order. During a frame, or before any has been counted, a single 0
// goes out and the data stays for a later request.
void CProfiler::WriteProfileData(std::vector<uint8_t>& out)
{
    if (m_inFrame || m_frames <= 0) {
        PutU32(out, 0);
        return;
    }
    PutU32(out, uint32_t(m_frames));
    // The totals are kept in microseconds: 16667 goes out as 16.667.
    PutF32(out, float(double(m_frameTotal) / 1000.0));
    PutF32(out, float(double(m_stepTotal) / 1000.0));
    PutF32(out, float(double(m_gapTotal) / 1000.0));
    const size_t n = m_nodes.size();
    PutU32(out, uint32_t(n));
    // The node count above is written in any case, but records follow only from two nodes up. A
    // reader has to make the same test, since a count of 1 has no record behind it.
    if (n >= 2) {
        for (const SProfileNode& node : m_nodes) {
            PutU32(out, Profile_WireId(node.key));
            PutU32(out, uint32_t(node.calls));
            PutU32(out, uint32_t(node.time));
            PutU32(out, uint32_t(node.child));
            PutU32(out, uint32_t(node.sibling));
        }
    }
    PutU32(out, m_stream ? 1u : 0u);
    // No count goes before these words; they run to the end of what this call appends.
    if (m_stream)
        for (uint32_t w : m_streamWords) PutU32(out, w);
    // Comes last because everything above reads the data it clears. Each full reply therefore
    // covers the time since the one before.
    ResetData();
}

// Writes the totals gathered so far and, unlike WriteProfileData, does not reset them. With no
// frames counted the averages print as 0.
void CProfiler::DumpProfileData()
{
    FILE* f = std::fopen(m_dumpFile.c_str(), "w");
    dbg_csol->Output("Dumping profile data to %s\n", m_dumpFile.c_str());
    if (!f) {
        dbg_csol->Output("...FAILED to open file\n");
        return;
    }
    // The names are collected on the first dump that opens its file and kept for later ones.
    if (!m_codeNamesBuilt) {
        m_codeNamesBuilt = true;
        m_codeNames.assign(size_t(m_codeCount > 0 ? m_codeCount : 0), std::string());
        // m_codeNames has m_codeCount entries, so an index outside that range is skipped rather
        // than stored.
        for (const CCode* c = g_pFirstCode; c; c = c->m_pNext)
            if (c->m_index >= 0 && c->m_index < m_codeCount && c->m_name) m_codeNames[size_t(c->m_index)] = c->m_name;
        // A compiled game's scripts are called by their code index without a code object.
        const int scripts = g_ScriptHooks.number && g_ScriptHooks.name ? g_ScriptHooks.number() : 0;
        for (int i = 0; i < scripts; ++i) {
            if (g_ScriptHooks.exists && !g_ScriptHooks.exists(i)) continue;
            // The top bit is masked off: 0x80000005 gives index 5. Without the hook the script's
            // own number is the index.
            const int at = g_ScriptHooks.indexField ? int(g_ScriptHooks.indexField(i) & 0x7fffffffu) : i;
            const char* name = g_ScriptHooks.name(i);
            // Only empty entries are filled, so a name taken from a code object wins over the
            // script's.
            if (at >= 0 && at < m_codeCount && name && m_codeNames[size_t(at)].empty()) m_codeNames[size_t(at)] = name;
        }
    }

    // The same call anywhere in the tree is one line; lines keep the tree's order among equals.
    std::vector<SMerged> items;
    std::unordered_map<uint32_t, size_t> byKey;
    // Node 0 is left out of the lines, though WriteProfileData sends it with the others.
    for (size_t i = 1; i < m_nodes.size(); ++i) {
        const SProfileNode& node = m_nodes[i];
        // The position offered is the one a new item would get; for a known key emplace changes
        // nothing and returns the earlier position. Keys A, B, A give the items A and B, and the
        // third node is added to item 0.
        auto [at, fresh] = byKey.emplace(node.key, items.size());
        if (fresh) items.push_back(SMerged{node.key, node.calls, node.time});
        else {
            items[at->second].calls += node.calls;
            items[at->second].time += node.time;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const SMerged& a, const SMerged& b) { return a.time > b.time; });

    const std::string game = g_ProfilerHooks.gameName ? g_ProfilerHooks.gameName() : std::string();
    const int platform = g_ProfilerHooks.platform ? g_ProfilerHooks.platform() : 6;
    const double frames = double(m_frames);
    // The format has its own newline and Line adds another, which leaves an empty line under the
    // title.
    Line(f, "%s (%s)\n", game.c_str(), Profiler_PlatformName(platform));
    Line(f, "%-30s %d", "Frame Count:", m_frames);
    // Integer division drops the fraction: 1999 microseconds print as 1.
    Line(f, "%-30s %d", "Frame total ms:", int(m_frameTotal / 1000));
    Line(f, "%-30s %.2f", "Average frame time(ms):", Per(double(m_frameTotal) / 1000.0, frames));
    Line(f, "%-30s %.2f", "Average step time(ms):", Per(double(m_stepTotal) / 1000.0, frames));
    Line(f, "%s", "");
    Line(f, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (const SMerged& m : items) {
        // The kind sits in the top four bits of the key and picks the table in which the id is
        // looked up.
        const int kind = int(m.key >> 28);
        const int id = int(m.key & kProfileIdMask);
        // Stays when the kind is none of the three below, the id is out of range or the name is
        // missing.
        std::string name = "<?>";
        if (kind == kProfileKindBuiltin && id < m_builtinCount && id < the_numb) name = the_functions[id].f_name;
        else if (kind == kProfileKindCode && id < int(m_codeNames.size()) && !m_codeNames[size_t(id)].empty())
            name = m_codeNames[size_t(id)];
        else if (kind == kProfileKindPhase && Profiler_PhaseName(id))
            name = std::string("[") + Profiler_PhaseName(id) + "]";
        // Microseconds become milliseconds through the factor 0.001. A time of 3000 over 6 calls
        // and 2 frames prints 1.500 per frame, 0.500 per call and 3.000 calls per frame.
        Line(f, "%-50s %-12.3f %-12.3f %.3f", name.c_str(), Per(double(m.time), frames) * 0.001,
             Per(double(m.time), double(m.calls)) * 0.001, Per(double(m.calls), frames));
    }
    // Where the time before the first frame went, phase by phase, when the runner's start timed it.
    const int phases = StartupTimes_Count();
    if (phases > 0) {
        Line(f, "%s", "");
        Line(f, "%-50s %-12s %s", "START-UP PHASE", "WALL MS", "CPU MS");
    }
    for (int i = 0; i < phases; ++i) {
        const StartupPhase p = StartupTimes_Get(i);
        const std::string name = std::string(p.name) + (p.onOwnThread ? " (own thread)" : "");
        Line(f, "%-50s %-12.1f %.1f", name.c_str(), p.wallMs, p.cpuMs);
    }
    std::fclose(f);
}
