#pragma once
// Audio groups: named sets of sounds whose data lives in audiogroup<n>.dat, loaded on a thread of
// their own and freed on demand. Group 0 is the game data file itself and is always loaded.
#include <cstdint>
#include <vector>

#include "runner/core/mutex.h"

class CThread;
class cAudio_Sound;

// What the groups need from above: the bundle's files and the asynchronous events. Unset, no
// group file can be read and no event is posted.
struct SAudioHooks {
    // A malloc block holding the whole file (freed with free), or null.
    uint8_t* (*readBundleFile)(const char* name, int* length) = nullptr;
    // Posts the "audiogroup_load" event for the group.
    void (*groupLoaded)(int group) = nullptr;
    // Writes the bundle path of a file (at most size - 1 bytes and a zero); false when the file
    // is not there.
    bool (*bundlePath)(const char* name, char* out, int size) = nullptr;
    // The same for a file of the save folder.
    bool (*savePath)(const char* name, char* out, int size) = nullptr;
    // Game steps per second, which the pull device mixes one of at the end of each audio step.
    double (*gameSpeed)() = nullptr;
    // Maps for scripts: a new map, a real entry, a text entry. Unset, no map can be made (-1).
    int (*mapCreate)() = nullptr;
    void (*mapAddReal)(int map, const char* key, double value) = nullptr;
    void (*mapAddString)(int map, const char* key, const char* value) = nullptr;
    // A script buffer's bytes, used size and format; false when no buffer has that id. Unset, no
    // script buffer can be read.
    bool (*scriptBuffer)(int id, uint8_t** data, int* usedSize, int* format) = nullptr;
    // Adds delta to a script buffer's in-use count (which refuses its deletion and resizing while
    // above 0) and answers the count before, or false when no buffer has that id.
    bool (*scriptBufferInUse)(int id, int delta, int* before) = nullptr;
    // A new script buffer (CreateBuffer's size, format, alignment): its id, or -1. Unset, -1.
    int (*createBuffer)(int size, int format, int alignment) = nullptr;
    void (*setBufferUsedSize)(int id, int used) = nullptr;
    // Queues an asynchronous event with a map and a script buffer, both freed once it has been
    // dispatched. Unset, nothing is posted.
    int (*asyncEventWithMapAndBuffer)(int map, int buffer, int eventNumber) = nullptr;
    // Replaces the performance overlay's whole display flag word. Unset, nothing is shown.
    void (*setOverlayFlags)(uint32_t flags) = nullptr;
    // Queues an asynchronous event with the map, which goes once the event is dispatched.
    // Unset, the map is left to the caller and nothing is posted (-1).
    int (*asyncEventWithMap)(int map, int eventNumber) = nullptr;
};
extern SAudioHooks g_AudioHooks;

class CAudioGroup {
public:
    enum eLoadState : int32_t { eUnloaded = 0, eLoading = 1, eLoaded = 2, eUnloading = 3 };

    explicit CAudioGroup(int id) : m_groupId(id) {}
    ~CAudioGroup();
    CAudioGroup(const CAudioGroup&) = delete;
    CAudioGroup& operator=(const CAudioGroup&) = delete;

    void SetLoadState(eLoadState state);
    // Starts the loader thread; false when it could not be started.
    bool AsyncDecode();
    void IncLoadCount();
    int Progress();

    eLoadState m_loadState = eUnloaded;
    int32_t m_groupId;
    int32_t m_soundCount = 0;
    int32_t m_listedCount = 0;
    int32_t m_preparedCount = 0;
    int32_t m_progress = 0;
    uint8_t* m_pFileImage = nullptr;
    char* m_pName = nullptr;
    CThread* m_pThread = nullptr;
    std::vector<cAudio_Sound*> m_sounds;
};

class CAudioGroupMan {
public:
    void CreateGroups(int count);
    void InitSoundLists(const std::vector<cAudio_Sound*>& sounds);
    bool LoadGroup(int index);
    bool UnloadGroup(int index);
    bool IsGroupLoaded(int index) const;
    double GetLoadProgress(int index) const;
    const char* GetGroupName(int index) const;
    CAudioGroup* GetGroup(int index) const;
    int Count() const { return int(m_groups.size()); }
    void Update();
    void Finalise();

private:
    std::vector<CAudioGroup*> m_groups;
};

extern CAudioGroupMan g_AudioGroups;
