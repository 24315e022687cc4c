// Rooms built from the game data have no layers until the room layer records are read; their
// instances go onto dynamic layers of their depths.
#include "runner/layer/room_layers.h"

void CLayerManager::BuildRoomLayers(SRoomLayers*, const unsigned char*) {}
void CLayerManager::DuplicateRoomLayers(SRoomLayers*, const SRoomLayers*) {}
