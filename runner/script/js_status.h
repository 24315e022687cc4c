#pragma once
// Answers of the object model's operations that can fail.

// Status of conversions and calls: done, failed (the caller raises its own error), or an
// exception is already pending and unwinding (the caller returns at once).
enum : int {
    JS_OK = 0,
    JS_FAILED = 1,
    JS_PENDING_EXCEPTION = 2,
};

// Status of define-own-property.
enum : int {
    JS_DEFINE_REJECTED = 0,
    JS_DEFINE_DONE = 1,
    JS_DEFINE_REJECTED_THROW = 2,
};
