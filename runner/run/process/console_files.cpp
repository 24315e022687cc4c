#include "runner/run/process/console_files.h"

#include <cstdio>
#include <string>

#include "runner/core/console.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/debugger/debug_link.h"

namespace {

FILE* s_output = nullptr;
FILE* s_debugOutput = nullptr;

// The debug and the release console are one console here, so both files take every line, and
// so does the debugger when asked.
void WriteToFiles(const char* text, bool)
{
    for (FILE* f : {s_output, s_debugOutput})
        if (f) {
            std::fputs(text, f);
            std::fflush(f);
        }
    if (g_bSendDebuggerOutput) Debug_BufferOutput(text);
}

FILE* OpenFor(const std::string& name)
{
    if (name.empty()) return nullptr;
    FILE* f = std::fopen(name.c_str(), "w");
    if (!f) std::fprintf(stderr, "Unable to open the console output file %s\n", name.c_str());
    return f;
}

}  // namespace

void ConsoleFiles_Open()
{
    ConsoleFiles_Close();
    s_output = OpenFor(g_pOutputFile);
    // One file named twice is written once.
    s_debugOutput = g_pDebugOutputFile == g_pOutputFile ? nullptr : OpenFor(g_pDebugOutputFile);
    if (!g_pDebugOutputFile.empty()) init_csol = dbg_csol;
    if (s_output || s_debugOutput || g_bSendDebuggerOutput) g_pConsoleSink = WriteToFiles;
}

void ConsoleFiles_Close()
{
    if (g_pConsoleSink == WriteToFiles) g_pConsoleSink = nullptr;
    for (FILE** f : {&s_output, &s_debugOutput})
        if (*f) {
            std::fclose(*f);
            *f = nullptr;
        }
}
