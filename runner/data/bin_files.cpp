/*
 * Gives scripts byte-wise access to files through a fixed table of slots, the slot number being
 * the handle a script holds. Opening takes the lowest free slot, resolves the name to a path and
 * keeps stream, path and mode there; the other built-ins turn the handle back into its slot
 * through OpenSlot, which raises the error for a bad one. Closing resets the slot, so its number
 * can be handed out again. Start-up and shutdown both sweep the whole table.
 */
#include "runner/data/bin_files.h"

#include <string>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/file_stream.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"

namespace {

#define BIN_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

const int kSlots = 32;
enum { kRead, kWrite, kReadWrite };

struct BinSlot {
    _VXFILE* stream = nullptr;
    std::string path;
    int mode = kRead;
    bool open = false;
};
BinSlot s_slots[kSlots];

const char* StringOrNull(RValue* args, int n)
{
    // The mask strips flag bits from the kind before the comparison. A number is not converted to
    // text: it answers null, which the open treats as a failure.
    return (args[n].kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&args[n]) : nullptr;
}

BinSlot* OpenSlot(RValue* args, const char* error)
{
    int id = VXGetInt32(args, 0);
    // Slot 0 is never handed out, so 0 is as invalid as the -1 of a failed open.
    if (id > 0 && id < kSlots && s_slots[id].open) return &s_slots[id];
    VXError("%s", error);
    return nullptr;
}

void Close(BinSlot& slot)
{
    if (slot.stream) LoadSave::fclose(slot.stream);
    // Resetting the whole slot also clears the open flag, which is what frees the number.
    slot = BinSlot{};
}

BIN_BUILTIN(F_FileBinOpen)
{
    // Set first, so that the early returns below leave -1 as the answer.
    result = MakeReal(-1);
    int id = 1;
    while (id < kSlots && s_slots[id].open) ++id;
    if (id == kSlots) {
        VXError("Cannot open another file (maximum exceeded).");
        return;
    }
    const char* name = StringOrNull(args, 0);
    int mode = VXGetInt32(args, 1);
    std::string path;
    if (name) {
        // A file in the save area hides a bundled one of the same name. A name found in neither
        // resolves to the save area, where a writing open can create it.
        if (LoadSave::SaveFileExists(name)) path = LoadSave::SaveFileName(name);
        else if (LoadSave::BundleFileExists(name)) path = LoadSave::BundleFileName(name);
        else path = LoadSave::SaveFileName(name);
    }
    if (!path.empty() && mode != kRead) EnsureDirectoryIsCreated(path.c_str());
    const char* how = mode == kRead ? "rb" : mode == kWrite ? "wb" : "rw";
    _VXFILE* f = path.empty() ? nullptr : LoadSave::fopen(path.c_str(), how);
    if (!f) {
        rel_csol->Output("Error opening binary file %s\n", name ? name : "");
        return;
    }
    s_slots[id] = BinSlot{f, path, mode, true};
    result = MakeReal(id);
}

BIN_BUILTIN(F_FileBinRewrite)
{
    BinSlot* slot = OpenSlot(args, "Trying to rewrite unopened file.");
    if (!slot) return;
    // The old stream is closed before the path is opened again with truncation. The slot keeps its
    // number but becomes write-only: reads raise an error afterwards, even if the file was opened
    // for both.
    LoadSave::fclose(slot->stream);
    slot->stream = LoadSave::fopen(slot->path.c_str(), "wb+");
    LoadSave::fseek(slot->stream, 0, 0);
    slot->mode = kWrite;
}

BIN_BUILTIN(F_FileBinClose)
{
    BinSlot* slot = OpenSlot(args, "Trying to close unopened file.");
    if (slot) Close(*slot);
}

BIN_BUILTIN(F_FileBinPosition)
{
    BinSlot* slot = OpenSlot(args, "File is not opened.");
    if (slot) result = MakeReal(static_cast<double>(LoadSave::ftell(slot->stream)));
}

BIN_BUILTIN(F_FileBinSize)
{
    BinSlot* slot = OpenSlot(args, "File is not opened.");
    if (!slot) return;
    int64_t at = LoadSave::ftell(slot->stream);
    // The size is the value this seek to the end answers, so the file layer's fseek must return
    // the new position, unlike C's, which returns 0. The script's own position is put back
    // afterwards.
    int64_t size = LoadSave::fseek(slot->stream, 0, 2);
    LoadSave::fseek(slot->stream, at, 0);
    result = MakeReal(static_cast<double>(size));
}

BIN_BUILTIN(F_FileBinSeek)
{
    BinSlot* slot = OpenSlot(args, "File is not opened.");
    if (slot) LoadSave::fseek(slot->stream, VXGetInt64(args, 1), 0);
}

BIN_BUILTIN(F_FileBinReadByte)
{
    BinSlot* slot = OpenSlot(args, "File is not opened.");
    if (!slot) return;
    uint8_t byte = 0;
    bool reads = slot->mode == kRead || slot->mode == kReadWrite;
    // Reading at the end of the file raises the same error as a file opened for writing only.
    if (!reads || !slot->stream || LoadSave::fread(&byte, 1, 1, slot->stream) != 1) {
        VXError("Error reading byte.");
        return;
    }
    result = MakeReal(byte);
}

BIN_BUILTIN(F_FileBinWriteByte)
{
    BinSlot* slot = OpenSlot(args, "File is not opened.");
    // A file opened for reading ignores the write silently, while a read in the wrong mode raises
    // an error.
    if (!slot || (slot->mode != kWrite && slot->mode != kReadWrite)) return;
    // Only the low eight bits are kept: 300 is written as 44 and -1 as 255.
    uint8_t byte = static_cast<uint8_t>(VXGetInt64(args, 1) & 0xff);
    if (LoadSave::fwrite(&byte, 1, 1, slot->stream) != 1)
        VXError("Error writing byte: a file may not grow past %lld bytes.",
                static_cast<long long>(LoadSave::MaxFileBytes()));
}

}  // namespace

void InitBinFileFunctions()
{
    // On a second call this closes the streams left from before; slots never opened hold a null
    // stream and are merely reset.
    for (BinSlot& slot : s_slots) Close(slot);
    Function_Add("file_bin_open", F_FileBinOpen, 2, false);
    Function_Add("file_bin_rewrite", F_FileBinRewrite, 1, false);
    Function_Add("file_bin_close", F_FileBinClose, 1, false);
    Function_Add("file_bin_position", F_FileBinPosition, 1, false);
    Function_Add("file_bin_size", F_FileBinSize, 1, false);
    Function_Add("file_bin_seek", F_FileBinSeek, 2, false);
    Function_Add("file_bin_read_byte", F_FileBinReadByte, 1, false);
    Function_Add("file_bin_write_byte", F_FileBinWriteByte, 2, false);
}

void FINALIZE_BinFiles()
{
    for (BinSlot& slot : s_slots) Close(slot);
}
