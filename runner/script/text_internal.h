#pragma once
// Helpers the String, RegExp and Date sources share. Not for use outside runner/script.
#include <string>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/script/js_internal.h"

class CInstance;

namespace jstext {

// A value the code owns until the scope ends, so a thrown error releases it.
struct Val {
    RValue v = MakeUndefined();
    Val() = default;
    Val(const Val&) = delete;
    Val& operator=(const Val&) = delete;
    ~Val() { FREE_RValue(&v); }
};

// The this value as a value view.
RValue ThisValue(CInstance* self);
// ToString of a value into out. False when an exception is pending (return at once); a value
// that cannot be converted throws the TypeError message.
bool ToText(RValue* value, std::string& out, const char* message = "NoMessage");
// ToString of the this value; a String object gives its text without a call.
bool ThisText(CInstance* self, std::string& out);
// Argument i, or undefined when it was not given.
inline RValue* ArgOr(int argc, RValue* args, int i)
{
    static RValue s_undefined;
    s_undefined = MakeUndefined();
    return i < argc && !js::IsUnset(args[i]) ? &args[i] : &s_undefined;
}
// ToNumber as a double (NaN for what does not convert).
double ToNumberOf(RValue* value);
// A position: ToInteger, then a signed 32-bit value; out of range (infinities too) is -2^31.
int ToPosition(double d);
// A new string value with len bytes of text.
void SetText(RValue& result, const char* text, size_t len);
inline void SetText(RValue& result, const std::string& s) { SetText(result, s.data(), s.size()); }
// Reads a property of obj ([[Get]]) into out.
void GetProp(VXObjectBase* obj, const char* name, Val& out);
void PutProp(VXObjectBase* obj, const char* name, RValue value);

}  // namespace jstext
