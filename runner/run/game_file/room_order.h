#pragma once
// The room order and the id counters that the header sets. The least of the room table module:
// only what loading the header needs; the rest of the room table joins it later.
#include <cstdint>
#include <vector>

#include "runner/instance/run_state.h"

// The highest instance or tile id a game file may give; ids made at run time count up from the
// file's highest, and keep 2^30 ids of room before they would overflow.
constexpr int kHighestFileId = 0x3FFFFFFF;
extern int room_maxid;
extern int room_maxtileid;
extern std::vector<int> g_RoomOrder;

void Room_Set_maxid(int n);
int Room_Get_maxid();
void Room_Set_maxtileid(int n);
int Room_Get_maxtileid();
// Copies the room order out of the header body; its place depends on the format version.
bool Room_LoadOrder(const uint8_t* header, uint32_t size);

// The ROOM chunk: the room table, resized to the chunk's count. Refused when the order (read
// with the header before it) is empty or names a slot that holds no room: the game would start
// in, or move to, a room it does not have.
void Room_Init();
bool Room_Load(uint8_t* body, uint32_t size, uint8_t* file);
