#pragma once
// Saved game states: the whole game (the runner's globals, the script globals, the cameras, every
// live room with its backgrounds, views, tiles, layers and instances, and the virtual keys)
// written into a buffer in the version-852 form and read back. Saving happens at once; a load is
// queued and applied at the start of the next step. A saved state is outside input: it is read
// through once and checked whole before anything of the running game changes, so a damaged or
// foreign one is refused with a message and the game goes on as it was.
#include <string>

class CInstance;
class CRoom;
class IBuffer;

constexpr int kSaveGameVersion = 852;
// After the virtual keys a state ends in this mark and the CRC-32 of every byte before it, so a
// state cut short or changed on the way is told from a whole one.
constexpr char kSaveGameSeal[4] = {'V', 'X', 'S', 'S'};

// Writes the state at the buffer's position; false when the index names no buffer.
bool Command_SaveGame(int buffer);
// Into a save-area file of that name.
bool Command_SaveGame(const char* file);
// Queue a load from the buffer, or from a save-area (else game) file; true when queued.
bool Command_LoadGame(int buffer);
bool Command_LoadGame(const char* file);
// Applies a queued load; true when a state was loaded completely.
bool Check_LoadGameState();
int Get_SaveGameVersion();
// Forgets a queued load (game end, tests).
void SaveGame_Reset();
// The saved game a pending room change of ROOM_LOAD_GAME loads.
extern std::string Load_GameName;

// The whole state, and one instance's record (read back only by this runner).
void SaveGame_Write(IBuffer* buffer);
void Instance_Serialise(CInstance* inst, IBuffer* buffer);
// Checks and then applies a saved state read from the buffer's position; false, with the game
// unchanged and the reason in *why, when it is not a whole state of this game.
bool SaveGame_Read(IBuffer* buffer, std::string* why);
