// The sprite side of skeleton sprites: reading the skeleton block of a record and a skeleton
// file pair, and reporting skeleton data that does not load.
#include <cstdio>
#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/core/timing.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"

namespace {

// Loads skeleton data into a sprite from a record's block or from a .json path, and draws it with
// the frame index wrapped into range. Both loaders end in a CSkeletonSprite held by m_skeleton,
// which FreeSkeleton deletes; the draw calls do nothing while it is null. Data that fails to load
// from a block is reported on the console, while a failed file load just returns false. Drawing
// depends on the shared CSkeletonSprite::ms_drawInstance, which says whose skeleton is being
// drawn.
uint32_t Word(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void ReportMissingData(const CSprite* s, const std::string& error)
{
    char text[1024];
    std::snprintf(text, sizeof text, "Spine Error Detected: %s - %s\n", s->m_name ? s->m_name : "", error.c_str());
    std::memcpy(g_pLastSpineError, text, sizeof text);
    const std::string bang(77, '!');
    rel_csol->Output("%s\n%s\n%s%s\n%s\n", bang.c_str(), bang.c_str(), g_pLastSpineError, bang.c_str(), bang.c_str());
}

}  // namespace

bool CSprite::LoadSkeletonBlock(const uint8_t* block, const uint8_t* end)
{
    m_frames.clear();
    m_numb = kSkeletonFrameCount;
    if (!block || end - block < 4) return false;
    const uint32_t version = Word(block);
    // The header length depends on the version: 28 bytes up to version 1, 20 for 2 and 3. Zero
    // marks an unknown version, which is reported yet still returns true, leaving m_skeleton unset
    // here.
    const size_t head = version <= 1 ? 28 : version <= 3 ? 20 : 0;
    if (head == 0) {
        ReportMissingData(this, "skeleton block version " + std::to_string(version) + " is not known");
        return true;
    }
    if (size_t(end - block) < head) return false;
    const uint32_t json = Word(block + 8), atlas = Word(block + 12);
    const uint8_t* data = block + head;
    // The sum is made in 64 bits, since two large 32-bit sizes could wrap round to a small one and
    // pass.
    if (uint64_t(json) + atlas > uint64_t(end - data)) return false;
    if (version <= 1) {
        const uint32_t size = Word(block + 16);
        // The subtraction cannot go below zero, because json and atlas were just found to fit.
        if (uint64_t(size) > uint64_t(end - data) - json - atlas) return false;
        m_skeleton =
            new CSkeletonSprite(data, int(json), int(atlas), int(size), int(Word(block + 20)), int(Word(block + 24)));
    } else {
        m_skeleton = new CSkeletonSprite(data, int(json), int(atlas), int(Word(block + 16)), end);
    }
    if (!m_skeleton->HasData()) ReportMissingData(this, m_skeleton->Error());
    return true;
}

bool CSprite::LoadSkeletonFromFile(const char* path)
{
    const size_t n = path ? std::strlen(path) : 0;
    if (n < 5 || strcasecmp(path + n - 5, ".json") != 0) return false;
    // The new skeleton is built and checked before the old one is freed, so a failed load leaves
    // the sprite as it was.
    auto* skeleton = new CSkeletonSprite(path);
    if (!skeleton->HasData()) {
        delete skeleton;
        return false;
    }
    FreeSkeleton();
    m_skeleton = skeleton;
    m_kind = SPRITE_KIND_SKELETON;
    m_numb = kSkeletonFrameCount;
    return true;
}

void CSprite::FreeSkeleton()
{
    // The hook runs before the delete, while the pointer it receives is still valid.
    if (m_skeleton && g_SkeletonHooks.dataGone) g_SkeletonHooks.dataGone(m_skeleton);
    delete m_skeleton;
    m_skeleton = nullptr;
}

namespace {

// Adding f between the two fmod calls brings negatives into range: -1 with f 4 gives 3. An f of 0
// or less leaves v alone.
float WrapInto(float v, float f) { return f > 0 ? std::fmod(std::fmod(v, f) + f, f) : v; }

}  // namespace

void CSprite::DrawSkeletonFrame(float subimg, float x, float y, float xscale, float yscale, float angle,
                                uint32_t colour, float alpha)
{
    if (!m_skeleton) return;
    CInstance* inst = CSkeletonSprite::ms_drawInstance;
    CSkeletonInstance* own = inst && g_SkeletonHooks.skeletonOf ? g_SkeletonHooks.skeletonOf(inst) : nullptr;
    if (own) {
        subimg = WrapInto(subimg, own->FrameCount(this, 0));
    } else {
        const skel::SkeletonData* data = m_skeleton->Data();
        const double fps = g_GameTimer.GetFPS();
        const double rate = m_playbackSpeedType == SPRITE_SPEED_PER_FRAME ? fps : m_playbackSpeed;
        // With no instance skeleton, the first animation sets the length. A rate of 10 and a
        // duration of 2 give f 20, so subimg 23 wraps to 3 and is passed on as 180 at 60 fps.
        const float f = data && !data->animations.empty() ? float(rate * data->animations.front()->duration) : 0.0f;
        if (f > 0) subimg = float(WrapInto(subimg, f) * fps);
    }
    m_skeleton->Draw(subimg, x, y, xscale, yscale, angle, colour, alpha);
}

void CSprite::DrawSkeletonFor(CInstance* instance, float imageIndex, float x, float y, float xscale, float yscale,
                              float angle, uint32_t colour, float alpha)
{
    if (!m_skeleton) return;
    CSkeletonInstance* own = g_SkeletonHooks.skeletonOf ? g_SkeletonHooks.skeletonOf(instance) : nullptr;
    if (own) imageIndex = WrapInto(imageIndex, own->FrameCount(this, 0));
    // The previous instance is put back after drawing, so a draw nested in another does not change
    // the outer one's instance.
    CInstance* before = CSkeletonSprite::ms_drawInstance;
    CSkeletonSprite::ms_drawInstance = instance;
    m_skeleton->Draw(imageIndex, x, y, xscale, yscale, angle, colour, alpha);
    CSkeletonSprite::ms_drawInstance = before;
}
