// The running room as far as instances need it: the active list in depth order and the list of
// deactivated instances. The room module builds the rest of the room on these.
#pragma once

class CInstance;

struct CInstanceRoomList {
    CInstance* head = nullptr;
    CInstance* tail = nullptr;
    int count = 0;
};

struct CRoom {
    bool m_persistent = false;
    CInstanceRoomList m_Active;
    CInstanceRoomList m_Deactive;

    // Into the active list by depth: searching from the tail, after the first instance whose
    // sort depth is not greater, or at the head.
    void AddActive(CInstance* inst);
    void RemoveActive(CInstance* inst);
    void AddDeactive(CInstance* inst);
    void RemoveDeactive(CInstance* inst);
};

extern CRoom* Run_Room;
