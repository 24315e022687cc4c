// The front end's sync groups: the group array (ids are its slots) and the operations by id.
#include "runner/audio/audio_ogg.h"
#include "runner/audio/mixer.h"

namespace {

// A null entry is a free slot. The array grows but does not shrink, so the id of a live group
// stays valid while others are deleted.
std::vector<std::unique_ptr<COggSyncThread>> s_groups;
int s_debugGroup = 0;

}  // namespace

// Takes the lowest free slot, so the id of a deleted group is handed out again. With 8 slots all
// taken, the array grows to 16 and the new id is 8. If the group's Create fails, the slot stays
// null and -1 is returned.
int COggAudio::Create_SyncThread(bool loop)
{
    size_t slot = 0;
    while (slot < s_groups.size() && s_groups[slot]) ++slot;
    if (slot == s_groups.size()) {
        s_groups.reserve(s_groups.size() + 8);
        s_groups.resize(s_groups.size() + 8);
    }
    auto group = std::make_unique<COggSyncThread>();
    group->SetLoop(loop);
    if (!group->Create(int(slot), 4, StreamableSources() / 4, true)) return -1;
    s_groups[slot] = std::move(group);
    return int(slot);
}

void COggAudio::Delete_SyncThread(int id)
{
    if (COggSyncThread* group = SyncGroup(id)) {
        // The group quits while its object is still whole; the reset then destroys it and frees
        // the slot.
        group->Quit();
        s_groups[size_t(id)].reset();
    }
}

COggSyncThread* COggAudio::SyncGroup(int id)
{
    // A negative id, one past the array and a free slot all give null, which the operations by id
    // turn into doing nothing.
    return id >= 0 && size_t(id) < s_groups.size() ? s_groups[size_t(id)].get() : nullptr;
}

// Counts slots, free ones included; UsedSyncSlots counts the live groups.
int COggAudio::SyncGroupCount() { return int(s_groups.size()); }

void COggAudio::StartSyncGroup(int id)
{
    if (COggSyncThread* group = SyncGroup(id)) group->StartSyncGroup();
}

void COggAudio::StopSyncGroup(int id)
{
    if (COggSyncThread* group = SyncGroup(id)) group->StopSyncGroup();
}

void COggAudio::PauseSyncGroup(int id)
{
    if (COggSyncThread* group = SyncGroup(id)) group->PauseSyncGroup();
}

void COggAudio::ResumeSyncGroup(int id)
{
    if (COggSyncThread* group = SyncGroup(id)) group->ResumeSyncGroup();
}

bool COggAudio::IsSyncGroupPlaying(int id)
{
    COggSyncThread* group = SyncGroup(id);
    return group && group->IsPlaying();
}

float COggAudio::GetSyncGroupTrackPos(int id)
{
    COggSyncThread* group = SyncGroup(id);
    return group ? group->TrackPos() : -1.0f;
}

void COggAudio::DebugSyncGroup(int id) { s_debugGroup = id; }

int COggAudio::DebugSyncGroupId() { return s_debugGroup; }

int COggAudio::UsedSyncSlots()
{
    int used = 0;
    for (const auto& g : s_groups) used += g != nullptr;
    return used;
}
