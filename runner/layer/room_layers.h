#pragma once
// The layer manager: the pools of layers and elements, the ids it gives out, and every change to
// a room's layers, their elements and the instances on them. A room is any SRoomLayers; the rooms
// of the run module derive from it.
#include <cstdint>

#include "runner/layer/layer.h"
#include "runner/layer/layer_pool.h"
#include "runner/layer/layer_room.h"

class CInstance;

// The parameter type a value kind of the room data gives (0 number, 1 colour, 2 text); with
// both out-arguments, the bytes of one value and the values one entry adds.
int ConvertFileEffectParamType(int kind, int* elementSize, int* components);

class CLayerManager {
public:
    // ---- pools, ids and lists ----
    static void Init();
    static void Close();
    static void SetLayerIndexWatermark(int watermark);
    static void OnRoomStart() {}
    static int NewLayerID();
    static void InsertLayerIntoActiveList(SRoomLayers* room, CLayer* layer);
    static void AddElementToLayer(SRoomLayers* room, CLayer* layer, CLayerElementBase* element, bool atEnd);
    static int AddNewElement(SRoomLayers* room, CLayer* layer, CLayerElementBase* element, bool buildRuntimeData);
    static void RemoveElement(SRoomLayers* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance);
    static void RemoveBackgroundElement(CLayer* layer, CLayerBackgroundElement* e);
    static void RemoveInstanceElement(SRoomLayers* room, CLayer* layer, CLayerInstanceElement* e, bool destroyInstance);
    static void RemoveOldTilemapElement(CLayer* layer, CLayerOldTilemapElement* e);
    static void RemoveSpriteElement(CLayer* layer, CLayerSpriteElement* e);
    static void RemoveTilemapElement(CLayer* layer, CLayerTilemapElement* e);
    static void RemoveParticleElement(CLayer* layer, CLayerParticleElement* e);
    static void RemoveTileElement(CLayer* layer, CLayerTileElement* e);
    static void RemoveSequenceElement(CLayer* layer, CLayerSequenceElement* e);
    static void AddInstance(SRoomLayers* room, CInstance* inst);
    static void SortDeactivatedInstances(CLayer* layer);
    static CTileSlabList GetTilesFromPool(int count);

    // ---- layers ----
    static CLayer* AddLayer(SRoomLayers* room, int depth, const char* name);
    static CLayer* AddDynamicLayer(SRoomLayers* room, int depth);
    static void RenameLayer(CLayer* layer, const char* name);
    static void RemoveLayer(SRoomLayers* room, int id);
    static CLayer* GetLayerFromID(SRoomLayers* room, int id);
    static CLayer* GetLayerFromName(SRoomLayers* room, const char* name);
    // The layer a built-in's argument names: a string is a name (case ignored, first in depth
    // order), anything else an id.
    static CLayer* GetLayerFromArg(SRoomLayers* room, const RValue* arg);
    static int GetLayerDepth(SRoomLayers* room, int id);
    static CLayer* GetLayerWithDepth(SRoomLayers* room, int depth, bool dynamicOnly);
    static int GetNumLayersInRoom(SRoomLayers* room);
    static CLayer* GetNthLayerInRoom(SRoomLayers* room, int n);
    static void ChangeLayerDepth(SRoomLayers* room, CLayer* layer, int depth, bool merge);
    static void ChangeLayerDepth(SRoomLayers* room, int id, int depth, bool merge);

    // ---- elements ----
    static CLayerBackgroundElement* GetNewBackgroundElement() { return m_BackgroundElementPool.GetFromPool(); }
    static CLayerInstanceElement* GetNewInstanceElement() { return m_InstanceElementPool.GetFromPool(); }
    static CLayerOldTilemapElement* GetNewOldTilemapElement() { return m_OldTilemapElementPool.GetFromPool(); }
    static CLayerSpriteElement* GetNewSpriteElement() { return m_SpriteElementPool.GetFromPool(); }
    static CLayerTilemapElement* GetNewTilemapElement() { return m_TilemapElementPool.GetFromPool(); }
    static CLayerParticleElement* GetNewParticleElement() { return m_ParticleElementPool.GetFromPool(); }
    static CLayerTileElement* GetNewTileElement() { return m_TileElementPool.GetFromPool(); }
    static CLayerSequenceElement* GetNewSequenceElement() { return m_SequenceElementPool.GetFromPool(); }
    static int AddNewElementAtDepth(SRoomLayers* room, int depth, CLayerElementBase* element, bool buildRuntimeData,
                                    bool useDynamicLayer);
    static void RemoveElement(SRoomLayers* room, int id, bool removeEmptyDynamicLayer, bool destroyInstance);
    static CLayerElementBase* GetElementFromID(SRoomLayers* room, int id, CLayer** outLayer = nullptr);
    static CLayerElementBase* GetElementFromID(CLayer* layer, int id);
    static CLayerElementBase* GetElementFromName(SRoomLayers* room, const char* name, CLayer** outLayer = nullptr);
    static CLayerElementBase* GetElementFromName(CLayer* layer, const char* name);
    static void MoveElement(SRoomLayers* room, CLayerElementBase* element, CLayer* target);

    // ---- run-time data of elements, and rooms ----
    static void BuildRoomLayerRuntimeData(SRoomLayers* room, bool deactiveListEmpty = false);
    static void CleanRoomLayerRuntimeData(SRoomLayers* room);
    static void BuildElementRuntimeData(SRoomLayers* room, CLayer* layer, CLayerElementBase* element);
    static void BuildInstanceElementRuntimeData(SRoomLayers* room, CLayer* layer, CLayerInstanceElement* e);
    static void BuildOldTilemapElementRuntimeData(SRoomLayers* room, CLayer* layer, CLayerOldTilemapElement* e);
    static void BuildSequenceElementRuntimeData(SRoomLayers* room, CLayer* layer, CLayerSequenceElement* e);
    static void CleanElementRuntimeData(SRoomLayers* room, CLayerElementBase* element);
    static void CleanInstanceElementRuntimeData(SRoomLayers* room, CLayerInstanceElement* e);
    static void CleanOldTilemapElementRuntimeData(SRoomLayers* room, CLayerOldTilemapElement* e);
    static void CleanSequenceElementRuntimeData(SRoomLayers* room, CLayerSequenceElement* e);
    static SRoomLayers* GetTargetRoomObj();
    // Made when a copied layer carries a begin or end script; run-time layer scripts run on it.
    static CInstance* m_pScriptInstance;
    static void BuildRoomLayers(SRoomLayers* room, const unsigned char* layerList);
    static void CleanRoomLayers(SRoomLayers* room);
    static void DuplicateRoomLayers(SRoomLayers* dest, const SRoomLayers* source);

    // ---- instances on layers ----
    static void AddInstanceToLayer(SRoomLayers* room, CLayer* layer, CInstance* inst);
    // An instance a room places from its records: onto the layer of the element the room's layer
    // data stored for its id, else as AddInstance puts it; one search of the elements serves both.
    static void PlaceInstance(SRoomLayers* room, CInstance* inst);
    static void UpdateInstanceActivation(SRoomLayers* room, CInstance* inst);
    static void RemoveInstance(SRoomLayers* room, CInstance* inst);
    static void RemoveInstanceFromLayer(SRoomLayers* room, CLayer* layer, CInstance* inst);
    static void RemoveStorageInstanceFromLayer(SRoomLayers* room, CLayer* layer, int instanceId);
    static void ChangeInstanceDepth(SRoomLayers* room, CInstance* inst);
    static int GetLayerIDForInstance(SRoomLayers* room, int instanceId);
    // Room in the element lookups for `more` instance elements, taken before placing many.
    static void ReserveInstanceElements(SRoomLayers* room, int more);
    // The instance variable `layer` in the running room.
    static int GetInstanceLayerVariable(CInstance* inst);
    static void SetInstanceLayerVariable(CInstance* inst, int layerId);

    // The layer, tilemap and tile built-ins, entered last at start-up.
    static void InitLayerFunctions();

    // Debug checks.
    static bool ElementsHaveLoop(const CLayerElementBase* first);
    static bool IsLayerListInOrder(const SRoomLayers* room);

    static ObjectPool<CLayer> m_LayerPool;
    static ObjectPool<CLayerBackgroundElement> m_BackgroundElementPool;
    static ObjectPool<CLayerInstanceElement> m_InstanceElementPool;
    static ObjectPool<CLayerOldTilemapElement> m_OldTilemapElementPool;
    static ObjectPool<CLayerSpriteElement> m_SpriteElementPool;
    static ObjectPool<CLayerTilemapElement> m_TilemapElementPool;
    static ObjectPool<CLayerParticleElement> m_ParticleElementPool;
    static ObjectPool<CLayerTileElement> m_TileElementPool;
    static ObjectPool<CLayerSequenceElement> m_SequenceElementPool;
    static ObjectPool<CTileSlab> m_TilePool;
    static int m_CurrentLayerID;
    static int m_LayerIDWatermark;
    static int m_CurrentElementID;
    static bool m_bInitialised;
    static bool m_ForceDepth;
    static float m_ForcedDepth;
    static uint32_t m_TiledataMask;
    static int m_nTargetRoom;

private:
    static void UnlinkLayer(SRoomLayers* room, CLayer* layer);
    static void RecycleLayer(CLayer* layer);
    static void MergeLayerInto(SRoomLayers* room, CLayer* layer, CLayer* target);
    static void DropInstanceElement(SRoomLayers* room, CLayer* layer, CLayerInstanceElement* e);
    // The layer AddInstance puts the instance on: the one it names, else the dynamic one of its
    // depth, made when there is none.
    static CLayer* LayerForDepthOf(SRoomLayers* room, CInstance* inst);
    // AddInstanceToLayer once the element stored for the instance's id (or null) is found.
    static void AttachInstance(SRoomLayers* room, CLayer* layer, CInstance* inst, CLayerInstanceElement* e);
};
