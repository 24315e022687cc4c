#pragma once
// A console that keeps everything written to it in one zero-terminated text; error texts are
// built through it.
#include "runner/core/console.h"

class TErrStreamConsole final : public tagIConsole {
public:
    static constexpr int kInitialSize = 102400;
    static constexpr int kScratchSize = 16384;

    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

    bool Create(const wchar_t*, bool) override { return true; }
    void Output(const char* fmt, ...) override __attribute__((format(printf, 2, 3)));
    // Appends a text verbatim (no formatting, no scratch limit).
    void Append(const char* text);

    const char* Text() const { return m_text; }
    int Length() const { return m_length; }
    int Capacity() const { return m_capacity; }

private:
    char* m_text;
    int m_length;
    int m_capacity;
};
