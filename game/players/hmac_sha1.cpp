// sha1_string_utf8_hmac and hex_string_byte: HMAC-SHA1 (RFC 2104) of a message's UTF-8 bytes
// under a key's, as 40 lower-case hexadecimal digits, made of three byte buffers and the runner's
// SHA-1 digests; and one byte of a hexadecimal digest read back.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

Value& HmacSha1Out(RValue& result) { return static_cast<Value&>(result); }

constexpr int kBlock = 64;
constexpr int kDigest = 20;
constexpr int kBufferFixed = 0;
constexpr int kHmacBufferU8 = 1;
constexpr int kBufferText = 13;
constexpr int kSeekStart = 0;
constexpr int kInnerPad = 0x36;
constexpr int kOuterPad = 0x5C;

// A digit's value: "0"-"9" and "a"-"f" only, as the digests are written; anything else is 0.
int Digit(int code)
{
    if (code >= 48 && code <= 57) return code - 48;
    if (code >= 97 && code <= 102) return code - 87;
    return 0;
}

}  // namespace

KVL_SCRIPT(hex_string_byte)
{
    KVL_FRAME();
    const Value& hex = kvl::Arg(argc, args, 0);
    const int index = kvl::Int(kvl::Arg(argc, args, 1));
    const int hi = kvl::Int(
        kvl::Call(self, other, fn::ord, {kvl::Call(self, other, fn::string_char_at, {hex, Value(2 * index + 1)})}));
    const int lo = kvl::Int(
        kvl::Call(self, other, fn::ord, {kvl::Call(self, other, fn::string_char_at, {hex, Value(2 * index + 2)})}));
    int value = Digit(lo);
    value += Digit(hi) << 4;
    HmacSha1Out(result) = Value(value);
    return result;
}

KVL_SCRIPT(sha1_string_utf8_hmac)
{
    KVL_FRAME();
    const Value& key = kvl::Arg(argc, args, 0);
    const Value& message = kvl::Arg(argc, args, 1);
    const int m = kvl::Int(kvl::Call(self, other, fn::string_byte_length, {message}));
    const Value fixed(kBufferFixed), one(1), u8(kHmacBufferU8), text(kBufferText);
    const Value keyBlock = kvl::Call(self, other, fn::buffer_create, {Value(kBlock), fixed, one});
    const Value inner = kvl::Call(self, other, fn::buffer_create, {Value(kBlock + m), fixed, one});
    const Value outer = kvl::Call(self, other, fn::buffer_create, {Value(kBlock + kDigest), fixed, one});

    // A key longer than a block is replaced by its digest; a shorter one is padded by the zeros
    // every new buffer starts with.
    if (kvl::Int(kvl::Call(self, other, fn::string_byte_length, {key})) > kBlock) {
        const Value d = kvl::Call(self, other, fn::sha1_string_utf8, {key});
        for (int i = 0; i < kDigest; ++i)
            kvl::Call(self, other, fn::buffer_write,
                      {keyBlock, u8, kvl::Script(self, other, scr::hex_string_byte, {d, Value(i)})});
    } else {
        kvl::Call(self, other, fn::buffer_write, {keyBlock, text, key});
    }
    for (int i = 0; i < kBlock; ++i) {
        const Value at(i);
        const int b = kvl::Int(kvl::Call(self, other, fn::buffer_peek, {keyBlock, at, u8}));
        kvl::Call(self, other, fn::buffer_poke, {inner, at, u8, Value(b ^ kInnerPad)});
        kvl::Call(self, other, fn::buffer_poke, {outer, at, u8, Value(b ^ kOuterPad)});
    }
    kvl::Call(self, other, fn::buffer_seek, {inner, Value(kSeekStart), Value(kBlock)});
    kvl::Call(self, other, fn::buffer_write, {inner, text, message});
    const Value innerDigest = kvl::Call(self, other, fn::buffer_sha1, {inner, Value(0), Value(kBlock + m)});
    kvl::Call(self, other, fn::buffer_seek, {outer, Value(kSeekStart), Value(kBlock)});
    for (int i = 0; i < kDigest; ++i)
        kvl::Call(self, other, fn::buffer_write,
                  {outer, u8, kvl::Script(self, other, scr::hex_string_byte, {innerDigest, Value(i)})});
    HmacSha1Out(result) = kvl::Call(self, other, fn::buffer_sha1, {outer, Value(0), Value(kBlock + kDigest)});
    kvl::Call(self, other, fn::buffer_delete, {keyBlock});
    kvl::Call(self, other, fn::buffer_delete, {inner});
    kvl::Call(self, other, fn::buffer_delete, {outer});
    return result;
}

KVL_GLOBAL_SCRIPT(sha1_string_utf8_hmac)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::sha1_string_utf8_hmac, kvl::Method(&kvl_Script_sha1_string_utf8_hmac, self));
    kvl::Set(kvl::Global(), var::hex_string_byte, kvl::Method(&kvl_Script_hex_string_byte, self));
    return result;
}
