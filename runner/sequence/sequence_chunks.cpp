/*
 * Turns binary records from the game data into sequences, tracks, keyframes and animation curves.
 * Sequence_Load and AnimCurve_Load walk a list of file offsets, take a manager slot for each entry
 * and fill it from the record at that offset. All reading goes through Cursor, whose failure state
 * lives in the shared SeqDataSource, so one bad field stops every loop above it. Records carry no
 * field tags, so the order of the reads is the format itself. Objects made before a failure are
 * handed to an owner or dropped by the function that made them.
 */
#include "runner/sequence/sequence_chunks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"

namespace {

// Sub-tracks nest as deep as the data says; deeper than this is not a real sequence.
constexpr int kTrackDepthLimit = 32;

// A read position in the file. Every read checks the bytes it needs; the first failure keeps its
// message and every later read fails too.
class Cursor {
public:
    // The start position is not checked here; the first Word call rejects one outside the file.
    Cursor(SeqDataSource& src, size_t at) : m_src(src), m_at(at) {}

    // Returns false so that callers can write "return Fail(...)". Only the first message is kept,
    // because later failures merely follow from it. The format attribute counts the hidden this
    // pointer, hence positions 2 and 3. Text longer than the buffer is cut at 199 characters.
    bool Fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        if (m_src.error.empty()) {
            char text[200];
            va_list ap;
            va_start(ap, fmt);
            std::vsnprintf(text, sizeof text, fmt, ap);
            va_end(ap);
            m_src.error = text;
        }
        return false;
    }
    // The error text doubles as the failure flag, so a source passed in with a message already set
    // fails on its first read.
    bool Ok() const { return m_src.error.empty(); }
    size_t At() const { return m_at; }

    bool Word(uint32_t& v, const char* what)
    {
        if (!Ok()) return false;
        // Testing m_at first keeps the unsigned subtraction from wrapping, which matters because
        // AlignToFile4 can step past the end. In a 100-byte file a read at 97 fails, as only 3
        // bytes are left.
        if (m_at > m_src.length || m_src.length - m_at < 4)
            return Fail("bad game data: %s at offset %zu runs past the end of the file", what, m_at);
        const uint8_t* p = m_src.file + m_at;
        // Assembles the value low byte first, whatever the host's byte order or the position's
        // alignment: bytes 01 02 00 00 give 513.
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_at += 4;
        return true;
    }
    bool I32(int32_t& v, const char* what)
    {
        uint32_t u;
        if (!Word(u, what)) return false;
        v = int32_t(u);
        return true;
    }
    bool F32(float& v, const char* what)
    {
        uint32_t u;
        if (!Word(u, what)) return false;
        // Copies the bit pattern instead of converting the number, so 0x3F800000 becomes 1.0f.
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool Skip(const char* what)
    {
        uint32_t u;
        return Word(u, what);
    }
    // A count of records at least minBytes long each, which must fit in what is left of the file.
    bool Count(int32_t& n, size_t minBytes, const char* what)
    {
        if (!I32(n, what)) return false;
        // The product is taken in 64 bits so that a huge count cannot wrap and pass. With 150
        // bytes left, 10 records of 20 bytes need 200 and fail. The message uses m_at - 4 to point
        // at the count itself. Callers rely on this check before they size arrays or loop.
        if (n < 0 || uint64_t(n) * minBytes > m_src.length - m_at)
            return Fail("bad game data: %s of %d at offset %zu does not fit in the file", what, n, m_at - 4);
        return true;
    }
    // A string field: null for offset 0, else the text whose u32 length stands before it and whose
    // NUL follows. The text is the file's; callers copy what they keep.
    bool String(const char*& text, const char* what)
    {
        uint32_t offset;
        text = nullptr;
        if (!Word(offset, what)) return false;
        if (offset == 0) return true;
        const size_t len = m_src.length;
        // An offset below 4 leaves no room for the length word that is read from p[-4] on.
        if (offset < 4 || offset > len) return Fail("bad game data: %s names offset %u outside the file", what, offset);
        const uint8_t* p = m_src.file + offset;
        uint32_t n = uint32_t(p[-4]) | uint32_t(p[-3]) << 8 | uint32_t(p[-2]) << 16 | uint32_t(p[-1]) << 24;
        // The length test must come before p[n] is touched. For offset 100 in a 110-byte file, n
        // may be at most 9, which puts the NUL in the last byte, 109.
        if (uint64_t(n) >= len - offset || p[n] != 0)
            return Fail("bad game data: %s at offset %u is not a terminated string in the file", what, offset);
        // The extra byte pays for the NUL that a copy of the text will need.
        if (!Spend(1, n + 1)) return false;
        text = reinterpret_cast<const char*>(p);
        return true;
    }
    // Rounds up to a multiple of 4: 1021 becomes 1024, and 1024 stays.
    void AlignToFile4() { m_at = (m_at + 3) & ~size_t(3); }
    // Charges the loader's budget, and is called ahead of the allocations it pays for. Without a
    // spend callback there is no limit, and a read that has already failed charges nothing.
    bool Spend(uint64_t work, uint64_t memory)
    {
        if (!Ok()) return false;
        if (m_src.spend && !m_src.spend(work, memory))
            return Fail("bad game data: the sequences ask for more work or memory than the file can hold");
        return true;
    }

private:
    // A reference, so cursors opened on the same source share one error while each keeps its own
    // position.
    SeqDataSource& m_src;
    size_t m_at;
};

struct KeyframeHeader {
    float frame = 0, length = 0;
    int32_t stretch = 0, disabled = 0, channels = 0;
};

// Reads the five words in file order, and the && chain stops at the first that fails. Each channel
// takes at least 8 bytes: its number and one word of key data. A keyframe with 3 channels charges
// 4 units of work.
bool ReadHeader(Cursor& c, KeyframeHeader& h)
{
    return c.F32(h.frame, "a keyframe frame") && c.F32(h.length, "a keyframe length") &&
           c.I32(h.stretch, "a keyframe stretch") && c.I32(h.disabled, "a keyframe disabled flag") &&
           c.Count(h.channels, 8, "a keyframe channel count") && c.Spend(1 + uint64_t(h.channels), 64);
}

// Puts the key under its channel; a repeated channel replaces the earlier key.
template <class K>
void PutKey(KeyframeChannelMap<K>* map, int channel, K key)
{
    if (K* old = map->Find(channel)) {
        // Find gives the address of the stored value, so the new key overwrites it in place. The
        // old key is deleted first only when no collector would reclaim it.
        if (!Sequence_CollectorOn()) delete *old;
        *old = key;
        return;
    }
    map->Insert(channel, key);
}

// Frees a map that no store took. The map itself is deleted in both modes; its keys only when the
// collector is off.
template <class K>
void DropMap(KeyframeChannelMap<K>* map)
{
    if (!Sequence_CollectorOn())
        map->ForEach([](int, K& key) {
            delete key;
            key = nullptr;
        });
    delete map;
}

// Adds the keyframe; a keyframe whose frame is taken (or a read that failed) is dropped.
template <class K>
bool AddOrDrop(Cursor& c, CKeyFrameStore<K>* store, const KeyframeHeader& h, float frame, float length,
               KeyframeChannelMap<K>* map)
{
    // The cursor is tested first, so a half-read keyframe never reaches the store. The result
    // reports the cursor and not the store, so a keyframe dropped for a taken frame does not end
    // the read.
    if (!c.Ok() || !store->AddKeyframe(frame, length, h.stretch != 0, h.disabled != 0, map)) DropMap(map);
    return c.Ok();
}

// Message and moment keyframes that stop a hair short of the end belong to the end.
float SnapEventFrame(float frame, float length)
{
    // For a length of 60, frame 59.9999 becomes 60, while 59.9 and anything at or past 60 stay as
    // they are.
    return (frame < length && frame > length - 0.0002f) ? length : frame;
}

// Reads the channel list shared by registered and embedded curves. On a failure the points and
// channels made so far are still passed on, so they have an owner that can free them.
bool ReadCurveChannels(Cursor& c, CAnimCurve* curve)
{
    int32_t n;
    // 16 bytes are the four words each channel starts with: name, type, iterations and point
    // count.
    if (!c.Count(n, 16, "a curve channel count")) return false;
    std::vector<CAnimCurveChannel*> channels;
    for (int32_t i = 0; i < n && c.Ok(); ++i) {
        const char* name;
        int32_t type, iterations, points;
        if (!c.String(name, "a curve channel name") || !c.I32(type, "a curve channel type") ||
            !c.I32(iterations, "a curve channel's iterations") || !c.Count(points, 24, "a curve point count") ||
            !c.Spend(1 + uint64_t(points), 64 + 64 * uint64_t(points)))
            break;
        auto* ch = new CAnimCurveChannel();
        ch->SetName(name);
        ch->m_type = type;
        ch->m_iterations = iterations;
        std::vector<CCurvePoint*> pts;
        for (int32_t p = 0; p < points && c.Ok(); ++p) {
            float v[6];
            // Reads all six floats without testing each one. Failure sticks in the cursor, so the
            // single check below covers them.
            for (float& f : v) c.F32(f, "a curve point");
            if (!c.Ok()) break;
            auto* pt = new CCurvePoint();
            pt->m_x = v[0];
            pt->m_value = v[1];
            pt->m_inHandleX = v[2];
            pt->m_inHandleY = v[3];
            pt->m_outHandleX = v[4];
            pt->m_outHandleY = v[5];
            pt->SignalChange();
            pts.push_back(pt);
        }
        // The pointer array lives only for this pass of the loop, so SetPoints cannot hold on to
        // it.
        ch->SetPoints(pts.data(), int(pts.size()));
        ch->SignalChange();
        channels.push_back(ch);
    }
    curve->SetChannels(channels.data(), int(channels.size()));
    curve->SignalChange();
    return c.Ok();
}

// A curve body: a registered curve takes a slot of the curve manager.
CAnimCurve* ReadCurveBody(Cursor& c, bool registered)
{
    // A curve body opens with one word that is stepped over; the channel list follows.
    if (!c.Skip("a curve body")) return nullptr;
    CAnimCurve* curve = registered ? g_AnimCurveManager.GetNewCurve() : new CAnimCurve();
    if (!curve) {
        c.Fail("bad game data: no room for another animation curve");
        return nullptr;
    }
    // The result is ignored on purpose: the curve is returned even when its channels failed, so
    // the caller can attach it to an owner. Callers must look at the cursor to learn whether the
    // read worked.
    ReadCurveChannels(c, curve);
    return curve;
}

// Reads the keyframes of one track, with fill making one key from the words after the channel
// number. The fills return null only when the cursor has failed. The loop then breaks, and
// AddOrDrop frees the map with the keys already in it.
template <class K, class Fill>
bool ReadKeyframes(Cursor& c, CKeyFrameStore<K>* store, Fill fill)
{
    int32_t k;
    if (!c.Count(k, 20, "a keyframe count")) return false;
    for (int32_t i = 0; i < k && c.Ok(); ++i) {
        KeyframeHeader h;
        if (!ReadHeader(c, h)) break;
        auto* map = new KeyframeChannelMap<K>();
        for (int32_t j = 0; j < h.channels && c.Ok(); ++j) {
            int32_t channel;
            if (!c.I32(channel, "a key channel")) break;
            K key = fill(c);
            if (!key) break;
            key->m_channel = channel;
            PutKey(map, channel, key);
        }
        AddOrDrop(c, store, h, h.frame, h.length, map);
    }
    return c.Ok();
}

// The store the keyframes of a track go to: the end of its link chain, when that track keeps
// keys of the same type; its own otherwise.
template <class T>
auto* TargetStore(T* track)
{
    // Equal m_type is what makes the cast valid, because each track type keeps its own kind of
    // store. The link has to be set by now, which is why ReadTrack handles tags before keyframes.
    CSequenceBaseTrack* end = track->GetLinkedEnd();
    if (end && end != track && end->m_type == track->m_type) return static_cast<T*>(end)->GetStore();
    return track->GetStore();
}

// One int field after the channel, for the key types that hold just that.
template <class T, int32_t T::*Field>
T* ReadIntKey(Cursor& c)
{
    int32_t v;
    if (!c.I32(v, "a key value")) return nullptr;
    T* key = new T();
    key->*Field = v;
    return key;
}

bool ReadKeyframeBlock(Cursor& c, CSequenceBaseTrack* track)
{
    // Every read advances 4 bytes, so this moves only when the record itself began off a 4-byte
    // boundary. Such a record needs the skip to find its keyframe count.
    c.AlignToFile4();
    switch (track->m_type) {
    case SEQ_TRACK_GRAPHIC:
        return ReadKeyframes(c, TargetStore(static_cast<CSequenceGraphicTrack*>(track)),
                             ReadIntKey<CGraphicTrackKey, &CGraphicTrackKey::m_spriteIndex>);
    case SEQ_TRACK_INSTANCE:
        return ReadKeyframes(c, TargetStore(static_cast<CSequenceInstanceTrack*>(track)),
                             ReadIntKey<CInstanceTrackKey, &CInstanceTrackKey::m_objectIndex>);
    case SEQ_TRACK_SEQUENCE:
        return ReadKeyframes(c, TargetStore(static_cast<CSequenceSequenceTrack*>(track)),
                             ReadIntKey<CSequenceTrackKey, &CSequenceTrackKey::m_sequenceId>);
    case SEQ_TRACK_SPRITE_FRAMES:
        return ReadKeyframes(c, TargetStore(static_cast<CSequenceSpriteFramesTrack*>(track)),
                             ReadIntKey<CSpriteFramesTrackKey, &CSpriteFramesTrackKey::m_imageIndex>);
    case SEQ_TRACK_BOOL:
        return ReadKeyframes(c, TargetStore(static_cast<CSequenceBoolTrack*>(track)), [](Cursor& c) -> CBoolTrackKey* {
            uint32_t v;
            if (!c.Word(v, "a bool key")) return nullptr;
            auto* key = new CBoolTrackKey();
            // Only the low byte decides: 0x101 reads as true, 0x100 as false.
            key->m_value = (v & 0xFF) != 0;
            return key;
        });
    case SEQ_TRACK_STRING:
        return ReadKeyframes(c, TargetStore(static_cast<CSequenceStringTrack*>(track)),
                             [](Cursor& c) -> CStringTrackKey* {
                                 const char* text;
                                 if (!c.String(text, "a string key")) return nullptr;
                                 auto* key = new CStringTrackKey();
                                 key->SetValue(text);
                                 return key;
                             });
    case SEQ_TRACK_AUDIO:
        return ReadKeyframes(
            c, TargetStore(static_cast<CSequenceAudioTrack*>(track)), [](Cursor& c) -> CAudioTrackKey* {
                int32_t sound, emitter, mode;
                if (!c.I32(sound, "an audio key") || !c.I32(emitter, "an audio key") || !c.I32(mode, "an audio key"))
                    return nullptr;
                auto* key = new CAudioTrackKey();
                key->m_soundIndex = sound;
                key->m_emitterIndex = emitter;
                key->m_playbackMode = mode;
                return key;
            });
    case SEQ_TRACK_COLOUR: {
        auto* t = static_cast<CSequenceColorTrack*>(track);
        // The interpolation word stands before the keyframe count. It is stored on this track even
        // when the keys go to the store of a linked one.
        if (!c.I32(t->m_interpolation, "a track interpolation")) return false;
        return ReadKeyframes(c, TargetStore(t), [](Cursor& c) -> CColorTrackKey* {
            uint32_t colour;
            int32_t embedded, index;
            if (!c.Word(colour, "a colour key") || !c.I32(embedded, "a colour key") || !c.I32(index, "a colour key"))
                return nullptr;
            auto* key = new CColorTrackKey();
            key->m_colour = colour;
            key->m_curveIndex = index;
            // An embedded curve's body follows the key inline, so it has to be read here to keep
            // the position right. If that read fails, the key still goes into the map and is freed
            // along with it.
            if (embedded) key->SetEmbeddedCurve(ReadCurveBody(c, false));
            return key;
        });
    }
    case SEQ_TRACK_REAL: {
        auto* t = static_cast<CSequenceRealTrack*>(track);
        if (!c.I32(t->m_interpolation, "a track interpolation")) return false;
        return ReadKeyframes(c, TargetStore(t), [](Cursor& c) -> CRealTrackKey* {
            float value;
            int32_t embedded, index;
            if (!c.F32(value, "a real key") || !c.I32(embedded, "a real key") || !c.I32(index, "a real key"))
                return nullptr;
            auto* key = new CRealTrackKey();
            key->m_value = value;
            key->m_curveIndex = index;
            if (embedded) key->SetEmbeddedCurve(ReadCurveBody(c, false));
            return key;
        });
    }
    default:
        // Other track types consume nothing, so whatever follows in the file must begin right
        // here.
        return true;
    }
}

// Skips the first two characters without checking them and compares the rest with each known name.
// Returns 0 for null, short or unknown models. A type numbered above SEQ_TRACK_INSTANCE would not
// be found.
int TrackTypeOfModel(const char* model)
{
    if (!model || std::strlen(model) < 2) return 0;
    for (int type = 1; type <= SEQ_TRACK_INSTANCE; ++type) {
        const char* name = SequenceTrack_ModelName(type);
        if (name && std::strcmp(model + 2, name) == 0) return type;
    }
    return 0;
}

// Deletes a track made by a read that then failed (with the collector on it is left to it).
void DropTrack(CSequenceBaseTrack* track)
{
    if (!Sequence_CollectorOn()) delete track;
}

// Reads one track record and, by recursion, its sub-tracks. The three counts stand together in the
// header, followed by tags, resources, sub-tracks and the keyframe block, in that order. Returns
// null only when the cursor has failed, so callers may skip a null and let their loop condition
// end the work.
CSequenceBaseTrack* ReadTrack(Cursor& c, int depth)
{
    const char* model;
    const char* name;
    int32_t builtin, traits, creation, tags, resources, subTracks;
    if (!c.String(model, "a track model name") || !c.String(name, "a track name") ||
        !c.I32(builtin, "a track's built-in name") || !c.I32(traits, "a track's traits") ||
        !c.I32(creation, "a track's creation flag") || !c.Count(tags, 4, "a track tag count") ||
        !c.Count(resources, 4, "a track resource count") || !c.Count(subTracks, 32, "a sub-track count"))
        return nullptr;
    const int type = TrackTypeOfModel(model);
    // Without a known model the rest of the record cannot be told apart, so the read stops here.
    if (type == 0) {
        // The header is eight words, so 32 bytes back is where the track began.
        c.Fail("bad game data: a track at offset %zu has an unknown model", c.At() - 32);
        return nullptr;
    }
    // Bounds the recursion, and with it the stack use. Top-level tracks have depth 0, so depth 32
    // still loads and 33 fails.
    if (depth > kTrackDepthLimit) {
        c.Fail("bad game data: tracks nest deeper than %d", kTrackDepthLimit);
        return nullptr;
    }
    if (!c.Spend(1, 512)) return nullptr;
    CSequenceBaseTrack* track = SequenceTrack_Create(type);
    track->SetName(name);
    track->m_builtinName = builtin;
    track->m_traits = traits;
    track->m_creationTrack = creation != 0;
    for (int32_t i = 0; i < tags && c.Ok(); ++i) {
        int32_t tag;
        if (!c.I32(tag, "a track tag")) break;
        // A link tag is followed by one extra word, the track id. An unrecognised tag uses up its
        // own word and is otherwise ignored.
        if (tag == TAG_DISABLE) track->AddTag(new TagDisable());
        else if (tag == TAG_INVISIBLE) track->AddTag(new TagInvisible());
        else if (tag == TAG_LINK) {
            int32_t id;
            if (c.I32(id, "a linked track id")) track->SetLink(id);
        }
    }
    for (int32_t i = 0; i < resources && c.Ok(); ++i) {
        const char* resource;
        if (!c.String(resource, "a track resource model")) break;
        // Only this resource model is followed by inline data. For other names nothing but the
        // name field is consumed.
        if (resource && std::strcmp(resource, "KVAnimCurve") == 0) {
            CAnimCurve* curve = ReadCurveBody(c, true);
            if (curve) track->AddCurve(curve);
        }
    }
    for (int32_t i = 0; i < subTracks && c.Ok(); ++i)
        if (CSequenceBaseTrack* sub = ReadTrack(c, depth + 1)) track->AddSubTrack(sub);
    // The return value is not needed, since the check below sees any failure through the cursor.
    if (c.Ok()) ReadKeyframeBlock(c, track);
    // A failure at any depth discards the track on each level as the recursion unwinds, so no
    // partly read track gets attached to a parent.
    if (!c.Ok()) {
        DropTrack(track);
        return nullptr;
    }
    return track;
}

// Works like ReadKeyframes for the events of a whole sequence, but stores each keyframe with
// length 0 in place of the length read, and snaps its frame to the end. It returns nothing,
// because the next read by the caller fails if this one did.
template <class K, class Fill>
void ReadEventKeyframes(Cursor& c, CKeyFrameStore<K>* store, float seqLength, const char* what, Fill fill)
{
    int32_t k;
    if (!c.Count(k, 20, what)) return;
    for (int32_t i = 0; i < k && c.Ok(); ++i) {
        KeyframeHeader h;
        if (!ReadHeader(c, h)) break;
        auto* map = new KeyframeChannelMap<K>();
        for (int32_t j = 0; j < h.channels && c.Ok(); ++j) {
            int32_t channel;
            if (!c.I32(channel, "an event channel")) break;
            K key = fill(c);
            if (!key) break;
            key->m_channel = channel;
            PutKey(map, channel, key);
        }
        AddOrDrop(c, store, h, SnapEventFrame(h.frame, seqLength), 0.0f, map);
    }
}

// The key is made only after every message has been read, so a failure leaves nothing to free.
// Until then the vector holds pointers into the file, with null for offset 0.
CMessageEventKey* ReadMessageKey(Cursor& c)
{
    int32_t m;
    if (!c.Count(m, 4, "a message count")) return nullptr;
    std::vector<const char*> messages(size_t(m), nullptr);
    for (int32_t i = 0; i < m; ++i)
        if (!c.String(messages[size_t(i)], "a message")) return nullptr;
    auto* key = new CMessageEventKey();
    key->SetMessages(messages.data(), m);
    return key;
}

CMomentEventKey* ReadMomentKey(Cursor& c)
{
    const char* function;
    if (!c.Skip("a moment key") || !c.String(function, "a moment function name")) return nullptr;
    auto* key = new CMomentEventKey();
    // The key keeps its own copy of the name, and no function is looked up here, unlike the event
    // bindings in LoadSequence.
    key->m_functionName = function ? VXStrDup(function) : nullptr;
    return key;
}

}  // namespace

// Fills the sequence from its record: settings, message events, tracks, event bindings, then
// moment events. Offset 0 means there is no record; it counts as success and leaves the defaults
// in place.
bool LoadSequence(CSequence* s, uint32_t recordOffset, SeqDataSource& src)
{
    if (!s || recordOffset == 0) return true;
    Cursor c(src, recordOffset);
    const char* name;
    int32_t loop, speedType, xo, yo;
    float speed, length, volume;
    if (!c.String(name, "a sequence name") || !c.I32(loop, "a loop mode") || !c.F32(speed, "a playback speed") ||
        !c.I32(speedType, "a playback speed type") || !c.F32(length, "a sequence length") ||
        !c.I32(xo, "an x origin") || !c.I32(yo, "a y origin") || !c.F32(volume, "a volume"))
        return false;
    s->SetName(name);
    s->m_loopmode = loop;
    s->m_playbackSpeed = speed;
    s->m_playbackSpeedType = speedType;
    s->m_length = length;
    s->m_xorigin = float(xo);
    s->m_yorigin = float(yo);
    s->m_volume = volume;

    // The length must already be known, since both event blocks snap their frames against it.
    ReadEventKeyframes(c, s->m_messageEventKeyframes, length, "a message keyframe count", ReadMessageKey);

    int32_t tracks;
    if (!c.Count(tracks, 32, "a track count")) return false;
    for (int32_t i = 0; i < tracks && c.Ok(); ++i)
        if (CSequenceBaseTrack* t = ReadTrack(c, 0)) s->AddTrack(t);

    int32_t bindings;
    if (!c.Count(bindings, 8, "an event binding count")) return false;
    for (int32_t i = 0; i < bindings && c.Ok(); ++i) {
        int32_t event;
        const char* function;
        if (!c.I32(event, "an event binding") || !c.String(function, "an event function name")) break;
        int index;
        // Binds only names that Code_Function_Find knows at this moment. An event of -1, an empty
        // name or an unknown function leaves no entry, and reading goes on.
        if (event != -1 && function && *function && Code_Function_Find(function, &index))
            s->m_eventMap.Insert(event, index);
    }

    ReadEventKeyframes(c, s->m_momentKeyframes, length, "a moment keyframe count", ReadMomentKey);
    return c.Ok();
}

bool Sequence_Load(const uint8_t* body, uint32_t size, SeqDataSource& src)
{
    // Turns the body pointer into a file offset, because positions and record offsets all count
    // from the start of the file. The body must therefore lie inside src.file.
    Cursor c(src, size_t(body - src.file));
    int32_t n;
    if (!c.Skip("the sequence list") || !c.Count(n, 4, "the sequence count")) return false;
    // Count checked the list against the file; this checks it against the chunk. The 8 covers the
    // skipped word and the count, so 3 entries need 20 bytes.
    if (uint64_t(n) * 4 + 8 > size) return c.Fail("bad game data: the SEQN list runs past its chunk");
    for (int32_t i = 0; i < n && c.Ok(); ++i) {
        uint32_t offset;
        if (!c.Word(offset, "a sequence offset") || !c.Spend(1, 256)) break;
        CSequence* s = g_SequenceManager.GetNewSequence();
        if (!s) return c.Fail("bad game data: no room for another sequence");
        // An entry with offset 0 still uses up an id. With offsets 100, 0 and 200, the last
        // sequence gets id 2.
        s->m_id = i;
        s->m_fromGameData = true;
        if (!LoadSequence(s, offset, src)) break;
    }
    return c.Ok();
}

bool AnimCurve_Load(const uint8_t* body, uint32_t size, SeqDataSource& src)
{
    Cursor c(src, size_t(body - src.file));
    int32_t n;
    if (!c.Skip("the curve list") || !c.Count(n, 4, "the curve count")) return false;
    if (uint64_t(n) * 4 + 8 > size) return c.Fail("bad game data: the ACRV list runs past its chunk");
    for (int32_t i = 0; i < n && c.Ok(); ++i) {
        uint32_t offset;
        if (!c.Word(offset, "a curve offset") || !c.Spend(1, 256)) break;
        CAnimCurve* curve = g_AnimCurveManager.GetNewCurve();
        if (!curve) return c.Fail("bad game data: no room for another animation curve");
        curve->m_id = i;
        curve->m_fromGameData = true;
        if (offset == 0) continue;
        // A second cursor reads the record while c keeps its place in the offset list. A failure
        // in r also ends c's loop, since both share the error.
        Cursor r(src, offset);
        const char* name;
        if (!r.String(name, "a curve name") || !r.Skip("a curve record")) break;
        curve->SetName(name);
        // Unlike an embedded body, a listed curve has a name in front of the skipped word.
        ReadCurveChannels(r, curve);
    }
    return c.Ok();
}

bool Sequence_Exists(int id) { return g_SequenceManager.GetSequenceFromID(id) != nullptr; }

// The text belongs to the sequence, and the pointer goes stale once SetName runs or the sequence
// is freed.
const char* Sequence_Name(int id)
{
    CSequence* s = g_SequenceManager.GetSequenceFromID(id);
    return s ? s->m_name : nullptr;
}

// Compares names exactly, case included, and returns the slot index of the first match in slot
// order. Empty slots and unnamed sequences are passed over.
int Sequence_Find(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < g_SequenceManager.m_maxSequences; ++i) {
        CSequence* s = g_SequenceManager.m_sequences[i];
        if (s && s->m_name && std::strcmp(s->m_name, name) == 0) return i;
    }
    return -1;
}

bool AnimCurve_Exists(int id) { return g_AnimCurveManager.GetCurveFromID(id) != nullptr; }

const char* AnimCurve_Name(int id)
{
    CAnimCurve* c = g_AnimCurveManager.GetCurveFromID(id);
    return c ? c->m_name : nullptr;
}

// Returns -1 both for a null name and for one that no curve has, so callers cannot tell the two
// apart.
int AnimCurve_Find(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < g_AnimCurveManager.m_maxCurves; ++i) {
        CAnimCurve* c = g_AnimCurveManager.m_curves[i];
        if (c && c->m_name && std::strcmp(c->m_name, name) == 0) return i;
    }
    return -1;
}
