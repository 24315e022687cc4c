#include "runner/sequence/room_sequences.h"

// Rooms get their sequence layer once sequence instances play.
void CSequenceManager::BuildRoomSequences(CRoom*, const unsigned char*) {}
