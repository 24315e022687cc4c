// The save-game built-ins and the queue of a pending load.
#include <cstdlib>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/debug_tag.h"
#include "runner/core/strings.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"
#include "runner/instance/run_state.h"
#include "runner/run/functions/game_functions.h"
#include "runner/run/rooms/game_state.h"

std::string Load_GameName;

namespace {

constexpr int kSaveBufferSize = 0x20000;

// By handle: a script may delete its buffer before the load is applied.
int s_pending = -1;
// Besides telling who must free the buffer, a value of 0 or more marks a file load as queued, and
// both forms of Command_LoadGame then refuse a new request.
int s_fileBuffer = -1;  // the buffer the runner made for a file load, -1 none
int s_version = 0;

// Frees the buffer made for a file load and leaves a script's own buffer alone, since that belongs
// to the script. With nothing queued it changes nothing, so it can be called at any time.
void Forget()
{
    s_pending = -1;
    if (s_fileBuffer >= 0) FreeIBuffer(s_fileBuffer);
    s_fileBuffer = -1;
}

int IndexOf(RValue* args, int n)
{
    const int kind = KIND_RValue(&args[n]);
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) return -1;
    return VXTruncToInt32(REAL_RValue_Ex(&args[n]));
}

void TagSaved()
{
    if (Debug_TagsRaised()) Debug_RaiseTag(kDebugTagGame, "Save game");
}

// Anything but a string gives null, which the file forms of save and load both refuse.
const char* NameOf(RValue* args, int n)
{
    return KIND_RValue(&args[n]) == VALUE_STRING ? VXStringText(&args[n]) : nullptr;
}

}  // namespace

bool Command_SaveGame(int buffer)
{
    IBuffer* b = GetIBuffer(buffer);
    if (!b) return false;
    SaveGame_Write(b);
    TagSaved();
    return true;
}

bool Command_SaveGame(const char* file)
{
    if (!file) return false;
    // The buffer starts at 131072 bytes and may grow. Just the used part is written to the file,
    // and the buffer is freed whether or not the write succeeded.
    const int handle = CreateBuffer(kSaveBufferSize, eBuffer_Format_Grow, 1);
    IBuffer* b = GetIBuffer(handle);
    if (!b) return false;
    SaveGame_Write(b);
    TagSaved();
    const bool written = LoadSave::WriteFile(file, b->data, b->usedSize);
    FreeIBuffer(handle);
    if (!written) rel_csol->Output("WARNING: Game save failed, %s could not be written\n", file);
    return written;
}

bool Command_LoadGame(int buffer)
{
    // Only a queued file load blocks a new one. After a load from a script's buffer s_fileBuffer
    // is still -1, so a later request simply replaces the handle in s_pending.
    if (s_fileBuffer >= 0) {
        rel_csol->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    IBuffer* b = GetIBuffer(buffer);
    if (!b) {
        rel_csol->Output("WARNING: No buffer available for %d\n", buffer);
        return false;
    }
    s_pending = buffer;
    if (Debug_TagsRaised()) Debug_RaiseTag(kDebugTagGame, "Load game");
    return true;
}

bool Command_LoadGame(const char* file)
{
    if (!file) {
        rel_csol->Output("WARNING: Game load failed, null filename passed\n");
        return false;
    }
    int length = 0;
    // A file in the save area wins over one of the same name in the bundle.
    uint8_t* bytes = LoadSave::SaveFileExists(file) ? LoadSave::ReadSaveFile(file, &length)
                                                    : LoadSave::ReadBundleFile(file, &length);
    if (!bytes) {
        rel_csol->Output("WARNING: Game load failed, %s not found\n", LoadSave::SaveFileName(file).c_str());
        return false;
    }
    if (s_fileBuffer >= 0) {
        rel_csol->Output("WARNING: Load game being ignored due to load game already queued\n");
        std::free(bytes);
        return false;
    }
    // An empty file still gets a buffer of one byte, so the size asked for is never 0.
    const int handle = CreateBuffer(length > 0 ? length : 1, eBuffer_Format_Grow, 1);
    Buffer_Write_Array(handle, bytes, length);
    std::free(bytes);
    if (!Command_LoadGame(handle)) {
        FreeIBuffer(handle);
        return false;
    }
    // Must come after the call above: that call refuses as soon as s_fileBuffer is 0 or more, so
    // setting it earlier would make this load block itself.
    s_fileBuffer = handle;
    return true;
}

bool Check_LoadGameState()
{
    if (s_pending < 0) return false;
    IBuffer* b = GetIBuffer(s_pending);
    // Cleared before the read, so a request is tried once and a refused save is not tried again at
    // the next check.
    s_pending = -1;
    if (!b) {
        Forget();
        return false;
    }
    // Writing the file's bytes, or a script's own use of the buffer, can leave the position away
    // from the start, and the saved game is read from byte 0.
    if (b->position != 0) b->Seek(eBuffer_Seek_Start, 0);
    std::string why;
    const bool loaded = SaveGame_Read(b, &why);
    // A refused load sets the version back to 0. If the buffer had gone, the function returned
    // earlier and the version of the last load remains.
    s_version = loaded ? kSaveGameVersion : 0;
    if (!loaded) rel_csol->Output("WARNING: Saved game refused (%s); the game goes on as it was\n", why.c_str());
    Forget();
    return loaded;
}

int Get_SaveGameVersion() { return s_version; }

void SaveGame_Reset() { Forget(); }

void F_GameSave(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_SaveGame(NameOf(args, 0)); }
void F_GameLoad(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_LoadGame(NameOf(args, 0)); }
void F_GameSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_SaveGame(IndexOf(args, 0)); }
void F_GameLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_LoadGame(IndexOf(args, 0)); }
