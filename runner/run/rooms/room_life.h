// Entering and leaving rooms, and starting and ending the game. Live rooms are kept per room
// index; persistent rooms stay alive with their sleeping instances, and persistent instances
// are carried from the room they leave into the next one.
#pragma once

#include "runner/run/rooms/room_created.h"
#include "runner/run/rooms/room_table.h"

class CInstance;
class CCode;
class CRoom;

// Carried persistent instances between EndRoom and the next StartRoom.
extern CInstance** persinst;
extern char** persinstlayernames;  // owned copies, null for a dynamic or missing layer
extern int persnumb;

// What the room life cycle needs of the room table and the modules around it. Each member may
// be null; the life cycle then does without (the room table's count, first room and names, a
// plain empty room, no creation code, nothing to initialise). The main loop fills these in.
struct SRoomLifeServices {
    int (*roomCount)();
    int (*firstRoom)();
    // Fills a new live room from the template of the index, making its instances; reports the
    // instances made in creation order.
    void (*fillRoom)(CRoom* room, int index, const SRoomCreatedInstance** created, int* count);
    void (*freeCreated)(CRoom* room);
    CCode* (*creationCode)(int index);
    const char* (*roomName)(int index);
    bool (*extensionsInit)();
    bool (*extensionsFinal)();
    void (*updateActiveLists)();  // commits the deferred object, depth and activation changes
    void (*removeMarked)();  // frees the instances marked for removal
    void (*clearInput)();
    void (*stopAllAudio)();
};
extern SRoomLifeServices g_RoomLife;

void Game_Prepare();
void StartGame();
void StartRoom(int index, bool startingGame);
void EndRoom(bool endingGame);
void SwitchRoom(int index);
void Run_EndGame();
// Takes down a game that an uncaught error ended: its rooms and instances go as Run_EndGame takes
// them, but no code of the game runs, neither the room-end nor the game-end events.
void Run_AbandonGame();
void LoadGame();

// Points the other pass at the running room's size and views.
void RoomLife_InstallPassHooks();

// The live room list holds at least count rooms (a loaded game's).
void RoomLife_NoteLiveRooms(int count);

// Frees a live room and its instances (every instance still in its lists).
void Room_DestroyLive(CRoom* room);
// An instance no list holds any more: deleted, or handed to the collector when it runs.
void Room_LetGoInstance(CInstance* inst);
// Destroys the persistent instances still carried between two rooms (at process end).
void RoomLife_DestroyCarried();
