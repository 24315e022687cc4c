#pragma once
// The console interface through which the runner writes its diagnostic lines.

class tagIConsole {
public:
    constexpr tagIConsole() = default;
    virtual ~tagIConsole() = default;
    virtual bool Create(const wchar_t* name, bool flag) = 0;
    virtual void Output(const char* fmt, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Discards everything; behind the start-up console.
class DummyConsole final : public tagIConsole {
public:
    constexpr DummyConsole() = default;
    bool Create(const wchar_t*, bool) override { return true; }
    void Output(const char*, ...) override {}
};

// The runner's console; both the debug and the release pointer lead to the one instance.
class TConsole final : public tagIConsole {
public:
    explicit constexpr TConsole(bool debug) : m_debug(debug) {}
    bool Create(const wchar_t*, bool) override { return true; }
    void Output(const char* fmt, ...) override __attribute__((format(printf, 2, 3)));

    bool m_debug;
};

extern tagIConsole* dbg_csol;
extern tagIConsole* rel_csol;
extern tagIConsole* init_csol;

// When set, console text is not printed to standard output (it still reaches the sink).
extern bool g_fInhibitDefaultOutput;
// Receives every line the runner's console prints (the output files, the debugger link);
// null when nothing listens.
typedef void (*ConsoleSinkFn)(const char* text, bool debug);
extern ConsoleSinkFn g_pConsoleSink;

extern char g_lastSpineError[1024];
extern int g_totalSpineErrors;
void ReportSpineError(const char* message);
