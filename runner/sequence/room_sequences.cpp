/*
 * Gives the manager's room hook an empty body, so calling it changes nothing.
 */
#include "runner/sequence/room_sequences.h"

void CSequenceManager::BuildRoomSequences(CRoom*, const unsigned char*) {}
