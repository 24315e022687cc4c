/*
 * Keeps the id counters and copies the room order from the header chunk into g_RoomOrder, checking
 * the chunk size before each read.
 */
#include "runner/run/game_file/room_order.h"

#include "runner/run/game_file/game_data.h"

int room_maxid = 0;
int room_maxtileid = 0;
std::vector<int> g_RoomOrder;

void Room_Set_maxid(int n) { room_maxid = n; }
int Room_Get_maxid() { return room_maxid; }
void Room_Set_maxtileid(int n) { room_maxtileid = n; }
int Room_Get_maxtileid() { return room_maxtileid; }

bool Room_LoadOrder(const uint8_t* header, uint32_t size)
{
    g_RoomOrder.clear();
    if (size < 4) return GameData_Fail("bad game data: header too short for the room order");
    // The version is the second-lowest byte of the first word: 0x00001001 gives 16.
    int v = int((GameData_U32(header) >> 8) & 0xff);
    // The word index of the room count. Version 16 gives 32, so the count is at byte 128 and the
    // first room at byte 132.
    uint32_t at = v <= 7 ? 11 : v <= 9 ? 25 : v == 10 ? 26 : v == 11 ? 28 : v == 12 ? 30 : v == 13 ? 31 : 32;
    if (uint64_t(at + 1) * 4 > size) return GameData_Fail("bad game data: header too short for the room order");
    uint32_t n = GameData_U32(header + 4 * at);
    // The sum is 64-bit so that a count near 2^32 cannot wrap and pass.
    if ((uint64_t(at) + 1 + n) * 4 > size)
        return GameData_Fail("bad game data: header room order of %u rooms runs past the chunk", n);
    g_RoomOrder.reserve(n);
    for (uint32_t i = 0; i < n; ++i) g_RoomOrder.push_back(GameData_I32(header + 4 * (at + 1 + i)));
    return true;
}
