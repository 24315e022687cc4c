#pragma once
// The room order and the id counters that the header sets. The least of the room table module:
// only what loading the header needs; the rest of the room table joins it later.
#include <cstdint>
#include <vector>

extern int room_maxid;
extern int room_maxtileid;
extern std::vector<int> g_RoomOrder;

void Room_Set_maxid(int n);
int Room_Get_maxid();
void Room_Set_maxtileid(int n);
int Room_Get_maxtileid();
// Copies the room order out of the header body; its place depends on the format version.
bool Room_LoadOrder(const uint8_t* header, uint32_t size);

// The pending room change: -1 none, a room index, or -100 end, -200 restart, -300 load, -400 quit.
extern int New_Room;
