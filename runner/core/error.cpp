/*
 * Turns failures in scripts and built-ins into C++ exceptions, and shows finished error texts.
 * VXError formats a message and passes it to Error_Show_Action, which collects the stack texts and
 * a heading, then throws a VXKVLException that owns its texts. Error_Show is the other end: it
 * puts a text in the window, logs it and may ask for the game to end. The heading is read from the
 * Current_* globals at the moment of the error, so they must already describe the running event.
 */
#include "runner/core/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/error_window.h"
#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/stack_trace.h"

bool g_fSuppressErrors = false;
bool Code_Error_Occured = false;
bool aborterror = false;
bool option_aborterrors = false;
bool option_displayerrors = true;
bool g_fNoErrorWindow = false;
_RefThing<const char*>* Display_Error_Message = nullptr;
bool Display_Error_Occurred = false;
int Current_Event_Type = 0;
int Current_Event_Number = 0;
int Current_Object = -1;
int Current_Room = -1;
int Current_Action_Index = 0;
const char* g_ShaderErrorName = "";
bool g_ShaderVorP = false;
RValue g_unhandledException = MakeUnset();
int g_ReturnCode = 0;
void (*g_pfnUncaughtEnd)(int status) = nullptr;

namespace {

constexpr int kHeadingSize = 32768;

// Cuts a message to 1023 bytes plus the terminator; null becomes an empty text, so m_message can
// be read as a string in every case.
void CopyMessage(char* dest, const char* src) { snprintf(dest, VXKVLException::MESSAGE_SIZE, "%s", src ? src : ""); }

// An unset hook and a hook that answers null both give the placeholder, so the result can go
// straight to a %s.
const char* NameOr(const char* (*hook)(int), int index)
{
    const char* n = hook ? hook(index) : nullptr;
    return n ? n : "<undefined>";
}

}  // namespace

// ---- the exception ---------------------------------------------------------------------------

VXKVLException::VXKVLException() : m_message{}, m_value(MakeUndefined()) {}

VXKVLException::VXKVLException(const char* message) : m_value(MakeUndefined()) { CopyMessage(m_message, message); }

VXKVLException::VXKVLException(const char* message, const RValue& value)
{
    CopyMessage(m_message, message);
    COPY_RValue(&m_value, &value);
}

VXKVLException::VXKVLException(const RValue& value) : m_message{} { COPY_RValue(&m_value, &value); }

// The two instances are ignored. The texts are duplicated, so the caller keeps its own, but the
// stack block is taken over and must not be freed by the caller. The value stays undefined here,
// which is what tells Value() that the struct has yet to be made.
VXKVLException::VXKVLException(CInstance*, CInstance*, const char* message, const char* longMessage, const char* script,
                               int line, char** stack, int count)
    : m_value(MakeUndefined()), m_hasStruct(true), m_line(line), m_stack(stack), m_stackCount(count)
{
    CopyMessage(m_message, message);
    m_longMessage = VXStrDup(longMessage ? longMessage : "");
    m_script = VXStrDup(script ? script : "unknown");
}

VXKVLException::VXKVLException(const VXKVLException& other) : std::exception(other)
{
    memcpy(m_message, other.m_message, sizeof m_message);
    COPY_RValue(&m_value, &other.m_value);
    CopyTexts(other);
}

VXKVLException& VXKVLException::operator=(const VXKVLException& other)
{
    if (this != &other) {
        memcpy(m_message, other.m_message, sizeof m_message);
        // The new value is copied before the old one is released, so a value that is held only
        // through the old one survives. The plain assignment then hands over the reference that
        // keep took.
        RValue keep;
        COPY_RValue(&keep, &other.m_value);
        FREE_RValue(&m_value);
        m_value = keep;
        FreeTexts();
        CopyTexts(other);
    }
    return *this;
}

VXKVLException::~VXKVLException()
{
    FREE_RValue(&m_value);
    FreeTexts();
}

// Overwrites the pointers without freeing them, so it may only run on a new object or after
// FreeTexts. Each text is duplicated because the destructor of either exception frees its own set.
void VXKVLException::CopyTexts(const VXKVLException& other)
{
    m_hasStruct = other.m_hasStruct;
    m_line = other.m_line;
    m_longMessage = other.m_longMessage ? VXStrDup(other.m_longMessage) : nullptr;
    m_script = other.m_script ? VXStrDup(other.m_script) : nullptr;
    m_stackCount = other.m_stackCount;
    m_stack = nullptr;
    if (other.m_stack && other.m_stackCount > 0) {
        m_stack = static_cast<char**>(VXAlloc(sizeof(char*) * static_cast<size_t>(m_stackCount)));
        for (int i = 0; i < m_stackCount; ++i) m_stack[i] = VXStrDup(other.m_stack[i]);
    }
}

void VXKVLException::FreeTexts()
{
    if (m_longMessage) VXStrFree(m_longMessage);
    if (m_script) VXStrFree(m_script);
    StackTrace_FreeTexts(m_stack, m_stackCount);
    // Cleared so that a second call, or the CopyTexts that follows in an assignment, starts from
    // an empty state.
    m_longMessage = m_script = nullptr;
    m_stack = nullptr;
    m_stackCount = 0;
}

// ---- raising ---------------------------------------------------------------------------------

void VXError(const char* fmt, ...)
{
    // Suppressed errors return to the caller without formatting anything; the flag is the only
    // trace left.
    if (g_fSuppressErrors) {
        Code_Error_Occured = true;
        return;
    }
    char text[VXKVLException::MESSAGE_SIZE];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    Error_Show_Action(text, true, false);
}

// Goes through "%s" so that a percent sign in the text is not taken as a format.
void VXErrorC(const char* text) { VXError("%s", text ? text : ""); }

void VXprintf(const char* fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (dbg_csol) dbg_csol->Output("%s", text);
}

char* Error_LongMessage(const char* message)
{
    if (!message) message = "";
    char* heading = static_cast<char*>(VXAlloc(kHeadingSize));
    heading[0] = '\0';
    // The index counts from 0 and the heading from 1: index 0 reads "action number 1".
    int action = Current_Action_Index + 1;
    switch (Current_Event_Type) {
    case 100000:
        // For a time line, Current_Object holds the time line's index and Current_Event_Number the
        // step.
        snprintf(heading, kHeadingSize, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", "",
                 action, Current_Event_Number, NameOr(g_ErrorHooks.timeLineName, Current_Object), message);
        break;
    case -1: {
        const char* lead = g_ShaderVorP ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                        : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        snprintf(heading, kHeadingSize, "%s%s\n\n\n%s\n", lead, g_ShaderErrorName ? g_ShaderErrorName : "", message);
        break;
    }
    case -2:
        snprintf(heading, kHeadingSize, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", "",
                 NameOr(g_ErrorHooks.roomName, Current_Room), message);
        break;
    // An ordinary event. With no hooks installed and index 0 the heading reads "ERROR in, action
    // number 1, of <undefined>, for object <undefined>:", one part to a line, then the message.
    default: {
        const char* ev =
            g_ErrorHooks.eventName ? g_ErrorHooks.eventName(Current_Event_Type, Current_Event_Number) : nullptr;
        snprintf(heading, kHeadingSize, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", "", action,
                 ev ? ev : "<undefined>", NameOr(g_ErrorHooks.objectName, Current_Object), message);
        break;
    }
    }
    return heading;
}

// With show false this does not return: it throws, and abort plays no part. With show true the
// long message goes to Error_Show and control comes back to the caller.
void Error_Show_Action(const char* message, bool abort, bool show)
{
    if (!message) message = "";
    int count = 0;
    char** frames = StackTrace_Texts(&count);
    // Compiled code has no interpreter line; the innermost compiled function names the script.
    const char* script =
        (count > 0 && *g_ppVXStackTrace && (*g_ppVXStackTrace)->pName) ? (*g_ppVXStackTrace)->pName : "unknown";
    char* longMessage = Error_LongMessage(message);
    if (show) {
        // No exception takes the frames on this path, so they are freed here.
        StackTrace_FreeTexts(frames, count);
        Error_Show(longMessage, abort);
        VXFree(longMessage);
        return;
    }
    // The struct is built before the texts go, and the exception takes the frame texts.
    VXKVLException e(nullptr, nullptr, message, longMessage, script, 0, frames, count);
    // The exception holds its own duplicate of the long message; the frames are now its property
    // and are not freed here.
    VXFree(longMessage);
    throw e;
}

void Error_Show(const char* text, bool abort)
{
    // Once an error has ended the game, later ones are neither shown nor logged, and endGame is
    // not asked for again while the flag stays set.
    if (aborterror) return;
    if (!text) text = "";
    if (option_aborterrors) abort = true;
    if (!g_fNoErrorWindow) {
        if (g_ErrorHooks.exitFullScreen) g_ErrorHooks.exitFullScreen();
        if (option_displayerrors) {
            // The window is told the player may continue only when the error is not already fatal.
            // Its answer can turn a non-fatal error into a fatal one, never the reverse.
            bool end = ShowForm(text, !abort);
            if (!abort) abort = end;
        }
    }
    if (g_ErrorHooks.clearInput) g_ErrorHooks.clearInput();
    // Gives up the reference to the previous error's text before the pointer is replaced.
    if (Display_Error_Message) Display_Error_Message->dec();
    Display_Error_Message = new _RefThing<const char*>(text);
    if (!g_fSuppressErrors && rel_csol) rel_csol->Output("ERROR!!! :: %s\n", text);
    Display_Error_Occurred = true;
    if (abort) {
        // Set before the hook runs, so an error shown while the game is being ended returns at the
        // top of this function.
        aborterror = true;
        if (g_ErrorHooks.endGame) g_ErrorHooks.endGame();
    }
}
