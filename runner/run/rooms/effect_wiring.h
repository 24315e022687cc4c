#pragma once
// The layer effects in the running game: what they need of the globals, sprites and scripts.
class CRoom;

// Installs the effect hooks and makes the effects' own object.
void Effects_Install();
// Game end: the effects' object goes and the definitions are forgotten.
void Effects_Finish();

// Once a game step, for the current room: each effect on its visible layers steps once.
void Effects_StepRoom();
// The room's start ("room_start", after the instances' event) and end ("room_end", before
// theirs) reach the effects of all its effect layers.
void Effects_RoomEvent(const char* name);
// Game start: every room asset's layers get the effects their settings or names ask for.
void Effects_SetupRooms();
// A room whose layers were copied lists those that carry an effect object.
void Effects_ListRoomLayers(CRoom* room);
