/*
 * Serialises sequences and animation curves depth first: a count goes ahead of the items it
 * covers, and sub-tracks are written by recursion inside their parent. Only the chunk-level slot
 * tables locate records; within a record a reader must parse in order, so an added or missing word
 * shifts what follows. A track's model name is turned into a type number, which decides whether
 * keyframes are written and which fields a key has.
 */
#include "tools/gamedata/sequence_writer.h"

#include <stdexcept>

namespace gamedata {

namespace {

// Indexed by track type, so inserting a name would renumber the ones after it; the null entries, 0
// and 12, are numbers without a model.
const char* const kModels[] = {
    nullptr,       "GraphicTrack",      "AudioTrack",    "RealTrack",     "ColourTrack",      "BoolTrack",
    "StringTrack", "SequenceTrack",     "ClipMaskTrack", "ClipMask_Mask", "ClipMask_Subject", "GroupTrack",
    nullptr,       "SpriteFramesTrack", "InstanceTrack",
};

// An empty text is written as no string (offset 0).
void OptString(ChunkBody& b, const std::string& text)
{
    if (text.empty()) b.U32(0);
    else b.StringRef(text);
}

// Shared by message, moment and track keyframes. It ends with the channel count, so the caller
// must write exactly that many channels next.
void Header(ChunkBody& b, const KeyframeRecord& k)
{
    b.F32(k.frame);
    b.F32(k.length);
    b.U32(k.stretch ? 1 : 0);
    b.U32(k.disabled ? 1 : 0);
    b.I32(int32_t(k.channels.size()));
}

void CurveChannels(ChunkBody& b, const CurveRecord& c)
{
    b.I32(int32_t(c.channels.size()));
    for (const CurveChannelRecord& ch : c.channels) {
        b.StringRef(ch.name);
        b.I32(ch.type);
        b.I32(ch.iterations);
        b.I32(int32_t(ch.points.size()));
        for (const CurvePointRecord& p : ch.points) {
            b.F32(p.x);
            b.F32(p.value);
            b.F32(p.inX);
            b.F32(p.inY);
            b.F32(p.outX);
            b.F32(p.outY);
        }
    }
}

// The form for curves owned by a track or embedded in a key; their name is not written.
void CurveBody(ChunkBody& b, const CurveRecord& c)
{
    b.U32(0);
    CurveChannels(b, c);
}

// The cases must match the types HasKeyframes accepts: for a type without a case only the channel
// word would go out.
void Key(ChunkBody& b, int32_t type, const KeyRecord& k)
{
    b.I32(k.channel);
    switch (type) {
    case 1:
    case 7:
    case 13:
    case 14:
        b.I32(k.index);
        break;
    case 5:
        b.U32(k.flag ? 1 : 0);
        break;
    case 6:
        OptString(b, k.text);
        break;
    case 2:
        b.I32(k.index);
        b.I32(k.emitter);
        b.I32(k.mode);
        break;
    case 3:
    case 4:
        if (type == 3) b.F32(k.value);
        else b.U32(k.colour);
        // Flag and index are written either way; the curve body follows only when the flag is 1.
        b.U32(k.hasCurve ? 1 : 0);
        b.I32(k.curveIndex);
        if (k.hasCurve) CurveBody(b, k.curve);
        break;
    default:
        break;
    }
}

bool HasKeyframes(int32_t type) { return (type >= 1 && type <= 7) || type == 13 || type == 14; }

void Track(ChunkBody& b, const TrackRecord& t)
{
    const int32_t type = TrackTypeOfModel(t.model);
    // Thrown before this track writes anything, but the words of its parents and earlier siblings
    // are already in the body.
    if (type == 0) throw std::runtime_error("a track needs a known model, not \"" + t.model + "\"");
    b.StringRef("VX" + t.model);
    OptString(b, t.name);
    b.I32(t.builtin);
    b.I32(t.traits);
    b.U32(t.creation ? 1 : 0);
    // The three counts come together, followed by the three groups in the same order.
    b.I32(int32_t(t.tags.size()));
    b.I32(int32_t(t.curves.size()));
    b.I32(int32_t(t.subTracks.size()));
    for (const TrackTagRecord& tag : t.tags) {
        b.I32(tag.type);
        if (tag.type == 0) b.I32(tag.linkedId);
    }
    for (const CurveRecord& c : t.curves) {
        b.StringRef("KVAnimCurve");
        CurveBody(b, c);
    }
    for (const TrackRecord& sub : t.subTracks) Track(b, sub);
    // Types 8 to 11, the clip mask and group tracks, end here without even a keyframe count.
    if (!HasKeyframes(type)) return;
    b.Align4();
    if (type == 3 || type == 4) b.I32(t.interpolation);
    b.I32(int32_t(t.keyframes.size()));
    for (const KeyframeRecord& k : t.keyframes) {
        Header(b, k);
        for (const KeyRecord& key : k.channels) Key(b, type, key);
    }
}

}  // namespace

// The match is exact and case-sensitive: "RealTrack" gives 3, while an unknown or empty name gives
// 0, which Track turns into an exception.
int32_t TrackTypeOfModel(const std::string& model)
{
    for (int32_t i = 1; i < int32_t(sizeof kModels / sizeof kModels[0]); ++i)
        if (kModels[i] && model == kModels[i]) return i;
    return 0;
}

uint32_t WriteSequenceRecord(ChunkBody& b, const SequenceRecord& s)
{
    uint32_t at = b.StringRef(s.name);
    b.I32(s.loop);
    b.F32(s.speed);
    b.I32(s.speedType);
    b.F32(s.length);
    b.I32(s.xorigin);
    b.I32(s.yorigin);
    b.F32(s.volume);
    b.I32(int32_t(s.messages.size()));
    for (const KeyframeRecord& k : s.messages) {
        Header(b, k);
        // Message keys have no track type, so they do not go through Key: a channel, a count, then
        // the names.
        for (const KeyRecord& key : k.channels) {
            b.I32(key.channel);
            b.I32(int32_t(key.messages.size()));
            for (const std::string& m : key.messages) b.StringRef(m);
        }
    }
    b.I32(int32_t(s.tracks.size()));
    for (const TrackRecord& t : s.tracks) Track(b, t);
    b.I32(int32_t(s.events.size()));
    for (const SequenceEventRecord& e : s.events) {
        b.I32(e.event);
        OptString(b, e.function);
    }
    b.I32(int32_t(s.moments.size()));
    for (const KeyframeRecord& k : s.moments) {
        Header(b, k);
        // A moment key is three words: the channel, a zero and the function reference, itself 0
        // when the name is empty.
        for (const KeyRecord& key : k.channels) {
            b.I32(key.channel);
            b.U32(0);
            OptString(b, key.function);
        }
    }
    return at;
}

void WriteSequences(GameDataWriter& w, const std::vector<SequenceRecord>& sequences)
{
    ChunkBody& b = w.AddChunk(Tag("SEQN"));
    b.U32(1);
    uint32_t first = b.BeginList(uint32_t(sequences.size()));
    for (size_t i = 0; i < sequences.size(); ++i) {
        if (!sequences[i].present) continue;
        // The record is appended while the argument is evaluated; its start then goes into the
        // slot.
        b.SetListEntry(first, uint32_t(i), WriteSequenceRecord(b, sequences[i]));
    }
}

void WriteCurves(GameDataWriter& w, const std::vector<CurveRecord>& curves)
{
    ChunkBody& b = w.AddChunk(Tag("ACRV"));
    b.U32(1);
    uint32_t first = b.BeginList(uint32_t(curves.size()));
    for (size_t i = 0; i < curves.size(); ++i) {
        const CurveRecord& c = curves[i];
        if (!c.present) continue;
        uint32_t at = b.StringRef(c.name);
        b.U32(0);
        CurveChannels(b, c);
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
