// The record of an instance a room's filling made, from which its create events run.
#pragma once

class CInstance;
class CCode;

// An instance that filling a room made, with the codes the room gave it.
struct SRoomCreatedInstance {
    int id;
    CCode* preCreateCode;
    CCode* createCode;
    // The instance placed for it, or null: only its lines are fetched ahead through it, as which
    // instance the create events run on is found by the id (earlier events may have changed it).
    const CInstance* placed;
};
