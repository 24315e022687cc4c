/*
 * Keeps the game's table of rooms, the list of live rooms and the global run state that starts
 * afresh with a game. Room_Load checks the whole chunk, then frees the old table and builds the
 * new one, while Room_Add and Room_Duplicate append to it. Room numbers are indexes into the
 * table, and empty slots are kept so that numbers stay stable. Live rooms sit in a second list
 * under their own index and may be the same objects as table entries, which Room_Free has to allow
 * for.
 */
#include "runner/run/rooms/room_table.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/gfx/app_surface.h"
#include "runner/layer/layer_chunks.h"
#include "runner/layer/draw_room_state.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/room.h"

// Change it through Run_Room_Set, which also switches the instance lists.
CRoom* Run_Room = nullptr;
int Cursor_Subimage = 0;
bool Draw_Automatic = true;
int Game_Id = 0;
bool Secure_Mode = false;
bool Run_Running = false, Run_Paused = false, Run_Exit = false;

namespace {

// Owns its rooms; a null entry is a number without a room. g_RoomNames runs parallel to it, so
// both must grow and shrink together.
std::vector<CRoom*> g_Rooms;
std::vector<char*> g_RoomNames;
std::vector<CRoom*> g_RunRoomList;

bool InTable(int index) { return index >= 0 && index < int(g_Rooms.size()) && g_Rooms[index]; }

int Append(CRoom* room)
{
    // The name uses the size before the push, which is also the new index: with five slots the
    // room becomes __newroom5 at index 5.
    char name[32];
    std::snprintf(name, sizeof name, "__newroom%d", int(g_Rooms.size()));
    g_Rooms.push_back(room);
    g_RoomNames.push_back(VXStrDup(name));
    return int(g_Rooms.size()) - 1;
}

void DropCaption(_RefThing<const char*>*& caption)
{
    // Gives up one reference rather than deleting the text. Clearing the pointer makes a second
    // call harmless.
    if (caption) caption->dec();
    caption = nullptr;
}

void ResetApplicationSurface()
{
    g_ApplicationSurface = APPLICATION_SURFACE_NONE;
    g_ApplicationWidth = g_ApplicationHeight = -1;
    g_Application_Surface_Autodraw = true;
    g_NewApplicationWidth = g_NewApplicationHeight = -1;
    g_NewApplicationSize = false;
    g_pCurrentViewSurfaceTexture = nullptr;
    g_MouseTimer = -1;
}

void ResetDisplayAndGUI()
{
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    g_DisplayOffsetX = g_DisplayOffsetY = 0;
    g_GUI_Width = g_GUI_Height = -1;
    g_GUI_Maximise = false;
    g_GUI_Xoffset = g_GUI_Yoffset = GUI_OFFSET_UNSET;
    g_GUI_X_Scale = g_GUI_Y_Scale = 1.0f;
    g_InGUI_Zone = false;
}

}  // namespace

void Room_Init()
{
    Room_Free();
    ResetDisplayAndGUI();
}

bool Room_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    // A negative count signals a refused list, which is different from an empty one.
    int64_t n = GameData_ListCount(body, size, "room list");
    if (n < 0) return false;
    // Every record is checked before any is built, so a refused chunk leaves no half-made table.
    std::unordered_set<int32_t> ids;
    std::vector<RoomDataSpan> spans;
    for (int64_t i = 0; i < n; ++i) {
        // Offsets follow the 4-byte count, so entry 2 is at byte 12. Zero marks a number without a
        // room and is skipped.
        uint32_t at = GameData_U32(body + 4 + 4 * i);
        if (at && !Room_CheckRecord(at, ids, spans)) return false;
    }
    if (!Room_CheckSpans(spans)) return false;
    // The room order must already be loaded. Each entry has to name a slot that exists and is not
    // empty.
    if (g_RoomOrder.empty())
        return GameData_Fail("bad game data: the room order is empty; a game needs a room to start in");
    for (int r : g_RoomOrder)
        if (r < 0 || r >= n || !GameData_U32(body + 4 + 4 * size_t(r)))
            return GameData_Fail("bad game data: the room order names room %d, which the game does not have", r);
    // Room_Free clears the order as well, so it is saved first and put back afterwards.
    std::vector<int> order = g_RoomOrder;
    Room_Free();
    g_RoomOrder = order;
    g_Rooms.assign(size_t(n), nullptr);
    g_RoomNames.assign(size_t(n), nullptr);
    for (int64_t i = 0; i < n; ++i) {
        uint32_t at = GameData_U32(body + 4 + 4 * i);
        if (!at) continue;
        auto* room = new CRoom();
        room->LoadFromChunk(file + at, file);
        g_Rooms[i] = room;
        // A record's first field is the file offset of its name. The copy lets Room_Free release
        // loaded and generated names alike.
        g_RoomNames[i] = VXStrDup(reinterpret_cast<const char*>(file + GameData_U32(file + at)));
    }
    g_CM.StartFreeSearchAtLastCreated();
    return true;
}

bool Room_Prepare() { return true; }

void Room_Free()
{
    // Detached first, so that nothing points at the running room while rooms are deleted.
    Run_Room_Set(nullptr);
    for (CRoom*& room : g_RunRoomList) {
        bool alsoTemplate = false;
        // A live room can be the table entry itself. It is then left for the loop over g_Rooms,
        // since deleting it here as well would free it twice.
        for (CRoom* t : g_Rooms) alsoTemplate |= t == room;
        if (!alsoTemplate && room) {
            // Only the storage goes: emptied first, the room runs no clean-up events on the way.
            room->ClearInstances();
            room->ClearDeactiveInstances();
            delete room;
        }
        room = nullptr;
    }
    g_RunRoomList.clear();
    for (CRoom* room : g_Rooms) delete room;
    g_Rooms.clear();
    for (char* name : g_RoomNames) VXFree(name);
    g_RoomNames.clear();
    g_RoomOrder.clear();
}

void FINALIZE_Room_Main()
{
    Room_Free();
    Cursor_Subimage = 0;
}

// Counts filled slots, whereas Room_Number includes the empty ones: three slots with one empty
// give 2 here and 3 there.
int CountRooms()
{
    int n = 0;
    for (CRoom* r : g_Rooms) n += r != nullptr;
    return n;
}

int Room_Number() { return int(g_Rooms.size()); }
bool Room_Exists(int index) { return InTable(index); }
CRoom* Room_Data(int index) { return InTable(index) ? g_Rooms[index] : nullptr; }
const char* Room_Name(int index) { return InTable(index) && g_RoomNames[index] ? g_RoomNames[index] : "<undefined>"; }

int Room_Find(const char* name)
{
    if (!name) return -1;
    for (size_t i = 0; i < g_Rooms.size(); ++i)
        if (g_Rooms[i] && g_RoomNames[i] && std::strcmp(g_RoomNames[i], name) == 0) return int(i);
    return -1;
}

int Room_Find(const CRoom* room)
{
    // The null test keeps a null argument from matching an empty slot.
    for (size_t i = 0; i < g_Rooms.size(); ++i)
        if (room && g_Rooms[i] == room) return int(i);
    return -1;
}

// The new number is the former table size. The room order is not extended.
int Room_Add()
{
    auto* room = new CRoom();
    room->CreateWADStorage();
    return Append(room);
}

int Room_Duplicate(int index)
{
    if (!InTable(index)) return -1;
    CRoom* source = g_Rooms[index];
    auto* room = new CRoom();
    // Set before Assign runs, so the copy is already marked as owner of its records.
    room->m_ownsRecords = true;
    int at = Append(room);
    room->Assign(source, false, false);
    return at;
}

bool Room_Assign(int dest, int source)
{
    if (!InTable(dest) || !InTable(source)) return false;
    CRoom* from = g_Rooms[source];
    auto* room = new CRoom();
    CRoom* former = g_Rooms[dest];
    g_Rooms[dest] = room;
    room->Assign(dest == source ? room : from, false, true);
    delete former;
    return true;
}

int Room_First() { return g_RoomOrder.empty() ? -1 : g_RoomOrder.front(); }
int Room_Last() { return g_RoomOrder.empty() ? -1 : g_RoomOrder.back(); }

int Room_Next(int room)
{
    const int n = int(g_RoomOrder.size());
    if (n < 2) return -1;
    // Searches backward from the last entry but one, so that i + 1 is a valid index. With the
    // order 4, 7, 9, room 4 is found at 0 and gives 7.
    int i = n - 2;
    while (i > 0 && g_RoomOrder[i] != room) --i;
    return g_RoomOrder[i + 1];
}

int Room_Previous(int room)
{
    const int n = int(g_RoomOrder.size());
    if (n < 2) return -1;
    // Mirror image of Room_Next: starting at 1 keeps i - 1 valid.
    int i = 1;
    while (i < n - 1 && g_RoomOrder[i] != room) ++i;
    return g_RoomOrder[i - 1];
}

void Run_Room_Set(CRoom* room)
{
    Run_Room = room;
    // Kept in step with Run_Room, including when both are set to null.
    Instance_SetRunInstances(room);
}

CRoom* Run_Room_Live(int index)
{
    return index >= 0 && index < int(g_RunRoomList.size()) ? g_RunRoomList[index] : nullptr;
}

void Run_Room_SetLive(int index, CRoom* room)
{
    if (index < 0) return;
    // Skipped positions are filled with null: storing at 3 in an empty list makes four slots. A
    // replaced room is not deleted here.
    if (index >= int(g_RunRoomList.size())) g_RunRoomList.resize(size_t(index) + 1, nullptr);
    g_RunRoomList[index] = room;
}

int Run_Room_LiveCount() { return int(g_RunRoomList.size()); }

// Captions are dropped before being set, so a repeated start does not leak the previous ones. Only
// health begins with a caption text.
void INITIALIZE_Run_Global()
{
    Score = 0;
    Score_ShowCaption = true;
    Score_ShowCaptionSet = false;
    DropCaption(Score_Caption);
    Lives = -1;
    Lives_ShowCaption = false;
    DropCaption(Lives_Caption);
    Health = 100;
    Health_ShowCaption = false;
    DropCaption(Health_Caption);
    Health_Caption = new _RefThing<const char*>("Health: ");
    Cursor_Sprite = -1;
    Cursor_Subimage = 0;
    Draw_Automatic = true;
    Current_View = 0;
    Game_Id = 0;
    Secure_Mode = false;
    Run_Running = Run_Paused = Run_Exit = false;
    New_Room = ROOM_NONE;
    ResetApplicationSurface();
}

// Releases the captions that the start routine or later code left behind.
void FINALIZE_Run_Global()
{
    DropCaption(Score_Caption);
    DropCaption(Lives_Caption);
    DropCaption(Health_Caption);
    Game_Id = 0;
    ResetApplicationSurface();
}
