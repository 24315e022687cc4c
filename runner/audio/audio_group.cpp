// Audio groups: their files, their loader threads and the per-step moves between load states.
#include "runner/audio/audio_group.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_sound.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/threads.h"

// Loads and frees whole sets of sounds at run time, keeping one state per group that moves from
// unloaded through loading and loaded to unloading and back. LoadGroup reads and checks the file,
// then starts a loader thread; UnloadGroup only stops the sounds. The two waiting states are
// finished by Update, which polls and must therefore be called repeatedly. CreateGroups has to run
// before InitSoundLists, and both before a load, because a group without listed sounds is refused.
// The prepared count and progress are shared with the loader under the thread's mutex.
SAudioHooks g_AudioHooks;
CAudioGroupMan g_AudioGroups;

namespace {

// Indexed by eLoadState, so the order must follow the enum's values 0 to 3.
const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

// Assembles a little-endian word byte by byte, so p needs no alignment: 10 02 00 00 in hex gives
// 0x210, or 528.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The thread's argument is the group id itself cast to a pointer, not the address of an object, so
// nothing has to outlive the call.
int LoaderThread(CThread* thread)
{
    Audio_PrepareGroup(int(reinterpret_cast<intptr_t>(thread->m_pArgument)));
    return 0;
}

// A group file's AUDO table is read without further checks, so every entry it names must lie
// inside the image, and so must the bytes each entry's length announces.
bool GroupTableFits(const uint8_t* image, size_t length, uint32_t chunkSize)
{
    // LoadGroup has already refused images under 16 bytes, so length - 16 cannot wrap.
    if (chunkSize > length - 16 || chunkSize < 4) return false;
    uint32_t count = U32(image + 16);
    // Dividing avoids the overflow that 4 * count could have: a chunk of 12 bytes leaves (12 - 4)
    // / 4 = 2 offsets after the count word.
    if (count > (chunkSize - 4) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = U32(image + 20 + 4 * i);
        if (offset == 0) continue;
        // The offset is compared first so the subtraction cannot wrap. With length 100 and offset
        // 90, 10 bytes remain: 4 for the length word and at most 6 of data.
        if (offset > length || length - offset < 4) return false;
        if (U32(image + offset) > length - offset - 4) return false;
    }
    return true;
}

}  // namespace

CAudioGroup::~CAudioGroup()
{
    if (m_pThread) {
        // A load still running prepares sounds this group lists: let it finish first.
        if (m_loadState == eLoading) m_pThread->WaitForExit();
        delete m_pThread->m_pMutex;
        delete m_pThread;
    }
    std::free(m_pFileImage);
    free(m_pName);
}

void CAudioGroup::SetLoadState(eLoadState state)
{
    // Every call is logged except one that sets Loading on a group already loading.
    if (state != m_loadState || state != eLoading)
        dbg_csol->Output("Audio group %d -> %s\n", m_groupId, kStateNames[state]);
    m_loadState = state;
}

bool CAudioGroup::AsyncDecode()
{
    // The thread object and its mutex are made on the first load and kept for later ones; the
    // destructor deletes both.
    if (m_pThread == nullptr) {
        m_pThread = new CThread();
        m_pThread->m_pMutex = new Mutex("TermMutex");
    }
    return m_pThread->Start(LoaderThread, reinterpret_cast<void*>(intptr_t(m_groupId)), "Audio group load thread", 1);
}

void CAudioGroup::IncLoadCount()
{
    // Without a loader thread nothing else reads the count while it changes.
    if (m_pThread) m_pThread->m_pMutex->Lock();
    ++m_preparedCount;
    // Whole percent, rounded down: 3 of 8 sounds gives 37. A group with no sounds reports 100
    // instead of dividing by zero.
    m_progress = m_soundCount > 0 ? m_preparedCount * 100 / m_soundCount : 100;
    if (m_pThread) m_pThread->m_pMutex->Unlock();
}

int CAudioGroup::Progress()
{
    if (m_pThread == nullptr) return m_progress;
    MutexGuard lock(*m_pThread->m_pMutex);
    return m_progress;
}

void CAudioGroupMan::CreateGroups(int count)
{
    // Deletes the earlier groups, so pointers from GetGroup do not survive this call. A group's id
    // equals its index in the table.
    Finalise();
    for (int i = 0; i < count; ++i) m_groups.push_back(new CAudioGroup(i));
}

void CAudioGroupMan::InitSoundLists(const std::vector<cAudio_Sound*>& sounds)
{
    // Works in two passes: count each group's sounds, size the lists, then fill them with
    // m_listedCount as the write position. Null sounds and those with a group number outside the
    // table are skipped.
    if (m_groups.empty()) return;
    for (CAudioGroup* g : m_groups) {
        g->m_soundCount = g->m_listedCount = 0;
        g->m_sounds.clear();
    }
    auto groupOf = [&](const cAudio_Sound* s) -> CAudioGroup* {
        if (s == nullptr || s->m_group < 0 || size_t(s->m_group) >= m_groups.size()) return nullptr;
        return m_groups[size_t(s->m_group)];
    };
    for (const cAudio_Sound* s : sounds)
        if (CAudioGroup* g = groupOf(s)) ++g->m_soundCount;
    for (CAudioGroup* g : m_groups) g->m_sounds.assign(size_t(g->m_soundCount), nullptr);
    for (cAudio_Sound* s : sounds)
        if (CAudioGroup* g = groupOf(s)) g->m_sounds[size_t(g->m_listedCount++)] = s;
}

bool CAudioGroupMan::LoadGroup(int index)
{
    CAudioGroup* g = GetGroup(index);
    // Group 0 counts as always loaded and is never read here. Requiring eUnloaded also keeps a
    // second call from replacing an image still in use.
    if (index <= 0 || g == nullptr || g->m_soundCount <= 0 || g->m_loadState != CAudioGroup::eUnloaded) return false;
    char name[128];
    std::snprintf(name, sizeof name, "audiogroup%d.dat", index);
    int length = 0;
    uint8_t* image = g_AudioHooks.readBundleFile ? g_AudioHooks.readBundleFile(name, &length) : nullptr;
    if (image == nullptr) {
        dbg_csol->Output("Failed to load %s\n", name);
        return false;
    }
    // The chunk tag sits at bytes 8 to 11, its size at 12 to 15 and its body from 16. A shorter
    // image gets size 0 and its header is not read.
    uint32_t chunkSize = length >= 16 ? U32(image + 12) : 0;
    if (length < 16 || std::memcmp(image + 8, "AUDO", 4) != 0 || chunkSize == 0 ||
        !GroupTableFits(image, size_t(length), chunkSize)) {
        dbg_csol->Output("Format error loading %s\n", name);
        std::free(image);
        return false;
    }
    // Image, state and counters are set before AsyncDecode because the loader may run as soon as
    // it starts.
    g->m_pFileImage = image;
    g->SetLoadState(CAudioGroup::eLoading);
    g->m_preparedCount = 0;
    g->m_progress = 0;
    Audio_WAVs(image + 16, chunkSize, image, index);
    if (!g->AsyncDecode()) {
        // Nothing was prepared: the group is no more loaded than before the call.
        dbg_csol->Output("Failed to start the loader thread of %s\n", name);
        g->m_loadState = CAudioGroup::eUnloaded;
        g->m_pFileImage = nullptr;
        std::free(image);
        return false;
    }
    return true;
}

bool CAudioGroupMan::UnloadGroup(int index)
{
    CAudioGroup* g = GetGroup(index);
    // A group still loading is refused, so its image is never released under the loader. The
    // memory itself goes later, in Update, once the group's sounds have stopped.
    if (index <= 0 || g == nullptr || g->m_loadState != CAudioGroup::eLoaded) return false;
    g->SetLoadState(CAudioGroup::eUnloading);
    Audio_StopAllGroup(index);
    return true;
}

bool CAudioGroupMan::IsGroupLoaded(int index) const
{
    if (index == 0) return true;
    CAudioGroup* g = GetGroup(index);
    return g != nullptr && g->m_loadState == CAudioGroup::eLoaded;
}

double CAudioGroupMan::GetLoadProgress(int index) const
{
    if (index == 0) return 100;
    CAudioGroup* g = GetGroup(index);
    if (g == nullptr) return 0;
    if (g->m_loadState == CAudioGroup::eLoaded) return 100;
    // Can already be 100 while IsGroupLoaded is false, since the state changes only in the next
    // Update.
    if (g->m_loadState == CAudioGroup::eLoading && g->m_pThread) return g->Progress();
    return 0;
}

const char* CAudioGroupMan::GetGroupName(int index) const
{
    CAudioGroup* g = GetGroup(index);
    return g && g->m_pName ? g->m_pName : "<undefined>";
}

CAudioGroup* CAudioGroupMan::GetGroup(int index) const
{
    if (index < 0 || size_t(index) >= m_groups.size()) return nullptr;
    return m_groups[size_t(index)];
}

void CAudioGroupMan::Update()
{
    if (m_groups.size() < 2) return;
    // Starts at 1 because group 0 is never loaded or unloaded.
    for (size_t i = 1; i < m_groups.size(); ++i) {
        CAudioGroup* g = m_groups[i];
        if (g == nullptr) continue;
        if (g->m_loadState == CAudioGroup::eLoading && g->m_pThread && !g->m_pThread->IsRunning()) {
            // The state is set before the hook runs, so code reacting to the event already finds
            // the group loaded.
            g->SetLoadState(CAudioGroup::eLoaded);
            g->m_pThread->WaitForExit();
            if (g_AudioHooks.groupLoaded) g_AudioHooks.groupLoaded(g->m_groupId);
        } else if (g->m_loadState == CAudioGroup::eUnloading && Audio_AllGroupSoundsStopped(g->m_groupId)) {
            // Buffers may play samples in place from the image, so they are released before it.
            // The sounds stay listed, which lets the group be loaded again.
            for (cAudio_Sound* s : g->m_sounds)
                if (s) {
                    s->FreeALBuffer();
                    // The data pointed into the image freed below.
                    s->m_pAudioData = s->m_pOggData = nullptr;
                    s->m_oggDataLength = 0;
                }
            std::free(g->m_pFileImage);
            g->m_pFileImage = nullptr;
            g->SetLoadState(CAudioGroup::eUnloaded);
        }
    }
}

void CAudioGroupMan::Finalise()
{
    // Each destructor waits for a load still running, so this call can block.
    for (CAudioGroup* g : m_groups) delete g;
    m_groups.clear();
}

bool AudioGroup_Load(uint8_t* body, uint32_t, uint8_t* file)
{
    // The body is a count followed by that many offsets from the start of the file; each entry's
    // first word is in turn the offset of its name. A zero at either level leaves the name null,
    // which GetGroupName shows as "<undefined>".
    uint32_t count = U32(body);
    if (count == 0) return true;
    g_AudioGroups.CreateGroups(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = U32(body + 4 + 4 * i);
        if (entry == 0) continue;
        uint32_t name = U32(file + entry);
        if (name) g_AudioGroups.GetGroup(int(i))->m_pName = strdup(reinterpret_cast<const char*>(file + name));
    }
    return true;
}
