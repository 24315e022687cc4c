#pragma once
// Native errors of the object model. Each builds an error object carrying "name" and
// "message" and throws it as a catchable script exception; the call does not return.
//
// This is the least form the property model, conversions and calls need: the error objects
// are plain structs of class "Error" until the standard Error objects plug in.

[[noreturn]] void JSThrowTypeError(const char* message);
[[noreturn]] void JSThrowReferenceError(const char* message);
[[noreturn]] void JSThrowRangeError(const char* message);
[[noreturn]] void JSThrowSyntaxError(const char* message);
