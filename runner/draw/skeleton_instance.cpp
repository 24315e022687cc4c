/*
 * Plays and poses one skeleton over shared skeleton data, with its own animation state and its own
 * run-time attachments. Callers give SetAnimationTransform a frame and a transform; it turns the
 * change in frame since the last call into animation time, applies the tracks, places the skeleton
 * and root bone, then rebuilds world transforms and bounds. The methods that choose animations,
 * skins and attachments or edit slots and bones work on that same state, and m_reevaluate forces
 * the next pose when its arguments have not changed. Keyed events return through the listener and
 * go on to a hook.
 */
#include "runner/draw/skeleton_instance.h"

#include <algorithm>
#include <cmath>

#include "runner/core/console.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"

namespace {

// Turns null into a valid string, so name lookups and %s output never receive a null pointer.
const char* Or(const char* s) { return s ? s : ""; }

// frame wrapped into [0, m): a negative remainder moved up by m; unchanged for m <= 0.
float Wrap(float frame, float m)
{
    if (m <= 0) return frame;
    // fmod keeps the sign of its first argument: for m 10, frame 23 gives 3, while -1 stays -1 and
    // is then moved up to 9.
    float r = std::fmod(frame, m);
    return r < 0 ? r + m : r;
}

// The whole frames per second image indices count in (nothing below 1).
double ImageRate()
{
    // Truncated, so a measured 59.94 counts as 59 here, while TimeRate keeps the fraction.
    if (Sprite_NewGeneration()) return std::trunc(Skeleton_MeasuredRate());
    return g_SkeletonHooks.roomSpeed ? g_SkeletonHooks.roomSpeed() : 30.0;
}

double TimeRate()
{
    if (Sprite_NewGeneration()) return Skeleton_MeasuredRate();
    return g_SkeletonHooks.roomSpeed ? g_SkeletonHooks.roomSpeed() : 30.0;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

CSkeletonInstance::CSkeletonInstance(const CSkeletonSprite* sprite)
{
    if (sprite && sprite->Data()) SetupSkeletonData(sprite->Data());
}

void CSkeletonInstance::SetupSkeletonData(skel::SkeletonData* data)
{
    m_data = data;
    // Bone 0 is the root that carries the transform, so data without bones gets no skeleton or
    // state.
    if (!data || data->bones.empty()) return;
    m_skeleton = std::make_unique<skel::Skeleton>(data);
    // Kept because SetAnimationTransform writes over the root bone's scale and needs the setup
    // value to multiply by each time.
    m_rootScaleX = m_skeleton->bones[0].scaleX;
    m_rootScaleY = m_skeleton->bones[0].scaleY;
    m_stateData = std::make_unique<skel::AnimationStateData>(data);
    // The state keeps a raw pointer to its mix data, which therefore has to be made first and
    // outlive it.
    m_state = std::make_unique<skel::AnimationState>(m_stateData.get());
    m_state->userData = this;
    // The listener captures this, so an instance cannot be moved member by member; the copy
    // constructor builds a state of its own.
    m_state->listener = [this](skel::AnimationState&, skel::EventType type, skel::TrackEntry* entry,
                               const skel::Event* event) { EventCallback(entry ? entry->track : 0, type, event); };
    if (!data->animations.empty()) SelectAnimation(nullptr);
    if (data->defaultSkin && !data->defaultSkin->name.empty()) SelectSkin(data->defaultSkin->name.c_str());
}

CSkeletonInstance::CSkeletonInstance(const CSkeletonInstance& source)
{
    SetupSkeletonData(source.m_data);
    if (!m_skeleton || !source.m_skeleton) return;
    for (size_t t = 0; t < source.m_state->tracks.size(); ++t)
        if (const skel::TrackEntry* e = source.m_state->tracks[t].get())
            SelectAnimationExt(e->animation->name.c_str(), int(t));
    if (source.m_skeleton->skin) {
        SelectSkin(source.m_skeleton->skin->name.c_str());
    } else {
        SelectSkin("");
    }
    // Attachments made at run time belong to an instance, so the copy needs its own before the
    // slots are set; pointers into the source's would dangle once it is destroyed.
    for (const auto& a : source.m_created)
        if (a->kind == skel::AttachmentKind::Region) m_created.push_back(std::make_unique<skel::Attachment>(*a));
    for (size_t i = 0; i < m_data->slots.size(); ++i) {
        const int s = source.m_skeleton->FindSlot(m_data->slots[i].name);
        if (s >= 0 && source.m_skeleton->slots[size_t(s)].attachment)
            SetAttachment(m_data->slots[i].name.c_str(), source.m_skeleton->slots[size_t(s)].attachment->name.c_str(),
                          false);
    }
    // Copied after the tracks are chosen, so the selections above find no mix and do not blend
    // from the setup's animation.
    m_stateData->mixes = source.m_stateData->mixes;
    m_stateData->defaultMix = source.m_stateData->defaultMix;
    m_drawCollision = source.m_drawCollision;
    m_skeleton->x = -source.m_skeleton->x;
    const skel::Bone& root = source.m_skeleton->bones[0];
    SetAnimationTransform(source.m_lastFrame, source.m_skeleton->x, source.m_skeleton->y, source.m_rootScaleX,
                          source.m_rootScaleY, -root.rotation, nullptr, nullptr);
    m_stepDirection = 0;
    m_reevaluate = false;
}

CSkeletonInstance::~CSkeletonInstance() = default;

float CSkeletonInstance::FrameCount(const CSprite* sprite, int track) const
{
    const skel::TrackEntry* e = m_state ? m_state->GetCurrent(track) : nullptr;
    if (!e) return 0;
    return float(Skeleton_FrameRate(sprite) * e->animation->duration);
}

float CSkeletonInstance::ImageIndex(int track) const
{
    const skel::TrackEntry* e = m_state ? m_state->GetCurrent(track) : nullptr;
    if (!e) return 0;
    const double r = ImageRate();
    // A looping track's time runs on past the end: at rate 30 with a 2-second animation, trackTime
    // 2.5 is frame 75, wrapped to 15.
    return Wrap(float(e->trackTime * r), float(r * e->animation->duration));
}

void CSkeletonInstance::SetImageIndex(int track, float frame)
{
    skel::TrackEntry* e = m_state ? m_state->GetCurrent(track) : nullptr;
    const double r = ImageRate();
    if (!e || r < 1) return;
    e->trackTime = float(Wrap(frame, float(r * e->animation->duration)) / r);
    // The frame passed to the next pose may equal the last one, which alone would skip applying
    // the new track time.
    m_reevaluate = true;
}

float CSkeletonInstance::GetDuration(const char* name) const
{
    const skel::Animation* a = m_data ? m_data->FindAnimation(Or(name)) : nullptr;
    if (!a) {
        dbg_csol->Output("WARNING: Could not find animation \"%s\"\n", Or(name));
        return 0;
    }
    return a->duration;
}

int CSkeletonInstance::GetFrames(const char* name) const
{
    const skel::Animation* a = m_data ? m_data->FindAnimation(Or(name)) : nullptr;
    if (!a) {
        dbg_csol->Output("WARNING: Could not find animation \"%s\"\n", Or(name));
        return 0;
    }
    return int(ImageRate() * a->duration + 0.5);
}

std::vector<float> CSkeletonInstance::GetAnimationEventFrames(const char* animation, const char* event) const
{
    std::vector<float> out;
    const skel::Animation* a = m_data ? m_data->FindAnimation(Or(animation)) : nullptr;
    if (!a) {
        dbg_csol->Output("WARNING: Could not find animation \"%s\"\n", Or(animation));
        return out;
    }
    if (a->timelines.empty()) {
        dbg_csol->Output("WARNING: Animation \"%s\" has no timelines\n", Or(animation));
        return out;
    }
    const skel::Timeline* events = nullptr;
    for (const skel::Timeline& t : a->timelines)
        if (t.kind == skel::TimelineKind::Event) {
            events = &t;
            break;
        }
    if (!events) {
        dbg_csol->Output("WARNING: Could not find any events in animation \"%s\"\n", Or(animation));
        return out;
    }
    const double r = TimeRate();
    // Times become frames without rounding: an event at 0.25 seconds and rate 30 is frame 7.5.
    // Keys of the same event come out in timeline order.
    for (const skel::Event& e : events->events)
        if (e.data && e.data->name == Or(event)) out.push_back(float(e.time * r));
    if (out.empty())
        dbg_csol->Output("WARNING: Could not find event with name \"%s\" in animation \"%s\"\n", Or(event),
                         Or(animation));
    return out;
}

void CSkeletonInstance::SetAnimationTransform(float frame, float x, float y, float xscale, float yscale, float angle,
                                              CInstance* instance, const CSprite* sprite)
{
    if (!m_skeleton) return;
    skel::SetYDown(true);
    skel::Bone& root = m_skeleton->bones[0];
    // The caller's scale multiplies the setup scale of the root, not the scale left by the last
    // call.
    const float sx = xscale * m_rootScaleX, sy = yscale * m_rootScaleY;
    // Mirroring is held in the skeleton's signs and size in the root bone: xscale -2 over a setup
    // scale of 1 gives scaleX -1 and a root scale of 2. Zero takes the positive sign.
    const float signX = sx < 0 ? -1.0f : 1.0f, signY = sy < 0 ? -1.0f : 1.0f;
    // Exact comparisons with what the last call stored. A repeated call without an instance keeps
    // pose and bounds as they are; with one, the hook runs again and can change bones, so world
    // transforms and bounds are rebuilt.
    if (!m_reevaluate && frame == m_lastFrame && x == m_skeleton->x && y == m_skeleton->y &&
        std::fabs(sx) == root.scaleX && std::fabs(sy) == root.scaleY && signX == m_skeleton->scaleX &&
        signY == m_skeleton->scaleY && angle == root.rotation) {
        if (!instance) return;
        if (g_SkeletonHooks.animationUpdate) g_SkeletonHooks.animationUpdate(instance);
        m_skeleton->UpdateWorldTransform();
        m_bounds.Update(*m_skeleton, true);
        return;
    }
    if (instance && !sprite && g_SkeletonHooks.spriteOf) sprite = g_SkeletonHooks.spriteOf(instance);
    const skel::TrackEntry* first = m_state->GetCurrent(0);
    if (first) {
        const float duration = first->animation->duration;
        const float F = float(Skeleton_FrameRate(sprite)) * duration;
        if (F > 0) {
            float a = Wrap(frame, F), b = Wrap(m_lastFrame, F);
            if (a != b || m_reevaluate) {
                // Steps of half a loop or more have no clear direction and record 0: in a loop of
                // 10, 9 and 1 are 8 apart. The lines below still use the previous direction: after
                // a forward step, 9 to 1 becomes 9 to 11, two frames on.
                const int direction = std::fabs(a - b) < F / 2 ? (a > b ? 1 : a < b ? -1 : 0) : 0;
                // A step that crosses the loop's end in the direction the last one ran.
                if (b > a && m_stepDirection > 0) a += F;
                else if (a > b && m_stepDirection < 0) b += F;
                // Without a known direction, a drop from the last frame to the first is still a
                // step forward: with F 10, from 9 to 0 becomes 9 to 10, one frame.
                if (b - a >= F - 1) a += F;
                m_stepDirection = direction;
                // Frames to seconds: 2 of 10 frames in a one-second animation is 0.2. The same
                // delta moves every track, not just track 0; a negative one runs back.
                m_state->Update((a - b) / F * duration);
            }
        }
    }
    // Applied before the transform is written, since Apply starts the bones from their setup pose
    // and would undo the root's scale and rotation.
    m_state->Apply(*m_skeleton);
    m_lastFrame = frame;
    m_skeleton->x = x;
    m_skeleton->y = y;
    m_skeleton->scaleX = signX;
    m_skeleton->scaleY = signY;
    root.scaleX = std::fabs(sx);
    root.scaleY = std::fabs(sy);
    root.rotation = angle;
    m_reevaluate = false;
    // The hook comes after the local pose and before the world transforms, so bones it changes
    // count in the drawing and the bounds.
    if (instance && g_SkeletonHooks.animationUpdate) g_SkeletonHooks.animationUpdate(instance);
    m_skeleton->UpdateWorldTransform();
    m_bounds.Update(*m_skeleton, true);
}

void CSkeletonInstance::SetAnimationTransformTime(float time, float x, float y, float xscale, float yscale, float angle)
{
    const skel::TrackEntry* e = m_state ? m_state->GetCurrent(0) : nullptr;
    const float duration = m_currentAnimation ? m_currentAnimation->duration : 0;
    const float frames = e ? float(TimeRate() * e->animation->duration) : 0;
    const float frame = duration > 0 ? std::floor(time / duration * frames + 0.5f) : 0;
    SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
}

// Starts a looping animation on a track. Only track 0 drives the frame count and
// m_currentAnimation; the result is true when it mixes from an old animation, so false does not
// mean failure.
bool CSkeletonInstance::SetOnTrack(const skel::Animation* animation, int track)
{
    skel::TrackEntry* e = m_state->SetAnimation(track, animation, true);
    if (track != 0) return false;
    // Without a mix the new entry starts at time 0, so frames must be counted from 0 too; during a
    // mix m_lastFrame is kept and time goes on from the frame in hand.
    if (e->mixDuration == 0) m_lastFrame = 0;
    m_currentAnimation = animation;
    return e->mixDuration != 0;
}

bool CSkeletonInstance::SelectAnimation(const char* name) { return SelectAnimationExt(name, 0); }

bool CSkeletonInstance::SelectAnimationExt(const char* name, int track)
{
    if (!m_data || !m_state || track < 0) return false;
    const skel::Animation* a = nullptr;
    // No name means the first animation, but only on track 0; on other tracks it is refused.
    if (name) a = m_data->FindAnimation(name);
    else if (track == 0 && !m_data->animations.empty()) a = m_data->animations.front().get();
    if (!a) return false;
    return SetOnTrack(a, track);
}

std::string CSkeletonInstance::GetAnimation(int track) const
{
    const skel::TrackEntry* e = m_state ? m_state->GetCurrent(track) : nullptr;
    return e ? e->animation->name : std::string();
}

void CSkeletonInstance::ClearAnimation(int track)
{
    if (m_state && track >= 0 && size_t(track) < m_state->tracks.size()) m_state->ClearTrack(track);
}

void CSkeletonInstance::SetAnimationMix(const char* from, const char* to, float duration)
{
    if (m_stateData) m_stateData->SetMixByName(Or(from), Or(to), duration);
}

void CSkeletonInstance::SelectSkin(const char* name)
{
    if (!m_skeleton) return;
    if (!name) {
        if (!m_data->defaultSkin) return;
        name = m_data->defaultSkin->name.c_str();
    }
    // Choosing the skin already worn keeps the slots as they are; a different one resets them,
    // dropping colours and attachments set before.
    if (m_skeleton->skin && m_skeleton->skin->name == name) return;
    m_skeleton->SetSkinByName(name);
    m_skeleton->SetSlotsToSetupPose();
}

std::string CSkeletonInstance::GetSkin() const
{
    return m_skeleton && m_skeleton->skin ? m_skeleton->skin->name : std::string();
}

void CSkeletonInstance::SetSlotColour(const char* slot, uint32_t colour)
{
    const int i = m_skeleton ? m_skeleton->FindSlot(Or(slot)) : -1;
    if (i < 0) return;
    skel::Color& c = m_skeleton->slots[size_t(i)].color;
    c.r = float(colour & 0xFF) / 255.0f;
    c.g = float((colour >> 8) & 0xFF) / 255.0f;
    c.b = float((colour >> 16) & 0xFF) / 255.0f;
}

void CSkeletonInstance::SetSlotAlpha(const char* slot, float alpha)
{
    const int i = m_skeleton ? m_skeleton->FindSlot(Or(slot)) : -1;
    if (i >= 0) m_skeleton->slots[size_t(i)].color.a = alpha;
}

uint32_t CSkeletonInstance::GetSlotColour(const char* slot) const
{
    const int i = m_skeleton ? m_skeleton->FindSlot(Or(slot)) : -1;
    if (i < 0) return 0xFFFFFFFFu;
    const skel::Color& c = m_skeleton->slots[size_t(i)].color;
    // Clamped so that a channel above 1 cannot spill into the next byte: 1.5 gives 255, not 382.
    // The cast truncates, so 0.5 reads back as 127.
    const uint32_t r = uint32_t(Clamp01(c.r) * 255), g = uint32_t(Clamp01(c.g) * 255), b = uint32_t(Clamp01(c.b) * 255);
    return 0xFF000000u | b << 16 | g << 8 | r;
}

float CSkeletonInstance::GetSlotAlpha(const char* slot) const
{
    const int i = m_skeleton ? m_skeleton->FindSlot(Or(slot)) : -1;
    return i < 0 ? 1.0f : m_skeleton->slots[size_t(i)].color.a;
}

void CSkeletonInstance::GetSlotData(std::vector<SSkeletonSlotInfo>* out) const
{
    if (!m_skeleton || !out) return;
    for (const skel::Slot& s : m_skeleton->slots) {
        if (!s.data) continue;
        // Appends to the list without clearing it, so the caller decides whether to start empty.
        out->push_back({s.data->name, m_data->bones[size_t(s.data->bone)].name,
                        s.attachment ? s.attachment->name : std::string("(none)")});
    }
}

void CSkeletonInstance::SetAttachment(const char* slot, const char* name, bool createdOnly)
{
    if (!m_skeleton) {
        dbg_csol->Output("Skeleton instance invalid - attempting to set attachment \"%s\" on slot \"%s\"\n", Or(name),
                         Or(slot));
        return;
    }
    if (!m_skeleton->skin) {
        dbg_csol->Output("Skeleton instance has no skin set so cannot set attachment \"%s\" on slot \"%s\"\n", Or(name),
                         Or(slot));
        return;
    }
    const int i = m_skeleton->FindSlot(Or(slot));
    if (i < 0) return;
    skel::Slot& s = m_skeleton->slots[size_t(i)];
    if (!name) {
        s.attachment = nullptr;
        return;
    }
    // Search order: the current skin, the other skins in data order, then attachments made at run
    // time. A name found nowhere leaves the slot as it was, and createdOnly skips the skins.
    if (!createdOnly) {
        if (const skel::Attachment* a = m_skeleton->skin->Get(i, name)) {
            s.attachment = a;
            return;
        }
        for (const auto& skin : m_data->skins)
            if (skin.get() != m_skeleton->skin)
                if (const skel::Attachment* a = skin->Get(i, name)) {
                    s.attachment = a;
                    return;
                }
    }
    // Run-time attachments are not tied to a slot, and the first with the name wins over later
    // ones of the same name.
    for (const auto& a : m_created)
        if (a->name == name) {
            s.attachment = a.get();
            return;
        }
}

std::string CSkeletonInstance::GetAttachment(const char* slot) const
{
    const int i = m_skeleton ? m_skeleton->FindSlot(Or(slot)) : -1;
    if (i < 0 || !m_skeleton->slots[size_t(i)].attachment) return std::string();
    return m_skeleton->slots[size_t(i)].attachment->name;
}

// The pointer belongs to the skin's or instance's attachment and holds only while that attachment
// exists. Skins are searched in data order, with no preference for the current one.
const char* CSkeletonInstance::FindAttachment(const char* slot, const char* name) const
{
    if (!m_data || !name) return nullptr;
    const int i = m_data->FindSlot(Or(slot));
    for (const auto& skin : m_data->skins)
        if (const skel::Attachment* a = skin->Get(i, name)) return a->name.c_str();
    for (const auto& a : m_created)
        if (a->name == name) return a->name.c_str();
    return nullptr;
}

// Leaves position, scale and rotation at their defaults and does not call UpdateOffset; the caller
// does that after setting them.
std::unique_ptr<skel::Attachment> CSkeletonInstance::MakeRegion(const char* name, int texture, float width,
                                                                float height, float uMin, float vMin, float uMax,
                                                                float vMax) const
{
    auto a = std::make_unique<skel::Attachment>();
    a->kind = skel::AttachmentKind::Region;
    a->name = Or(name);
    a->path = a->name;
    a->texture = texture;
    a->width = width;
    a->height = height;
    a->UpdateUVs(uMin, vMin, uMax, vMax);
    return a;
}

void CSkeletonInstance::CreateAttachment(const char* name, const char* pageName, int texture, float width, float height,
                                         float uMin, float vMin, float uMax, float vMax, float x, float y, float xscale,
                                         float yscale, float rotation, const skel::Color& colour)
{
    std::unique_ptr<skel::Attachment> a = MakeRegion(name, texture, width, height, uMin, vMin, uMax, vMax);
    a->path = Or(pageName);
    a->x = x;
    a->y = y;
    a->scaleX = xscale;
    a->scaleY = yscale;
    a->rotation = rotation;
    a->color = colour;
    a->UpdateOffset();
    // Slots hold raw pointers to these attachments. Each one is allocated on its own, so growing
    // the vector does not move them. It shows only once SetAttachment picks it by name.
    m_created.push_back(std::move(a));
}

void CSkeletonInstance::CreateAttachment(const char* name, const char* pageName, int texture, float width, float height,
                                         float uMin, float vMin, float uMax, float vMax, float x, float y, float xscale,
                                         float yscale, float rotation, uint32_t colour, float alpha)
{
    const skel::Color c{float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                        float((colour >> 16) & 0xFF) / 255.0f, alpha};
    CreateAttachment(name, pageName, texture, width, height, uMin, vMin, uMax, vMax, x, y, xscale, yscale, rotation, c);
}

void CSkeletonInstance::CreateAttachment(const char* name, const CSprite* sprite, int frame, float originX,
                                         float originY, float xscale, float yscale, float rotation, uint32_t colour,
                                         float alpha)
{
    if (!sprite) return;
    const char* spriteName = Or(sprite->m_name);
    if (sprite->m_frames.empty()) {
        rel_csol->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", spriteName);
        return;
    }
    const int count = int(sprite->m_frames.size());
    // Wraps frames in both directions: with 4 frames, -1 becomes 3 and 5 becomes 1.
    const VXTPageEntry* e = sprite->m_frames[size_t(((frame % count) + count) % count)];
    const TextureSlot* slot = e ? GR_Texture_Get(e->tp) : nullptr;
    if (!e || !slot) {
        rel_csol->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", spriteName);
        return;
    }
    if (e->w != e->originalWidth || e->h != e->originalHeight)
        dbg_csol->Output("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n", spriteName);
    // Page pixels times the per-pixel factor give texture coordinates: with uPerPixel 1/256, x 64
    // gives 0.25. The frame's crop offset is taken off the origin.
    CreateAttachment(name, spriteName, e->tp, float(e->w), float(e->h), float(e->x) * slot->uPerPixel,
                     float(e->y) * slot->vPerPixel, float(e->x + e->w) * slot->uPerPixel,
                     float(e->y + e->h) * slot->vPerPixel, originX - float(e->xOffset), originY - float(e->yOffset),
                     xscale, yscale, rotation, colour, alpha);
}

namespace {

const double* Find(const SkeletonBoneValues& in, const char* key)
{
    for (const SSkeletonMapValue& v : in)
        if (!v.isText && v.key == key) return &v.real;
    return nullptr;
}

void Put(SkeletonBoneValues* out, const char* key, double v) { out->push_back({key, v, std::string(), false}); }
void PutText(SkeletonBoneValues* out, const char* key, const std::string& t) { out->push_back({key, 0, t, true}); }

void PutPose(SkeletonBoneValues* out, float x, float y, float angle, float xscale, float yscale)
{
    Put(out, "x", x);
    Put(out, "y", y);
    Put(out, "angle", angle);
    Put(out, "xscale", xscale);
    Put(out, "yscale", yscale);
}

}  // namespace

bool CSkeletonInstance::GetBoneData(const char* bone, SkeletonBoneValues* out) const
{
    const int i = m_data ? m_data->FindBone(Or(bone)) : -1;
    if (i < 0 || !out) return false;
    const skel::BoneData& d = m_data->bones[size_t(i)];
    out->clear();
    Put(out, "length", d.length);
    PutPose(out, d.x, d.y, d.rotation, d.scaleX, d.scaleY);
    PutText(out, "parent", d.parent >= 0 ? m_data->bones[size_t(d.parent)].name : std::string());
    return true;
}

bool CSkeletonInstance::SetBoneData(const char* bone, const SkeletonBoneValues& in)
{
    const int i = m_data ? m_data->FindBone(Or(bone)) : -1;
    if (i < 0) return false;
    // Writes to the setup data, which instances over the same data share. The change shows when
    // bones are next set to their setup pose, as Apply does.
    skel::BoneData& d = m_data->bones[size_t(i)];
    if (const double* v = Find(in, "length")) d.length = float(*v);
    if (const double* v = Find(in, "x")) d.x = float(*v);
    if (const double* v = Find(in, "y")) d.y = float(*v);
    if (const double* v = Find(in, "angle")) d.rotation = float(*v);
    if (const double* v = Find(in, "xscale")) d.scaleX = float(*v);
    if (const double* v = Find(in, "yscale")) d.scaleY = float(*v);
    return true;
}

bool CSkeletonInstance::GetBoneState(const char* bone, SkeletonBoneValues* out) const
{
    const int i = m_skeleton ? m_skeleton->FindBone(Or(bone)) : -1;
    if (i < 0 || !out) return false;
    const skel::Bone& b = m_skeleton->bones[size_t(i)];
    out->clear();
    PutPose(out, b.x, b.y, b.rotation, b.scaleX, b.scaleY);
    Put(out, "worldX", b.worldX);
    Put(out, "worldY", b.worldY);
    Put(out, "worldAngleX", b.WorldRotationX());
    Put(out, "worldAngleY", b.WorldRotationY());
    Put(out, "worldScaleX", b.WorldScaleX());
    Put(out, "worldScaleY", b.WorldScaleY());
    Put(out, "appliedAngle", b.appliedRotation);
    if (b.parent >= 0) PutText(out, "parent", m_data->bones[size_t(b.parent)].name);
    return true;
}

bool CSkeletonInstance::SetBoneState(const char* bone, const SkeletonBoneValues& in)
{
    const int i = m_skeleton ? m_skeleton->FindBone(Or(bone)) : -1;
    if (i < 0) return false;
    skel::Bone& b = m_skeleton->bones[size_t(i)];
    // Changes the local pose only; world transforms follow at the next update, and applying the
    // animation replaces these values.
    if (const double* v = Find(in, "angle")) b.rotation = float(*v);
    if (const double* v = Find(in, "xscale")) b.scaleX = float(*v);
    if (const double* v = Find(in, "yscale")) b.scaleY = float(*v);
    float tx = b.worldX, ty = b.worldY;
    if (const double* v = Find(in, "worldX")) tx = float(*v);
    if (const double* v = Find(in, "worldY")) ty = float(*v);
    // A world position within 0.01 of the present one counts as not given, so a map read by
    // GetBoneState with only x changed still moves the bone by x. Otherwise the world position
    // wins and x and y are ignored.
    if (std::fabs(tx - b.worldX) < 0.01f && std::fabs(ty - b.worldY) < 0.01f) {
        if (const double* v = Find(in, "x")) b.x = float(*v);
        if (const double* v = Find(in, "y")) b.y = float(*v);
    } else {
        const skel::Bone& frame = b.parent >= 0 ? m_skeleton->bones[size_t(b.parent)] : b;
        frame.WorldToLocal(tx, ty, &b.x, &b.y);
    }
    return true;
}

void CSkeletonInstance::EventCallback(int track, skel::EventType type, const skel::Event* event)
{
    if (type != skel::EventType::Event || !event || !event->data) return;
    // The instance comes from the draw in progress, so events raised with none set are dropped.
    CInstance* inst = CSkeletonSprite::ms_drawInstance;
    if (!inst || !g_SkeletonHooks.animationEvent) return;
    // The key's own string wins over the default in the event's data. The pointers passed belong
    // to the event, so a hook that wants them later must copy the text.
    const char* text = event->hasString         ? event->stringValue.c_str()
                       : event->data->hasString ? event->data->stringValue.c_str()
                                                : "";
    g_SkeletonHooks.animationEvent(
        inst, SSkeletonEventInfo{event->data->name.c_str(), track, event->intValue, event->floatValue, text});
}
