#pragma once
// Native errors of the object model. Each builds a standard error object of its kind ("name",
// "message", "callstack") and throws it as a catchable script exception; the call does not
// return. Compiled code catches the VXKVLException; the interpreter hands the value on to its
// frames (js_exceptions.h).
//
// Outside a script-object project a TypeError is raised as a run-time error carrying the message
// instead.

[[noreturn]] void JSThrowTypeError(const char* message);
[[noreturn]] void JSThrowReferenceError(const char* message);
[[noreturn]] void JSThrowRangeError(const char* message);
[[noreturn]] void JSThrowSyntaxError(const char* message);
