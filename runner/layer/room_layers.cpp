/*
 * Inert bodies for the layer manager's room calls: the changes do nothing and the lookups answer
 * null or -1 whatever they are given. Only the depth query reads its argument, with 0 for a null
 * layer.
 */
#include "runner/layer/room_layers.h"

#include "runner/layer/layer.h"

void CLayerManager::BuildRoomLayers(CRoom*, const unsigned char*) {}
void CLayerManager::CleanRoomLayers(CRoom*) {}
void CLayerManager::DuplicateRoomLayers(CRoom*, const CRoom*) {}
void CLayerManager::AddInstance(CRoom*, CInstance*) {}
void CLayerManager::AddInstanceToLayer(CRoom*, CLayer*, CInstance*) {}
CLayer* CLayerManager::GetLayerFromID(CRoom*, int) { return nullptr; }
int CLayerManager::GetLayerIDForInstance(CRoom*, int) { return -1; }
int CLayerManager::GetLayerDepth(const CLayer* layer) { return layer ? layer->m_depth : 0; }
void CLayerManager::RemoveInstance(CRoom*, CInstance*) {}
void CLayerManager::UpdateInstanceActivation(CRoom*, CInstance*) {}
