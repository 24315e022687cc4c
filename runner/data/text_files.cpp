/*
 * Gives scripts text files known by small numeric ids, which index one static table of slots. The
 * opening functions take a free slot, map the script's name through the sandbox and leave the
 * stream in the slot; -1 is the answer when that fails. Reading and writing functions first turn
 * the id back into a slot through ForReading or ForWriting, so a file opened one way cannot be
 * used the other way. InitTextFileFunctions registers the functions by name, and both it and
 * FINALIZE_TextFiles close whatever is still open.
 */
#include "runner/data/text_files.h"

#include <cstdio>
#include <cstdlib>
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

// The argument count is left unnamed, so the bodies cannot check it: the number given to
// Function_Add has to cover the highest args index a body reads.
#define TEXT_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

const int kSlots = 32;
enum { kClosed, kReading, kWriting };

// The stream is set exactly while the status is not kClosed; Open and Close change both together.
struct TextSlot {
    std::string path;
    _VXFILE* stream = nullptr;
    int status = kClosed;
};
TextSlot s_slots[kSlots];

// Nothing is converted: a number given where text is expected yields null, and each caller decides
// what that means.
const char* StringOrNull(RValue* args, int n)
{
    return (args[n].kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&args[n]) : nullptr;
}

// The lowest closed id; ids start at 1 so that 0 is never a file.
int FreeSlot()
{
    // Slot 0 is skipped, so 31 files can be open at once.
    for (int i = 1; i < kSlots; ++i)
        if (s_slots[i].status == kClosed) return i;
    VXError("Cannot open another file (maximum exceeded).");
    return -1;
}

// Expects result to hold -1 already and id to come from FreeSlot; a failure leaves both the result
// and the table untouched. An empty path means the name was missing, refused or not found, and the
// message then shows the name the script gave.
void Open(RValue& result, int id, const std::string& path, const char* mode, int status, const char* name)
{
    _VXFILE* f = path.empty() ? nullptr : LoadSave::fopen(path.c_str(), mode);
    if (!f) {
        rel_csol->Output("ERROR!!! :: Failed to open file: %s\n", path.empty() ? name : path.c_str());
        return;
    }
    s_slots[id] = TextSlot{path, f, status};
    result = MakeReal(id);
}

// Works on a closed slot as well, which lets start-up and shutdown run it over the whole table.
void Close(TextSlot& slot)
{
    if (slot.stream) LoadSave::fclose(slot.stream);
    slot = TextSlot{};
}

TextSlot* ForReading(RValue* args)
{
    // Id 0, an id past the table, a closed slot and one open for writing all end in the same
    // error. Callers then return without setting a result.
    int id = VXGetInt32(args, 0);
    if (id > 0 && id < kSlots && s_slots[id].status == kReading) return &s_slots[id];
    VXError("File is not opened for reading.");
    return nullptr;
}

TextSlot* ForWriting(RValue* args)
{
    int id = VXGetInt32(args, 0);
    if (id > 0 && id < kSlots && s_slots[id].status == kWriting) return &s_slots[id];
    VXError("File not opened for writing.");
    return nullptr;
}

void ReturnText(RValue& result, const std::string& text) { VXCreateString(&result, text.c_str()); }

TEXT_BUILTIN(F_FileTextOpenFromString)
{
    // Set first, so that each early return below reports failure.
    result = MakeReal(-1);
    int id = FreeSlot();
    if (id < 0) return;
    const char* text = StringOrNull(args, 0);
    if (!text) {
        rel_csol->Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    auto* f = new _VXFILE;
    // The temporary string only measures the text up to its terminator, which is not copied: "ab"
    // fills two bytes.
    f->buffer.assign(text, text + std::string(text).size());
    f->text = true;
    s_slots[id] = TextSlot{"FileFromString", f, kReading};
    result = MakeReal(id);
}

TEXT_BUILTIN(F_FileTextOpenRead)
{
    result = MakeReal(-1);
    int id = FreeSlot();
    if (id < 0) return;
    const char* name = StringOrNull(args, 0);
    std::string path;
    // The save folder is asked first, so a saved file hides one of the same name shipped with the
    // game.
    if (name && LoadSave::SaveFileExists(name)) path = LoadSave::SaveFileName(name);
    else if (name && LoadSave::BundleFileExists(name)) path = LoadSave::BundleFileName(name);
    Open(result, id, path, "rt", kReading, name ? name : "");
}

TEXT_BUILTIN(F_FileTextOpenWrite)
{
    result = MakeReal(-1);
    int id = FreeSlot();
    if (id < 0) return;
    const char* name = StringOrNull(args, 0);
    // A null name maps to the empty path, so a wrong argument type fails inside Open like a
    // refused name.
    std::string path = LoadSave::SaveFileName(name);
    if (!path.empty()) EnsureDirectoryIsCreated(path.c_str());
    Open(result, id, path, "w", kWriting, name ? name : "");
}

TEXT_BUILTIN(F_FileTextOpenAppend)
{
    result = MakeReal(-1);
    int id = FreeSlot();
    if (id < 0) return;
    const char* name = StringOrNull(args, 0);
    std::string path = LoadSave::SaveFileName(name);
    if (!path.empty()) {
        EnsureDirectoryIsCreated(path.c_str());
        // A file the game ships is appended to as a copy in the save area; the original stays.
        if (!LoadSave::SaveFileExists(name) && LoadSave::BundleFileExists(name)) {
            // This has to happen before the open below, which may create the save file. Once that
            // file exists the copy is skipped, so text appended earlier is not overwritten.
            int length = 0;
            uint8_t* bytes = LoadSave::ReadBundleFile(name, &length);
            if (bytes) LoadSave::_WriteFile(path.c_str(), bytes, length);
            std::free(bytes);
        }
    }
    // Despite the "+" in the mode, the slot counts as writing and the reading functions refuse it.
    Open(result, id, path, "a+", kWriting, name ? name : "");
}

TEXT_BUILTIN(F_FileTextClose)
{
    int id = VXGetInt32(args, 0);
    if (id < 1 || id >= kSlots) {
        VXError("Trying to close text file that has not been opened.");
        return;
    }
    // Closing an id twice is not an error; only ids outside 1 to 31 are.
    if (s_slots[id].status != kClosed) Close(s_slots[id]);
}

// Stops in front of a line end and steps back over it. With "ab\ncd" the first call gives "ab", a
// second gives an empty text, and only after readln has taken the "\n" does the next call give
// "cd".
TEXT_BUILTIN(F_FileTextReadString)
{
    TextSlot* slot = ForReading(args);
    if (!slot) return;
    std::string text;
    while (!LoadSave::vxfeof(slot->stream)) {
        int c = LoadSave::fgetc(slot->stream);
        if (c == '\r' || c == '\n') {
            // The line end stays for readln.
            LoadSave::fseek(slot->stream, -1, 1);
            break;
        }
        text += static_cast<char>(c);
    }
    ReturnText(result, text);
}

TEXT_BUILTIN(F_FileTextReadReal)
{
    TextSlot* slot = ForReading(args);
    if (!slot) return;
    // The answer stays 0 if freadreal stores nothing.
    double value = 0;
    LoadSave::freadreal(slot->stream, &value);
    result = MakeReal(value);
}

TEXT_BUILTIN(F_FileTextReadln)
{
    TextSlot* slot = ForReading(args);
    if (!slot) return;
    std::string text;
    while (!LoadSave::vxfeof(slot->stream)) {
        int c = LoadSave::fgetc(slot->stream);
        text += static_cast<char>(c);
        // The "\n" is part of the returned text, and a lone "\r" does not end the line. A last
        // line without "\n" ends at the end of the file.
        if (c == '\n') break;
    }
    ReturnText(result, text);
}

TEXT_BUILTIN(F_FileTextEof)
{
    TextSlot* slot = ForReading(args);
    if (slot) result = MakeReal(LoadSave::vxfeof(slot->stream) ? 1 : 0);
}

TEXT_BUILTIN(F_FileTextEoln)
{
    TextSlot* slot = ForReading(args);
    if (slot) result = MakeReal(LoadSave::vxfeoln(slot->stream) ? 1 : 0);
}

// A text file has the same bound as any file: past it the text is refused with an error.
void Put(TextSlot* slot, const char* text)
{
    if (LoadSave::fputs(slot->stream, text) < 0)
        VXError("File not written: a file may not grow past %lld bytes.",
                static_cast<long long>(LoadSave::MaxFileBytes()));
}

TEXT_BUILTIN(F_FileTextWriteString)
{
    TextSlot* slot = ForWriting(args);
    if (!slot) return;
    // A value that is not a string writes nothing and raises no error.
    const char* text = StringOrNull(args, 1);
    if (text) Put(slot, text);
}

TEXT_BUILTIN(F_FileTextWriteReal)
{
    TextSlot* slot = ForWriting(args);
    if (!slot) return;
    char text[64];
    // %g keeps six significant digits, so 1234567 is written as "1.23457e+06 ". The trailing space
    // keeps neighbours apart: 1 and then 2 give "1 2 ", not "12 ".
    std::snprintf(text, sizeof text, "%g ", VXGetReal(args, 1));
    Put(slot, text);
}

TEXT_BUILTIN(F_FileTextWriteln)
{
    TextSlot* slot = ForWriting(args);
    if (slot) Put(slot, "\n");
}

}  // namespace

void InitTextFileFunctions()
{
    // Running this again drops the files left open from before, so their ids start out closed.
    for (TextSlot& slot : s_slots) Close(slot);
    Function_Add("file_text_open_from_string", F_FileTextOpenFromString, 1, false);
    Function_Add("file_text_open_read", F_FileTextOpenRead, 1, false);
    Function_Add("file_text_open_write", F_FileTextOpenWrite, 1, false);
    Function_Add("file_text_open_append", F_FileTextOpenAppend, 1, false);
    Function_Add("file_text_close", F_FileTextClose, 1, false);
    Function_Add("file_text_read_string", F_FileTextReadString, 1, false);
    Function_Add("file_text_read_real", F_FileTextReadReal, 1, false);
    Function_Add("file_text_readln", F_FileTextReadln, 1, false);
    Function_Add("file_text_eof", F_FileTextEof, 1, false);
    Function_Add("file_text_eoln", F_FileTextEoln, 1, false);
    Function_Add("file_text_write_string", F_FileTextWriteString, 2, false);
    Function_Add("file_text_write_real", F_FileTextWriteReal, 2, false);
    Function_Add("file_text_writeln", F_FileTextWriteln, 1, false);
}

void FINALIZE_TextFiles()
{
    // Each slot is reset as it closes, so a second call finds nothing left to close.
    for (TextSlot& slot : s_slots) Close(slot);
}
