#pragma once
// What rooms hand the sequence module: the least form until the sequence module arrives.
class CRoom;

class CSequenceManager {
public:
    static void BuildRoomSequences(CRoom* room, const unsigned char* sequenceList);
};
