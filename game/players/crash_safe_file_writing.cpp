// save_file_buffer, load_file_buffer, file_save_and_backup, file_restore and file_is_whole: the
// game's text files, written whole and read up to a bound, and replaced so that a stop at any
// moment leaves the new or the previous text in one of two twins beside the file (".temp" and
// ".backup"), which file_restore puts back before every read. On disk a text is its UTF-8 bytes
// and one zero byte. A write that does not land (a link, a folder or an unwritable file in the
// file's place) never costs the last good copy: the backup goes only once a new file is there.
#include <cstring>
#include <string>

#include "game/players/player_files.h"

namespace {

using kvl::Value;

constexpr int kBufferGrow = 1;
constexpr int kBufferU8 = 1;
constexpr int kBufferString = 11;

// The bound of a file whose reader names none: the game's own data and the sound packs' data
// files, a few kilobytes each.
constexpr int kDefaultBound = 1 << 20;

int BoundArg(int argc, RValue** args, int at)
{
    const Value& given = kvl::Arg(argc, args, at);
    if (players::IsUndefined(given)) return kDefaultBound;
    const int bound = kvl::Int(given);
    return bound > 0 ? bound : kDefaultBound;
}

// Whether the file now holds exactly the text (and its zero byte).
bool Holds(CInstance* self, CInstance* other, const Value& file, const Value& text)
{
    if (!players::IsFile(self, other, file)) return false;
    const int length = kvl::Int(kvl::Call(self, other, fn::string_byte_length, {text}));
    int size = 0;
    const Value buffer = players::ReadBounded(self, other, file, length + 1, &size);
    bool same = false;
    if (size == length + 1) {
        const Value back = kvl::Call(self, other, fn::buffer_read, {buffer, Value(kBufferString)});
        same = kvl::Text(back) && kvl::Text(text) && std::strcmp(kvl::Text(back), kvl::Text(text)) == 0;
    }
    kvl::Call(self, other, fn::buffer_delete, {buffer});
    return same;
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

// load_file_buffer(file, [bound]): the text, or -1. A file beyond its bound in bytes (by default
// kDefaultBound) is refused unread, with a line that says so.
KVL_SCRIPT(load_file_buffer)
{
    KVL_FRAME();
    const Value& file = kvl::Arg(argc, args, 0);
    const int bound = BoundArg(argc, args, 1);
    int size = 0;
    const Value buffer = players::ReadBounded(self, other, file, bound, &size);
    players::Out(result) = Value(-1);
    // An empty file (a stop between opening and writing) holds no text: it reads as a missing one,
    // which every caller already treats as a file without usable content.
    if (size > bound)
        players::Say(self, other,
                     players::InSaveFolder(file) + " is larger than the " + std::to_string(bound) +
                         " bytes such a file may hold; it is not read");
    else if (size > 0) players::Out(result) = kvl::Call(self, other, fn::buffer_read, {buffer, Value(kBufferString)});
    kvl::Call(self, other, fn::buffer_delete, {buffer});
    return result;
}

// file_is_whole(file, [bound]): true when the file ends in the zero byte every text file of the
// game is written with: a copy cut short, or left empty, by a stop during its write does not, and
// one beyond its bound is no copy the game wrote.
KVL_SCRIPT(file_is_whole)
{
    KVL_FRAME();
    players::Out(result) = kvl::Bool(false);
    const int bound = BoundArg(argc, args, 1);
    int size = 0;
    const Value buffer = players::ReadBounded(self, other, kvl::Arg(argc, args, 0), bound, &size);
    if (size > 0 && size <= bound) {
        const Value last = kvl::Call(self, other, fn::buffer_peek, {buffer, Value(size - 1), Value(kBufferU8)});
        players::Out(result) = kvl::Bool(kvl::Int(last) == 0);
    }
    kvl::Call(self, other, fn::buffer_delete, {buffer});
    return result;
}

KVL_SCRIPT(file_save_and_backup)
{
    KVL_FRAME();
    const Value& file = kvl::Arg(argc, args, 0);
    const Value& text = kvl::Arg(argc, args, 1);
    const Value backup = players::Joined(file, ".backup");
    const Value temp = players::Joined(file, ".temp");
    kvl::Script(self, other, scr::save_file_buffer, {temp, text});
    // The rename replaces the backup in one step, and leaves it as it was when it fails.
    const bool had = players::IsFile(self, other, file);
    if (had) kvl::Call(self, other, fn::file_rename, {file, backup});
    kvl::Script(self, other, scr::save_file_buffer, {file, text});
    if (Holds(self, other, file, text)) {
        // A first save leaves no backup: one found beside no file is stale.
        if (!had) players::DeleteIfThere(self, other, backup);
    } else {
        players::Say(self, other,
                     players::InSaveFolder(file) + " could not be written" +
                         (players::IsFile(self, other, backup) ? "; its backup keeps the last good copy" : ""));
    }
    players::DeleteIfThere(self, other, temp);
    return result;
}

// file_restore(file, [bound]): the best whole copy put back under the file's name, its bound in
// bytes as load_file_buffer's; false when there is none.
KVL_SCRIPT(file_restore)
{
    KVL_FRAME();
    const Value& file = kvl::Arg(argc, args, 0);
    const Value bound(double(BoundArg(argc, args, 1)));
    const Value temp = players::Joined(file, ".temp");
    const Value backup = players::Joined(file, ".backup");
    if (players::Exists(self, other, temp)) {
        // Only a whole copy is promoted: one torn by a stop during its write would otherwise
        // replace a good file, and an unsigned file is used as it is found.
        if (kvl::Truthy(kvl::Script(self, other, scr::file_is_whole, {temp, bound}))) {
            if (players::IsFile(self, other, file)) kvl::Call(self, other, fn::file_rename, {file, backup});
            kvl::Call(self, other, fn::file_rename, {temp, file});
        } else {
            kvl::Call(self, other, fn::file_delete, {temp});
        }
    }
    players::Out(result) = kvl::Bool(true);
    if (players::IsFile(self, other, file)) return result;
    if (players::Exists(self, other, backup)) {
        // Copied, not moved: the backup stays should the copy be refused too. A folder in the
        // file's place keeps it; a backup beyond the bound is left for the reader to refuse.
        if (!players::Exists(self, other, file) && players::Fits(self, other, backup, kvl::Int(bound)))
            kvl::Call(self, other, fn::file_copy, {backup, file});
        return result;
    }
    players::Out(result) = kvl::Bool(players::Exists(self, other, file));
    return result;
}

KVL_GLOBAL_SCRIPT(file_save_and_backup)
{
    KVL_FRAME();
    KVL_BIND(save_file_buffer);
    KVL_BIND(load_file_buffer);
    KVL_BIND(file_is_whole);
    KVL_BIND(file_save_and_backup);
    KVL_BIND(file_restore);
    return result;
}
