/*
 * Builds a track's local transform and multiplies it into a running matrix, and folds a parent's
 * evaluated values into its child's. The merge is steered by the paramSetMask bits of both sides,
 * one MergeGroup call for each group of values.
 */
#include "runner/sequence/track_matrix.h"

#include <cstdint>

#include "runner/sequence/track_eval.h"

namespace {

void Translation(vxMatrix& m, float x, float y)
{
    m.SetIdentity();
    m.m[12] = x;
    m.m[13] = y;
}

// These are bits of paramSetMask and must agree with the ones EvaluateTrack sets. Multiply has two
// because both blend names are set together there.
constexpr uint32_t kGain = 0x20, kPitch = 0x40, kFalloff = 0x80, kColourAdd = 0x200;
constexpr uint32_t kColourMultiply = 0x400 | 0x100000, kImageSpeed = 0x20000, kImageIndex = 0x40000;

// The parent's value replaces the child's when only the parent set the group; otherwise the two
// combine (a parent that never set it holds its defaults, which combine to nothing).
template <class Combine>
void MergeGroup(uint32_t group, uint32_t parentBits, uint32_t nodeBits, Combine combine, auto take)
{
    if (!((parentBits | nodeBits) & group)) return;
    // For gain, a parent at 0.5 gives 0.5 to a child that never set its own, and 0.4 to a child
    // that set 0.8.
    if (parentBits & group & ~nodeBits) take();
    else combine();
}

}  // namespace

void MultiplyTrackMatrix(vxMatrix& m, float x, float y, float scalex, float scaley, float rotation, float xorigin,
                         float yorigin)
{
    vxMatrix a, b;
    // With origin (2, 0), scale 3, no rotation and position (10, 5), the point (4, 0) goes to (2,
    // 0), then (6, 0), then (16, 5). Moving the origin to zero first is what makes scaling and
    // turning pivot on it.
    Translation(a, -xorigin, -yorigin);
    b.SetIdentity();
    b.m[0] = scalex;
    b.m[5] = scaley;
    a.Multiply(&a, &b);
    vxMatrix::SetZRotation(&b, rotation);
    a.Multiply(&a, &b);
    Translation(b, x, y);
    a.Multiply(&a, &b);
    m.Multiply(&m, &a);
}

void MergeParentValues(TrackEval& n, const TrackEval& p)
{
    // Both masks are copied before the child's is widened, since the groups below must see what
    // the child set itself. The widened mask lets inherited values pass on to the child's own
    // children, provided parents are merged first.
    const uint32_t pb = p.paramSetMask, nb = n.paramSetMask;
    n.paramSetMask = nb | pb;
    MergeGroup(
        kColourMultiply, pb, nb,
        [&] {
            for (int c = 0; c < 4; ++c) n.colourMultiply[c] *= p.colourMultiply[c];
        },
        [&] {
            for (int c = 0; c < 4; ++c) n.colourMultiply[c] = p.colourMultiply[c];
        });
    MergeGroup(
        kColourAdd, pb, nb,
        [&] {
            for (int c = 0; c < 4; ++c) n.colourAdd[c] += p.colourAdd[c];
        },
        [&] {
            for (int c = 0; c < 4; ++c) n.colourAdd[c] = p.colourAdd[c];
        });
    MergeGroup(
        kGain, pb, nb, [&] { n.gain *= p.gain; }, [&] { n.gain = p.gain; });
    MergeGroup(
        kPitch, pb, nb, [&] { n.pitch *= p.pitch; }, [&] { n.pitch = p.pitch; });
    MergeGroup(
        kFalloff, pb, nb, [&] { n.falloff *= p.falloff; }, [&] { n.falloff = p.falloff; });
    MergeGroup(
        kImageSpeed, pb, nb, [&] { n.imageSpeed *= p.imageSpeed; }, [&] { n.imageSpeed = p.imageSpeed; });
    // Image indices add up as offsets: parent 2 and child 3 give 5.
    MergeGroup(
        kImageIndex, pb, nb, [&] { n.imageIndex += p.imageIndex; }, [&] { n.imageIndex = p.imageIndex; });
}
