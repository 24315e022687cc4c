#pragma once
// What rooms hand the layer module: the least form until the layer module arrives. Rooms built
// without it have no layers, and their instances live on no layer.
class CRoom;
class CInstance;
class CLayer;

class CLayerManager {
public:
    static void BuildRoomLayers(CRoom* room, const unsigned char* layerList);
    static void CleanRoomLayers(CRoom* room);
    static void DuplicateRoomLayers(CRoom* dest, const CRoom* source);
    static void AddInstance(CRoom* room, CInstance* inst);
    static void AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* inst);
    static CLayer* GetLayerFromID(CRoom* room, int id);
    static int GetLayerIDForInstance(CRoom* room, int instanceId);  // -1 none
    static int GetLayerDepth(const CLayer* layer);
    static void RemoveInstance(CRoom* room, CInstance* inst);
    static void UpdateInstanceActivation(CRoom* room, CInstance* inst);
};
