// Drawing posed skeletons into the vertex batch, slot by slot in draw order, and the tests of a
// point against the slots' attachments.
#include <cmath>
#include <vector>

#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"

namespace {

// The shader s_tintUniform was looked up in; DrawSkeleton looks it up again when another shader is
// active.
Shader* s_tintShader = nullptr;
int s_tintUniform = -1;
// The values last sent to that uniform: the dark tint's red, green and blue, then the alpha.
// DrawSkeleton compares against them to send only changes.
float s_tintColour[4] = {0, 0, 0, 0};
// World vertices of the slot being drawn; grows by powers of two, never shrinks.
std::vector<float> s_transVerts;

// The smallest power of two that holds the request, so 20 floats give 32. Growing zeroes the
// buffer and may move it, so an earlier pointer must not be used after the next call.
float* TransVerts(size_t floats)
{
    if (floats > s_transVerts.size()) {
        size_t n = 1;
        while (n < floats) n <<= 1;
        s_transVerts.assign(n, 0.0f);
    }
    return s_transVerts.data();
}

const char* Named(const char* s) { return s && *s ? s : nullptr; }

// An animation name that differs from track 0's is set there, looping; none means the first
// animation, set whatever plays. True when the current animation changed.
bool PickAnimation(CSkeletonInstance& inst, const char* animation)
{
    const skel::SkeletonData* data = inst.Data();
    if (!data || !inst.State()) return false;
    // Kept to compare at the end: choosing the animation that was already current returns false,
    // even when its track entry has been replaced.
    const skel::Animation* before = inst.CurrentAnimation();
    if (animation) {
        if (inst.GetAnimation(0) != animation && data->FindAnimation(animation)) inst.SelectAnimation(animation);
    } else if (!data->animations.empty()) {
        inst.SelectAnimation(nullptr);
    }
    return inst.CurrentAnimation() != before;
}

// A skin name that differs from the current skin's is applied and the slots reset, even when no
// skin has it; none means the default skin's name.
void PickSkin(CSkeletonInstance& inst, const char* skin)
{
    skel::Skeleton* s = inst.Skeleton();
    if (!s) return;
    if (!skin) {
        if (!s->data->defaultSkin) return;
        skin = s->data->defaultSkin->name.c_str();
    }
    // The early return keeps attachments and colours set on the slots; going on would reset them.
    if (s->skin && s->skin->name == skin) return;
    s->SetSkinByName(skin);
    s->SetSlotsToSetupPose();
}

// Twice the signed area of the triangle a, b, p, whose sign tells the side of the line. For a (0,
// 0), b (10, 0) and p (5, 5) it is 50, positive below the line in y-down space; on the line it is
// 0.
float EdgeCross(float ax, float ay, float bx, float by, float px, float py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

void Line(float x1, float y1, float x2, float y2)
{
    // A user shader gets the line as textured vertices on the white texture, in the same layout as
    // the skeleton's triangles.
    if (!g_ActiveUserShader) {
        GR_Draw_Line(x1, y1, x2, y2);
        return;
    }
    auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrimType(2), g_SolidWhiteTexturePtr, kLayoutTexture, 2));
    if (!v) return;
    v[0] = {x1, y1, GR_Depth, Draw_Color, 0, 0};
    v[1] = {x2, y2, GR_Depth, Draw_Color, 0, 0};
}

}  // namespace

void CSkeletonSprite::Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                           float alpha)
{
    CInstance* inst = ms_drawInstance;
    // The hook may be unset and the instance may have no skeleton; both fall back to the overload
    // below, which poses a temporary instance.
    CSkeletonInstance* skeleton = inst && g_SkeletonHooks.skeletonOf ? g_SkeletonHooks.skeletonOf(inst) : nullptr;
    if (!skeleton) {
        Draw(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
        return;
    }
    skel::SetYDown(true);
    if (!skeleton->Skeleton()) return;
    // Passing inst runs the animation update hook before the world transforms are built, so bones
    // it changes are drawn changed.
    skeleton->SetAnimationTransform(frame, x, y, xscale, yscale, angle, inst, nullptr);
    DrawSkeleton(skeleton->Skeleton(), colour, alpha);
    if (skeleton->m_drawCollision) DrawCollisionBounds(skeleton->Bounds());
}

void CSkeletonSprite::Draw(const char* animation, const char* skin, float frame, float x, float y, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha, CSkeletonInstance* instance)
{
    if (!HasData()) return;
    skel::SetYDown(true);
    std::unique_ptr<CSkeletonInstance> temporary;
    if (!instance || !instance->Skeleton()) {
        temporary = std::make_unique<CSkeletonInstance>(this);
        instance = temporary.get();
    }
    if (!instance->Skeleton()) return;
    // A new animation restarts m_lastFrame at 0 when nothing mixes, so frame 0 with an unchanged
    // transform would look already posed; the flag forces the pose.
    if (PickAnimation(*instance, Named(animation))) instance->m_reevaluate = true;
    PickSkin(*instance, Named(skin));
    instance->SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    DrawSkeleton(instance->Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                               float yscale, float angle, uint32_t colour, float alpha)
{
    if (!HasData()) return;
    skel::SetYDown(true);
    CSkeletonInstance inst(this);
    if (!inst.Skeleton()) return;
    PickAnimation(inst, Named(animation));
    PickSkin(inst, Named(skin));
    const double r = Sprite_NewGeneration()      ? Skeleton_MeasuredRate()
                     : g_SkeletonHooks.roomSpeed ? g_SkeletonHooks.roomSpeed()
                                                 : 30.0;
    const skel::TrackEntry* e = inst.State()->GetCurrent(0);
    const float duration = e ? e->animation->duration : 0;
    const float frames = float(r * duration);
    // Turns seconds into the nearest frame: at rate 30 a two-second animation has 60 frames, so
    // time 0.51 is 15.3 and draws frame 15. A zero duration draws frame 0 and avoids the division.
    const float frame = duration > 0 ? std::floor(time / duration * frames + 0.5f) : 0;
    inst.SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    DrawSkeleton(inst.Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawFrame(const CSkeletonInstance* source, const char* animation, const char* skin, float frame,
                                float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    if (!HasData() || !source || !source->Skeleton()) return;
    skel::SetYDown(true);
    // Works on a copy so the source keeps its own time, skin and pose.
    CSkeletonInstance copy(*source);
    if (!copy.Skeleton()) return;
    PickAnimation(copy, Named(animation));
    PickSkin(copy, Named(skin));
    copy.SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    const skel::Skeleton& from = *source->Skeleton();
    // Runs after the pose, because applying the animation can set attachments again. Slots empty
    // in the source are emptied; the others take only attachments made by CreateAttachment, found
    // by name in the copy, and otherwise keep what the pose gave them.
    for (size_t i = 0; i < from.slots.size() && i < copy.Skeleton()->slots.size(); ++i) {
        const skel::Slot& s = from.slots[i];
        if (!s.attachment) copy.Skeleton()->slots[i].attachment = nullptr;
        else copy.SetAttachment(s.data->name.c_str(), s.attachment->name.c_str(), true);
    }
    DrawSkeleton(copy.Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                                    float angle, uint32_t, CSprite* sprite)
{
    if (!HasData()) return;
    skel::SetYDown(true);
    CSkeletonInstance inst(this);
    if (!inst.Skeleton()) return;
    PickAnimation(inst, Named(animation));
    inst.SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, sprite);
    DrawCollisionBounds(inst.Bounds());
}

void CSkeletonSprite::DrawCollisionBounds(const skel::SkeletonBounds& b)
{
    Line(b.minX, b.minY, b.minX, b.maxY);
    Line(b.minX, b.maxY, b.maxX, b.maxY);
    Line(b.maxX, b.maxY, b.maxX, b.minY);
    Line(b.maxX, b.minY, b.minX, b.minY);
    for (const std::vector<float>& p : b.polygons) {
        if (p.size() <= 1) continue;
        const size_t n = p.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            const size_t j = (k + 1) % n;
            Line(p[k * 2], p[k * 2 + 1], p[j * 2], p[j * 2 + 1]);
        }
    }
}

// Goes through the slots once in draw order: set the blend state, send the dark tint if it
// changed, compute world vertices, clip them, then write one vertex an index into the batch. The
// skeleton must already be posed, since its world transforms are used as they are.
void CSkeletonSprite::DrawSkeleton(skel::Skeleton* skeleton, uint32_t colour, float alpha)
{
    if (!skeleton) return;
    uint32_t saved[4] = {};
    static const eRenderState kBlendStates[4] = {eRS_SrcBlend, eRS_DestBlend, eRS_SrcBlendAlpha, eRS_DestBlendAlpha};
    // Saved only when the loop will change the blend states; the same flag guards the restore at
    // the end.
    if (g_SpinePerSlotBlendmodes)
        for (int i = 0; i < 4; ++i) saved[i] = g_States.GetRenderState(kBlendStates[i]);
    bool forceUpload = false;
    // A shader not seen last time has its own handle and has not been sent the cached colour, so
    // the first upload is forced even if the values match.
    if (g_ActiveUserShader != s_tintShader) {
        s_tintShader = g_ActiveUserShader;
        forceUpload = true;
        s_tintUniform =
            g_ActiveUserShader ? Shader_Get_Uniform_Handle(g_ActiveUserShader, "kv_SpineTintBlackColour") : -1;
    }
    // Colours are packed with red in the low byte: 0x0000FF gives dr 1, dg 0 and db 0.
    const float dr = float(colour & 0xFF) / 255.0f, dg = float((colour >> 8) & 0xFF) / 255.0f,
                db = float((colour >> 16) & 0xFF) / 255.0f;
    // Corners run bottom-left, top-left, top-right, bottom-right, so the quad is split along the
    // diagonal from 0 to 2.
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    for (int index : skeleton->drawOrder) {
        const skel::Slot& slot = skeleton->slots[size_t(index)];
        const skel::Attachment* a = slot.attachment;
        // An empty slot may still be the one where clipping ends, so the clipper must hear of it
        // before it is skipped.
        if (!a) {
            if (m_clipper) m_clipper->ClipEnd(index);
            continue;
        }
        if (g_SpinePerSlotBlendmodes) {
            int src, dst;
            ConvertSpineBlend(int(slot.data->blend), m_premultiplied, &src, &dst);
            g_States.SetRenderState(eRS_SrcBlend, uint32_t(src));
            g_States.SetRenderState(eRS_SrcBlendAlpha, uint32_t(src));
            g_States.SetRenderState(eRS_DestBlend, uint32_t(dst));
            g_States.SetRenderState(eRS_DestBlendAlpha, uint32_t(dst));
        }
        const bool drawn = a->kind == skel::AttachmentKind::Region || a->kind == skel::AttachmentKind::Mesh;
        const skel::Color ac = drawn ? a->color : skel::Color{};
        const skel::Color tint{skeleton->color.r * slot.color.r, skeleton->color.g * slot.color.g,
                               skeleton->color.b * slot.color.b, skeleton->color.a * slot.color.a};
        if (g_ActiveUserShader && s_tintUniform != -1) {
            // A slot without a dark colour sends black, which clears the tint of a slot before it.
            const float dark[3] = {slot.hasDark ? slot.dark.r * dr : 0, slot.hasDark ? slot.dark.g * dg : 0,
                                   slot.hasDark ? slot.dark.b * db : 0};
            if (forceUpload || dark[0] != s_tintColour[0] || dark[1] != s_tintColour[1] || dark[2] != s_tintColour[2] ||
                alpha != s_tintColour[3]) {
                // Vertices already batched must go out with the old uniform value, so the batch is
                // flushed before the upload.
                Graphics::Flush();
                s_tintColour[0] = dark[0], s_tintColour[1] = dark[1], s_tintColour[2] = dark[2];
                s_tintColour[3] = alpha;
                Shader_Set_Uniform_FA(s_tintUniform, 4, s_tintColour);
                forceUpload = false;
            }
        }
        const float* verts = nullptr;
        const float* uvs = nullptr;
        const uint16_t* indices = nullptr;
        int indexCount = 0;
        // A clipping slot only starts the clip and draws nothing itself; the clipper is made on
        // first use and kept by the sprite.
        if (a->kind == skel::AttachmentKind::Clipping) {
            if (!m_clipper) m_clipper = std::make_unique<skel::SkeletonClipping>();
            m_clipper->ClipStart(*skeleton, slot, *a);
            continue;
        } else if (a->kind == skel::AttachmentKind::Region) {
            float* w = TransVerts(8);
            skel::ComputeWorldVertices(*skeleton, slot, *a, w);
            verts = w, uvs = a->uvs, indices = kQuad, indexCount = 6;
        } else if (a->kind == skel::AttachmentKind::Mesh) {
            float* w = TransVerts(size_t(a->worldVerticesLength));
            skel::ComputeWorldVertices(*skeleton, slot, *a, w);
            verts = w, uvs = a->meshUVs.data(), indices = a->triangles.data(), indexCount = int(a->triangles.size());
        }
        // From here the indices refer to the clipper's own arrays; a slot cut away entirely leaves
        // no indices and draws nothing.
        if (verts && m_clipper && m_clipper->IsClipping()) {
            m_clipper->ClipTriangles(verts, indices, indexCount, uvs);
            verts = m_clipper->clippedVertices.data();
            uvs = m_clipper->clippedUVs.data();
            indices = m_clipper->clippedTriangles.data();
            indexCount = int(m_clipper->clippedTriangles.size());
        }
        Texture* texture = a->texture >= 0 ? GR_Texture_Get_Surface(a->texture) : nullptr;
        if (verts && texture && indexCount > 0) {
            // The batch takes no indices, so each index becomes a full vertex and an unclipped
            // region uses 6.
            auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrimType(4), texture, kLayoutTexture, indexCount));
            if (v) {
                const uint32_t r = uint32_t(int(ac.r * tint.r * dr * 255)) & 0xFF;
                const uint32_t g = uint32_t(int(ac.g * tint.g * dg * 255)) & 0xFF;
                const uint32_t b = uint32_t(int(ac.b * tint.b * db * 255)) & 0xFF;
                const uint32_t al = uint32_t(int(ac.a * tint.a * alpha * 255)) & 0xFF;
                const uint32_t packed = r | g << 8 | b << 16 | al << 24;
                for (int i = 0; i < indexCount; ++i) {
                    const int k = indices[i];
                    v[i] = {verts[k * 2], verts[k * 2 + 1], GR_Depth, packed, uvs[k * 2], uvs[k * 2 + 1]};
                }
            }
        }
        // Called after the slot is drawn, so the end slot is itself still clipped.
        if (m_clipper) m_clipper->ClipEnd(index);
    }
    // Ends a clip whose end slot never came up, so it does not reach the next skeleton drawn by
    // this sprite.
    if (m_clipper) m_clipper->ClipEnd2();
    if (g_SpinePerSlotBlendmodes)
        for (int i = 0; i < 4; ++i) g_States.SetRenderState(kBlendStates[i], saved[i]);
}

bool CSkeletonSprite::PointInRegion(const skel::Skeleton& s, const skel::Slot& slot, float x, float y)
{
    float c[8];
    skel::ComputeWorldVertices(s, slot, *slot.attachment, c);
    // Corners in the runtime's order; in y-down world space the inside is on the positive side.
    const int edges[4][2] = {{0, 1}, {2, 3}, {1, 2}, {3, 0}};
    // Every edge must have the point strictly on its positive side, so a point exactly on an edge
    // is outside. With corners (0, 10), (0, 0), (10, 0), (10, 10), point (5, 5) gives 50 on each
    // edge.
    for (const auto& e : edges)
        if (!(EdgeCross(c[e[0] * 2], c[e[0] * 2 + 1], c[e[1] * 2], c[e[1] * 2 + 1], x, y) > 0)) return false;
    return true;
}

bool CSkeletonSprite::PointInMesh(const skel::Skeleton& s, const skel::Slot& slot, float x, float y)
{
    const skel::Attachment& a = *slot.attachment;
    std::vector<float> w(size_t(a.worldVerticesLength));
    skel::ComputeWorldVertices(s, slot, a, w.data());
    for (size_t t = 0; t + 2 < a.triangles.size(); t += 3) {
        const float* p[3] = {&w[a.triangles[t] * 2u], &w[a.triangles[t + 1] * 2u], &w[a.triangles[t + 2] * 2u]};
        if (EdgeCross(p[0][0], p[0][1], p[1][0], p[1][1], x, y) > 0 &&
            EdgeCross(p[1][0], p[1][1], p[2][0], p[2][1], x, y) > 0 &&
            EdgeCross(p[2][0], p[2][1], p[0][0], p[0][1], x, y) > 0)
            return true;
    }
    return false;
}

bool CSkeletonSprite::PointInBoundingBox(const skel::Skeleton& s, const skel::Slot& slot, float x, float y)
{
    const skel::Attachment& a = *slot.attachment;
    std::vector<float> w(size_t(a.worldVerticesLength));
    skel::ComputeWorldVertices(s, slot, a, w.data());
    const size_t n = w.size() / 2;
    if (n < 3) return false;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        // Inside is the negative side of every edge here, the opposite of the region and mesh
        // tests, so the result depends on the order the box's points are stored in.
        if (!(EdgeCross(w[k * 2], w[k * 2 + 1], w[j * 2], w[j * 2 + 1], x, y) < 0)) return false;
    }
    return true;
}

void CSkeletonSprite::GetSlotsAtWorldPos(CSkeletonInstance* instance, const char* animation, const char* skin,
                                         float frame, float x, float y, float xscale, float yscale, float angle,
                                         float px, float py, std::vector<std::string>* names)
{
    if (!names) return;
    // Cleared before the other checks, so every later early return leaves an empty list.
    names->clear();
    if (!HasData()) return;
    skel::SetYDown(true);
    std::unique_ptr<CSkeletonInstance> temporary;
    if (instance && instance->Skeleton()) {
        // A caller's instance changes only for names given; unlike PickAnimation, no name leaves
        // its animation alone.
        if (Named(animation) && instance->Data()->FindAnimation(animation)) instance->SelectAnimation(animation);
        if (Named(skin)) PickSkin(*instance, skin);
    } else {
        temporary = std::make_unique<CSkeletonInstance>(this);
        instance = temporary.get();
        if (!instance->Skeleton()) return;
        PickAnimation(*instance, Named(animation));
        PickSkin(*instance, Named(skin));
    }
    instance->SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    const skel::Skeleton& s = *instance->Skeleton();
    for (const skel::Slot& slot : s.slots) {
        if (!slot.attachment) continue;
        bool hit = false;
        switch (slot.attachment->kind) {
        case skel::AttachmentKind::Region:
            hit = PointInRegion(s, slot, px, py);
            break;
        case skel::AttachmentKind::Mesh:
            hit = PointInMesh(s, slot, px, py);
            break;
        case skel::AttachmentKind::BoundingBox:
            hit = PointInBoundingBox(s, slot, px, py);
            break;
        // Other kinds, clipping among them, are never hit.
        default:
            break;
        }
        // Inserting at the front reverses the slots: if a and then b are hit, the list is b, a.
        if (hit) names->insert(names->begin(), slot.data->name);
    }
}
