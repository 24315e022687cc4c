// The script file "recording_functions": a compact byte record of a game in the controller's
// recording_buffer. start_recording() begins it with the game mode and the starting level;
// record_hit(x, y, c0, c1, c2, c3, f0, f1) appends three bytes for one landing: its cell index on
// the board, the four colours at two bits each (c0 in the top bits), and the two flags. The
// record is kept in memory only; nothing in the game calls these yet.
#include <cstdint>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

using kvl::Value;

namespace {

constexpr int kBufferGrow = 1, kBufferU8 = 1, kSeekStart = 0;

bool Undefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }

// The record's buffer, or undefined when no record was started or its buffer is gone. A handle
// is only a number: once the record's buffer is freed, the next buffer made may take the same
// one. The record knows how many bytes it wrote, and a buffer whose position is elsewhere is
// another's, so a record never writes into, or frees, a buffer that is not its own.
Value Record(CInstance* self, CInstance* other)
{
    const kvl::Target game = kvl::Object(obj::game_obj);
    const Value buffer = kvl::Get(game, var::recording_buffer);
    if (Undefined(buffer) || !kvl::Truthy(kvl::Call(self, other, fn::buffer_exists, {buffer}))) return kvl::Undefined();
    const Value position = kvl::Call(self, other, fn::buffer_tell, {buffer});
    if (kvl::Real(position) != kvl::Real(kvl::Get(game, var::recording_length))) return kvl::Undefined();
    return buffer;
}

void Byte(CInstance* self, CInstance* other, const Value& buffer, const Value& v)
{
    kvl::Call(self, other, fn::buffer_write, {buffer, Value(kBufferU8), v});
    const kvl::Target game = kvl::Object(obj::game_obj);
    kvl::Set(game, var::recording_length, kvl::Call(self, other, fn::buffer_tell, {buffer}));
}

// A colour's two bits in place: the term is taken as a whole number before it is shifted.
int64_t Colour(const Value& c, int shift) { return int64_t(kvl::Real(c) - 1) << shift; }

}  // namespace

KVL_SCRIPT(start_recording)
{
    KVL_FRAME();
    for (kvl::With w(self, other, obj::game_obj); w.Next();) {
        const kvl::Target me = kvl::Self(self);
        const Value old = Record(self, other);
        if (!Undefined(old)) kvl::Call(self, other, fn::buffer_delete, {old});
        const Value buffer = kvl::Call(self, other, fn::buffer_create, {Value(1), Value(kBufferGrow), Value(1)});
        kvl::Set(me, var::recording_buffer, buffer);
        kvl::Set(me, var::recording_length, Value(0));
        kvl::Call(self, other, fn::buffer_seek, {buffer, Value(kSeekStart), Value(0)});
        Byte(self, other, buffer, kvl::Get(me, var::game_mode));
        Byte(self, other, buffer, kvl::Get(me, var::start_level));
    }
    return result;
}

KVL_SCRIPT(record_hit)
{
    KVL_FRAME();
    const Value buffer = Record(self, other);
    if (Undefined(buffer)) return result;
    Value cell = kvl::Arg(argc, args, 1);
    cell *= kvl::Get(kvl::Object(obj::board_obj), var::board_width);
    cell += kvl::Arg(argc, args, 0);
    Byte(self, other, buffer, cell);
    const int64_t colours = Colour(kvl::Arg(argc, args, 2), 6) + Colour(kvl::Arg(argc, args, 3), 4) +
                            Colour(kvl::Arg(argc, args, 4), 2) + Colour(kvl::Arg(argc, args, 5), 0);
    Byte(self, other, buffer, Value(double(colours)));
    Value flags = kvl::Arg(argc, args, 7);
    flags *= Value(2);
    flags += kvl::Arg(argc, args, 6);
    Byte(self, other, buffer, flags);
    return result;
}

KVL_GLOBAL_SCRIPT(recording_functions)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::start_recording, kvl::Method(&kvl_Script_start_recording, self));
    kvl::Set(kvl::Global(), var::record_hit, kvl::Method(&kvl_Script_record_hit, self));
    return result;
}
