#pragma once
// Run-time errors of scripts and built-ins. VXError formats a message, describes where it
// happened and throws a VXKVLException holding an error struct; a script's try can catch it.
// Errors are C++ exceptions, so whatever is pushed, locked or switched between a call and a
// possible error must be undone by RAII, and no error may unwind through C library frames
// (see VXCallGuard below for callbacks run from inside C code).
#include <exception>

#include "runner/core/value.h"

class CInstance;
class VXObjectBase;
struct RValue;

// When set, VXError only records that an error occurred and returns; callers must survive that.
extern bool g_fSuppressErrors;
extern bool Code_Error_Occured;
// The error window has ended the game; later errors are not shown.
extern bool aborterror;
// Options: every shown error ends the game; errors are shown in a window; no window at all.
extern bool option_aborterrors;
extern bool option_displayerrors;
extern bool g_fNoErrorWindow;
// The last error shown.
extern _RefThing<const char*>* Display_Error_Message;
extern bool Display_Error_Occurred;
// Where the error happened; written by event dispatch and the room module while an event body
// runs. An event type of 100000 marks a time line, -1 shader compilation, -2 room creation code.
extern int Current_Event_Type;
extern int Current_Event_Number;
extern int Current_Object;
extern int Current_Room;
extern int Current_Action_Index;
extern const char* g_ShaderErrorName;
extern bool g_ShaderVorP;  // false vertex, true fragment
// The handler set by scripts for exceptions nobody catches (unset when none).
extern RValue g_unhandledException;
// The process's exit status once an uncaught error has been handled.
extern int g_ReturnCode;
// Where the uncaught-error handler hands the exit status it settled on. Unset, the process exits
// with it at once; the runner sets it to unwind to its frame routine and shut the game down the
// usual way. It does not return.
extern void (*g_pfnUncaughtEnd)(int status);

class VXKVLException : public std::exception {
public:
    static constexpr int MESSAGE_SIZE = 1024;

    VXKVLException();
    explicit VXKVLException(const char* message);
    VXKVLException(const char* message, const RValue& value);
    // A script's throw: wraps any value (a copy with a reference taken).
    explicit VXKVLException(const RValue& value);
    // A run-time error: keeps the texts of its error struct; takes ownership of the stack texts
    // (VXStrDup'd, in a VXAlloc'd block).
    VXKVLException(CInstance* self, CInstance* other, const char* message, const char* longMessage, const char* script,
                   int line, char** stack, int count);
    VXKVLException(const VXKVLException& other);
    VXKVLException& operator=(const VXKVLException& other);
    ~VXKVLException() override;

    const char* what() const noexcept override { return m_message; }

    // The thrown value. For a run-time error this is the error struct ("message",
    // "longMessage", "script", "line", "stacktrace"), made on first use: errors that only C++
    // code catches never allocate script objects.
    const RValue& Value() const;
    bool IsRuntimeError() const { return m_hasStruct; }
    const char* LongMessage() const { return m_longMessage ? m_longMessage : m_message; }

    char m_message[MESSAGE_SIZE];  // the formatted message (empty for a thrown script value)
    // The thrown value; for a run-time error it stays undefined until Value() is called.
    mutable RValue m_value;

private:
    void CopyTexts(const VXKVLException& other);
    void FreeTexts();

    bool m_hasStruct = false;  // a run-time error whose struct Value() makes
    char* m_longMessage = nullptr;
    char* m_script = nullptr;
    int m_line = 0;
    char** m_stack = nullptr;
    int m_stackCount = 0;
};

// printf-style, at most 1024 bytes; does not return unless errors are suppressed.
void VXError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The text reported verbatim.
void VXErrorC(const char* text);
// Formats (1024 bytes at most) and writes to the debug console.
void VXprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Builds the heading, long message and stack texts; throws when show is false (the only use),
// shows the error otherwise.
void Error_Show_Action(const char* message, bool abort, bool show);
void Error_Show(const char* text, bool abort);
// The heading and long message of an error raised now, for the given message: a new text the
// caller frees with VXFree.
char* Error_LongMessage(const char* message);

// The outer handler of an error nobody caught: runs the scripts' handler or shows the error,
// then ends the process with its status.
[[noreturn]] void VXCatchKVLException(const VXKVLException& e);
// For an exception of any other type: reports the script call stack and rethrows.
[[noreturn]] void VXCatchUnhandledCPUException();

// Runs code that C library callbacks call (sort comparators, inflate allocators, regex
// callouts): a script error raised inside is kept instead of unwinding through the C frames,
// and rethrown by Rethrow() once the C call has returned.
//
//   VXCallGuard guard;
//   qsort(base, n, size, cmp);          // cmp does: if (guard.Failed()) return 0;
//                                       //           return guard.Run([&]{ return compare(a, b); }, 0);
//   guard.Rethrow();
class VXCallGuard {
public:
    template <typename F, typename R>
    R Run(F&& f, R onError) noexcept
    {
        if (m_error) return onError;
        try {
            return f();
        } catch (...) {
            m_error = std::current_exception();
            return onError;
        }
    }
    bool Failed() const { return static_cast<bool>(m_error); }
    void Rethrow()
    {
        if (m_error) {
            std::exception_ptr e = m_error;
            m_error = nullptr;
            std::rethrow_exception(e);
        }
    }

private:
    std::exception_ptr m_error;
};
