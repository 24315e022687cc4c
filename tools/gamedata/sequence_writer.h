#pragma once
// The SEQN and ACRV chunks: sequences (playback settings, message and moment keyframes, tracks
// with their tags, owned curves, sub-tracks and keyframes, event bindings) and animation curves.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct CurvePointRecord {
    float x = 0, value = 0;
    float inX = 0, inY = 0, outX = 0, outY = 0;
};

struct CurveChannelRecord {
    std::string name;
    int32_t type = 0;  // 0 linear, 1 Catmull-Rom, 2 Bezier
    int32_t iterations = 16;
    std::vector<CurvePointRecord> points;
};

struct CurveRecord {
    bool present = true;  // false writes an empty slot (ACRV only)
    std::string name;
    std::vector<CurveChannelRecord> channels;
};

// One channel of one keyframe; which fields are written depends on the track type.
struct KeyRecord {
    int32_t channel = 0;
    int32_t index = -1;  // sprite, object, sequence id, image index, sound
    int32_t emitter = -1, mode = 0;  // audio
    float value = 0;  // real
    uint32_t colour = 0xFFFFFFFFu;  // colour
    bool flag = false;  // bool
    std::string text;  // string
    int32_t curveIndex = -1;  // real and colour
    bool hasCurve = false;  // an embedded curve body follows
    CurveRecord curve;
    std::vector<std::string> messages;  // message keys
    std::string function;  // moment keys
};

struct KeyframeRecord {
    float frame = 0, length = 1;
    bool stretch = false, disabled = false;
    std::vector<KeyRecord> channels;
};

struct TrackTagRecord {
    int32_t type = 0;  // 0 link, 1 invisible, 2 disable
    int32_t linkedId = 0;
};

struct TrackRecord {
    std::string model;  // "GraphicTrack", "RealTrack", ... (written with its two-letter prefix)
    std::string name;
    int32_t builtin = 0, traits = 0;
    bool creation = false;
    std::vector<TrackTagRecord> tags;
    std::vector<CurveRecord> curves;  // owned curves
    std::vector<TrackRecord> subTracks;
    int32_t interpolation = 1;  // real and colour tracks
    std::vector<KeyframeRecord> keyframes;
};

struct SequenceEventRecord {
    int32_t event = -1;
    std::string function;
};

struct SequenceRecord {
    bool present = true;  // false writes an empty slot
    std::string name;
    int32_t loop = 0, speedType = 1;
    float speed = 1, length = 60, volume = 1;
    int32_t xorigin = 0, yorigin = 0;
    std::vector<KeyframeRecord> messages;
    std::vector<TrackRecord> tracks;
    std::vector<SequenceEventRecord> events;
    std::vector<KeyframeRecord> moments;
};

// The track type a model name stands for (1 to 14), or 0.
int32_t TrackTypeOfModel(const std::string& model);

void WriteSequences(GameDataWriter& w, const std::vector<SequenceRecord>& sequences);
// One sequence record at the end of the body (also a sprite's sequence block); its position.
uint32_t WriteSequenceRecord(ChunkBody& b, const SequenceRecord& s);
void WriteCurves(GameDataWriter& w, const std::vector<CurveRecord>& curves);

}  // namespace gamedata
