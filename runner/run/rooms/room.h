// A room: its size, speed, legacy backgrounds and views, the creation records of its instances and
// tiles, and, for a live copy, the running instances in depth order. Each room-table slot holds a
// template made once from the game data; entering a room makes a live copy with Assign.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "runner/instance/room_instances.h"
#include "runner/layer/layer_room.h"
#include "runner/run/rooms/room_created.h"

class CInstance;
class CCode;
class CLayer;
class VXObjectBase;
class Hash;
class CStream;
class CPhysicsWorld;

struct CBackKV {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    float x = 0.0f, y = 0.0f;
    bool tileH = true, tileV = true;
    float hspeed = 0.0f, vspeed = 0.0f;
    float xscale = 1.0f, yscale = 1.0f;
    int32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
};

struct CViewKV {
    bool visible = false;
    float viewX = 0.0f, viewY = 0.0f, viewW = 640.0f, viewH = 480.0f;
    int32_t portX = 0, portY = 0, portW = 640, portH = 480;
    float angle = 0.0f;
    int32_t borderX = 32, borderY = 32;
    int32_t speedX = -1, speedY = -1;
    int32_t object = -1;
    int32_t surfaceId = -1;
    int32_t cameraId = -1;
};

struct RTile {
    float x = 0.0f, y = 0.0f;
    int32_t index = 0;
    int32_t sourceX = 0, sourceY = 0, width = 0, height = 0;
    float depth = 0.0f;
    int32_t id = 0;
    float xscale = 1.0f, yscale = 1.0f;
    int32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    bool visible = true;
};

// Records as they lie in the game data, used in place (words of 4 bytes).
struct VXRoomInstance {
    int32_t x, y, object, id;
    int32_t creationCode;  // code id in the file, code entry index once loaded; -1 none
    float xscale, yscale, imageSpeed;
    int32_t imageIndex;
    uint32_t colour;  // blend in the low 24 bits, alpha x 255 in the top byte
    float rotation;
    int32_t preCreateCode;
};
struct VXRoomTile {
    int32_t x, y, index, sourceX, sourceY, width, height, depth, id;
    float xscale, yscale;
    uint32_t colour;
};
static_assert(sizeof(VXRoomInstance) == 48 && sizeof(VXRoomTile) == 48);

constexpr int ROOM_RECORD_WORDS = 24;
constexpr int ROOM_STORAGE_BYTES = 104;  // a zeroed record of 88 bytes and two empty lists

// An instance made by the last Assign that room start still has to set going: its pre-create
// code, creation code and create event.
// The collector's root entries of a run of placed instances, noted as each is placed and added
// in one pass over each root table at the end of the run.
struct SRoomRootRun {
    // Room for `capacity` of them, in memory backed ahead while the room fills; an object past
    // that is added at once.
    explicit SRoomRootRun(int capacity);
    ~SRoomRootRun();
    SRoomRootRun(const SRoomRootRun&) = delete;
    SRoomRootRun& operator=(const SRoomRootRun&) = delete;
    VXObjectBase** objs = nullptr;
    VXObjectBase** sorted = nullptr;  // the order they enter a table in
    int8_t* tops = nullptr;  // the highest generation each goes into
    int count = 0;
    int capacity = 0;
    int highest = 0;
};
void Room_NoteCollectorRoot(SRoomRootRun& run, VXObjectBase* obj);
void Room_AddCollectorRoots(SRoomRootRun& run);

class CRoom : public SRoomInstances, public SRoomLayers {
public:
    CRoom() = default;
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    void Clear();
    bool LoadFromChunk(uint8_t* record, uint8_t* file);
    void CreateWADStorage();
    void Assign(CRoom* source, bool clearFirst, bool makeInstances);
    // The older stream form; false, with nothing read past the version, unless it is 541.
    bool LoadFromStream(CStream* stream);

    // Instances: every one is in exactly one of the two lists.
    CInstance* AddInstance(float x, float y, int object);
    CInstance* AddInstance(float x, float y, int depth, int object);
    CInstance* AddInstance(float x, float y, CLayer* layer, int object);
    void AddInstance(CInstance* inst);
    void DeleteInstance(CInstance* inst, bool removeFromCollector);
    void RemovePersistentInstance(CInstance* inst);
    void RemoveDeadInstance(CInstance* inst);
    void CleanPersistent();
    void RemoveMarked();
    void UpdateActive();
    void ClearInstances();
    void ClearDeactiveInstances();
    void ScrollBackground();
    // Once a step in the new-generation mode: layer scrolling and element animation.
    void UpdateLayers();

    // Creation records for the next live copy.
    int AddInstanceToStorage(float x, float y, int object);
    int AddTileToStorage(int background, int sourceX, int sourceY, int width, int height, float xscale, float yscale,
                         float x, float y, int depth, uint32_t colour);
    void ClearStorageTiles();
    // The pointer list stays for the next record; the records it named are no longer placed.
    void ClearStorageInstances() { m_instanceRecordCount = 0; }

    // Live legacy tiles.
    int AddTile(const RTile& tile);
    int FindTile(int id);
    void DeleteTile(int index);
    void SortTiles();
    void HideTilesDepth(float depth);
    void ShowTilesDepth(float depth);
    void DeleteTilesDepth(float depth);
    void ShiftTilesDepth(float depth, float dx, float dy);
    void ChangeTilesDepth(float oldDepth, float newDepth);
    // Among the tiles of that depth holding the point, the one whose centre is nearest it (the
    // first of equally near ones); -1 when none.
    int FindTileAtDepth(float depth, float x, float y);
    void DeleteTilesAtDepth(float depth, float x, float y);

    // "Dump active list" and one line per active instance, on the debug console.
    void Debug();

    void AddSeqInstance(int id);
    void RemoveSeqInstance(int id);
    void AddEffectLayerID(int id);
    void RemoveEffectLayerID(int id);
    void ClearEffectLayerIDs() { m_effectLayerCount = 0; }

    int32_t m_lastTile = -1;
    char* m_pCaption = nullptr;
    int32_t m_speed = 30;
    int32_t m_width = 640, m_height = 480;
    uint32_t m_colour = 0xC0C0C0;
    bool m_showColour = true;
    CBackKV m_Backgrounds[8];
    bool m_enableViews = false;
    bool m_clearScreen = false;
    bool m_clearDisplayBuffer = false;
    CViewKV m_Views[8];
    char* m_pCodeMarker = nullptr;
    CCode* m_pCode = nullptr;
    bool m_physicsWorld = false;
    int32_t m_physicsGravityX = 0, m_physicsGravityY = 0;
    float m_physicsPixToMeters = 0.0f;
    // Filled as the room places its records; the room life cycle runs their create events from it.
    SRoomCreatedInstance* m_pPendingCreate = nullptr;
    int32_t m_pendingCreateCount = 0;
    uint8_t* m_pRecord = nullptr;  // VXRoom words
    CPhysicsWorld* m_pPhysics = nullptr;  // the room's world (owned), none when physics is off
    int32_t m_tileCount = 0, m_tileCapacity = 0;
    RTile* m_pTiles = nullptr;
    int32_t m_tileRecordCount = 0;
    VXRoomTile** m_ppTileRecords = nullptr;
    int32_t m_instanceRecordCount = 0;
    VXRoomInstance** m_ppInstanceRecords = nullptr;
    char* m_pName = nullptr;
    bool m_ownsRecords = false;
    // The record pointer lists (and any records laid in the same block) that this room made.
    bool m_ownsInstanceList = false;
    bool m_ownsTileList = false;
    int32_t* m_pSeqInstances = nullptr;
    int32_t m_seqInstanceCount = 0, m_seqInstanceCapacity = 0;
    int32_t* m_pEffectLayers = nullptr;
    int32_t m_effectLayerCount = 0, m_effectLayerCapacity = 0;

private:
    void FreeRecords();
    // Into the room's lists, the id table and a layer; the collector's root entry too, or, given a
    // run, noted in it for the caller to add the whole run at once (Room_AddCollectorRoots).
    void PlaceNew(CInstance* inst, CLayer* layer, SRoomRootRun* roots = nullptr);
    // PlaceNew for an instance just made from one of the room's records: the layer is the one its
    // stored element names, if any.
    void PlaceRecorded(CInstance* inst, SRoomRootRun& roots);
    // What every placed instance goes through last: its object's collision marks and the tree.
    void SettlePlaced(CInstance* inst);
    void DropFromListsAndMaps(CInstance* inst, bool active);
};

// The running room; Run_Room_Set is its one writer, which keeps g_pRunInstances with it.
extern CRoom* Run_Room;

// The size of a background, for stretching one over its room; until the background table
// arrives nothing answers, and no background is stretched.
extern bool (*g_pfnBackgroundSize)(int index, int* width, int* height);
// Scales a background slot to cover the room when its background exists.
void Room_StretchBackground(CBackKV& background, int roomWidth, int roomHeight);

// The collision tree is dropped before many removals and rebuilt once after them; each call is
// counted, which the room tests read.
void CollisionTree_Discard();
void CollisionTree_Rebuild(CRoom* room);
extern int g_CollisionTreeDiscards;
extern int g_CollisionTreeRebuilds;

// Checking the ROOM chunk before any room is built. Each record, list and entry that the reader
// will read is noted as a span of the file; a record is the one place loading writes into the
// file, so no record may overlap another span. Bad data fails the load (GameData_Fail).
struct RoomDataSpan {
    uint32_t begin, end;
    bool record;
};
bool Room_CheckRecord(uint32_t offset, std::unordered_set<int32_t>& instanceIds, std::vector<RoomDataSpan>& spans);
bool Room_CheckSpans(std::vector<RoomDataSpan>& spans);
