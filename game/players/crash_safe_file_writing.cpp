// save_file_buffer, load_file_buffer, file_save_and_backup, file_restore and file_is_whole: the
// game's text files, written and read whole, and replaced so that a stop at any moment leaves the
// new or the previous text in one of two twins beside the file (".temp" and ".backup"), which
// file_restore puts back before every read. On disk a text is its UTF-8 bytes and one zero byte.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

Value& Out(RValue& result) { return static_cast<Value&>(result); }

constexpr int kBufferGrow = 1;
constexpr int kBufferU8 = 1;
constexpr int kBufferString = 11;

Value Suffixed(const Value& file, const char* suffix)
{
    Value name = file;
    name += suffix;
    return name;
}

bool Exists(CInstance* self, CInstance* other, const Value& file)
{
    return kvl::Truthy(kvl::Call(self, other, fn::file_exists, {file}));
}

}  // namespace

KVL_SCRIPT(save_file_buffer)
{
    KVL_FRAME();
    const Value& file = kvl::Arg(argc, args, 0);
    const Value& text = kvl::Arg(argc, args, 1);
    Value size = kvl::Call(self, other, fn::string_byte_length, {text});
    size += 1;
    const Value buffer = kvl::Call(self, other, fn::buffer_create, {size, Value(kBufferGrow), Value(1)});
    kvl::Call(self, other, fn::buffer_write, {buffer, Value(kBufferString), text});
    kvl::Call(self, other, fn::buffer_save, {buffer, file});
    kvl::Call(self, other, fn::buffer_delete, {buffer});
    return result;
}

KVL_SCRIPT(load_file_buffer)
{
    KVL_FRAME();
    const Value buffer = kvl::Call(self, other, fn::buffer_load, {kvl::Arg(argc, args, 0)});
    Out(result) = Value(-1);
    if (kvl::Int(buffer) == -1) return result;
    // An empty file (a stop between opening and writing) holds no text: it reads as a missing one,
    // which every caller already treats as a file without usable content.
    if (kvl::Int(kvl::Call(self, other, fn::buffer_get_size, {buffer})) > 0)
        Out(result) = kvl::Call(self, other, fn::buffer_read, {buffer, Value(kBufferString)});
    kvl::Call(self, other, fn::buffer_delete, {buffer});
    return result;
}

// True when the file ends in the zero byte every text file of the game is written with: a copy
// cut short, or left empty, by a stop during its write does not.
KVL_SCRIPT(file_is_whole)
{
    KVL_FRAME();
    Out(result) = kvl::Bool(false);
    const Value buffer = kvl::Call(self, other, fn::buffer_load, {kvl::Arg(argc, args, 0)});
    if (kvl::Int(buffer) == -1) return result;
    const int size = kvl::Int(kvl::Call(self, other, fn::buffer_get_size, {buffer}));
    if (size > 0) {
        const Value last = kvl::Call(self, other, fn::buffer_peek, {buffer, Value(size - 1), Value(kBufferU8)});
        Out(result) = kvl::Bool(kvl::Int(last) == 0);
    }
    kvl::Call(self, other, fn::buffer_delete, {buffer});
    return result;
}

KVL_SCRIPT(file_save_and_backup)
{
    KVL_FRAME();
    const Value& file = kvl::Arg(argc, args, 0);
    const Value& text = kvl::Arg(argc, args, 1);
    const Value backup = Suffixed(file, ".backup");
    const Value temp = Suffixed(file, ".temp");
    kvl::Script(self, other, scr::save_file_buffer, {temp, text});
    if (Exists(self, other, backup)) kvl::Call(self, other, fn::file_delete, {backup});
    if (Exists(self, other, file)) kvl::Call(self, other, fn::file_rename, {file, backup});
    kvl::Script(self, other, scr::save_file_buffer, {file, text});
    if (Exists(self, other, temp)) kvl::Call(self, other, fn::file_delete, {temp});
    return result;
}

KVL_SCRIPT(file_restore)
{
    KVL_FRAME();
    const Value& file = kvl::Arg(argc, args, 0);
    const Value temp = Suffixed(file, ".temp");
    const Value backup = Suffixed(file, ".backup");
    if (Exists(self, other, temp)) {
        // Only a whole copy is promoted: one torn by a stop during its write would otherwise
        // replace a good file, and an unsigned file is used as it is found.
        if (kvl::Truthy(kvl::Script(self, other, scr::file_is_whole, {temp}))) {
            if (Exists(self, other, file)) {
                if (Exists(self, other, backup)) kvl::Call(self, other, fn::file_delete, {backup});
                kvl::Call(self, other, fn::file_rename, {file, backup});
            }
            kvl::Call(self, other, fn::file_rename, {temp, file});
        } else {
            kvl::Call(self, other, fn::file_delete, {temp});
        }
    }
    Out(result) = kvl::Bool(true);
    if (Exists(self, other, file)) return result;
    if (Exists(self, other, backup)) {
        kvl::Call(self, other, fn::file_copy, {backup, file});
        return result;
    }
    Out(result) = kvl::Bool(false);
    return result;
}

KVL_GLOBAL_SCRIPT(file_save_and_backup)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::save_file_buffer, kvl::Method(&kvl_Script_save_file_buffer, self));
    kvl::Set(kvl::Global(), var::load_file_buffer, kvl::Method(&kvl_Script_load_file_buffer, self));
    kvl::Set(kvl::Global(), var::file_is_whole, kvl::Method(&kvl_Script_file_is_whole, self));
    kvl::Set(kvl::Global(), var::file_save_and_backup, kvl::Method(&kvl_Script_file_save_and_backup, self));
    kvl::Set(kvl::Global(), var::file_restore, kvl::Method(&kvl_Script_file_restore, self));
    return result;
}
