#pragma once
// Script exceptions in the interpreter's frames: the one pending exception value, the try
// records frames push and pop, the unwinder that redirects the innermost frame with a handler,
// and the end of catch and finally blocks. Compiled code throws and catches VXKVLException
// instead; a native error raised while a frame runs reaches the frames through
// JS_ThrowIntoFrames, called by the interpreter where it catches it.
#include "runner/core/value.h"

class CInstance;
struct VMExec;
class VXKVLException;

extern RValue g_exceptionVar;
extern bool g_fDoExceptionUnwind;
extern VMExec* g_caughtExec;
extern char* g_pExceptionSP;
extern RValue* g_caughtArg;
extern int g_caughtArgCount;

// The interpreter's throw instruction.
void VXThrow(const RValue* value);
// A thrown VXKVLException's value, thrown on into the frames.
void JS_ThrowIntoFrames(const VXKVLException& e);
void UnwindExceptionStack();
// Drops the pending value and the unwinding state (shut-down, and a fresh start in tests).
void JS_ResetExceptions();

void F_JSTryHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSTryUnHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSThrow(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSFinishCatch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSFinishFinally(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExceptionUnhandledHandler(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
