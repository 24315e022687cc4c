// format_player_name and is_player_name: the file-safe name every file of a profile is named by,
// and the test that a display name may name files at all.
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

Value& FileSafeOut(RValue& result) { return static_cast<Value&>(result); }

// The 24 characters a file name may not hold as they are, in the order they are replaced, each
// by the capital letter of its place (A to X): lower-casing comes first, so no capital is left.
constexpr const char* kReplaced[] = {"!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "_", "+",
                                     ":", "\"", "<", ">", "?", "-", "=", ";", "'", ",", ".", "/"};

// The name entry's limit.
constexpr int kMaxNameLength = 20;

}  // namespace

KVL_SCRIPT(format_player_name)
{
    KVL_FRAME();
    const Value name = kvl::Call(self, other, fn::string, {kvl::Arg(argc, args, 0)});
    // A to Z first, by hand: under Turkish rules the user's locale would lower-case "I" to a
    // dotless letter, and a profile's files would change name with the locale. string_lower then
    // takes every other letter ("É" to "é"); none of A to Z is left for it to read otherwise.
    std::string ascii = kvl::Text(name) ? kvl::Text(name) : "";
    for (char& c : ascii)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    Value safe = kvl::Call(self, other, fn::string_lower, {Value(ascii.c_str())});
    char letter[2] = {'A', 0};
    for (const char* from : kReplaced) {
        safe = kvl::Call(self, other, fn::string_replace_all, {safe, Value(from), Value(letter)});
        ++letter[0];
    }
    FileSafeOut(result) = safe;
    return result;
}

// 1 to 20 characters, none of them a control character (below 32, or 127): the only names that
// may build a file name, since an empty one names ".sav" and a long one fails its write.
KVL_SCRIPT(is_player_name)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    FileSafeOut(result) = kvl::Bool(false);
    const char* text = kvl::Text(name);
    if (!text) return result;
    const int length = kvl::Int(kvl::Call(self, other, fn::string_length, {name}));
    if (length < 1 || length > kMaxNameLength) return result;
    // In UTF-8 the bytes below 128 are the characters themselves.
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < 32 || *p == 127) return result;
    FileSafeOut(result) = kvl::Bool(true);
    return result;
}

KVL_GLOBAL_SCRIPT(format_player_name)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::format_player_name, kvl::Method(&kvl_Script_format_player_name, self));
    kvl::Set(kvl::Global(), var::is_player_name, kvl::Method(&kvl_Script_is_player_name, self));
    return result;
}
