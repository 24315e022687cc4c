#pragma once
// Key data: what one keyframe holds for one channel of a track (a sprite, an object, a nested
// sequence, a sound, a value, a colour, a text, a flag, an image index, messages or a moment).
#include <cstdint>

#include "runner/sequence/sequence_base.h"

class CAnimCurve;

class CTrackKeyBase : public CSequenceBaseClass {
public:
    int32_t m_channel = -1;

    CTrackKeyBase();
    // Attaches the plain "SequenceKeyframeData" prototype.
    virtual void SetupObject();
};

class CGraphicTrackKey final : public CTrackKeyBase {
public:
    int32_t m_spriteIndex = -1;
    CGraphicTrackKey() { SetupObject(); }
    void SetupObject() override;
};

class CInstanceTrackKey final : public CTrackKeyBase {
public:
    int32_t m_objectIndex = -1;
    CInstanceTrackKey() { SetupObject(); }
    void SetupObject() override;
};

// A nested sequence, by id in the sequence manager.
class CSequenceTrackKey final : public CTrackKeyBase {
public:
    int32_t m_sequenceId = -1;
    CSequenceTrackKey() { SetupObject(); }
    void SetupObject() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
};

class CSpriteFramesTrackKey final : public CTrackKeyBase {
public:
    int32_t m_imageIndex = 0;
    CSpriteFramesTrackKey() { SetupObject(); }
    void SetupObject() override;
};

class CAudioTrackKey final : public CTrackKeyBase {
public:
    int32_t m_soundIndex = -1;
    int32_t m_emitterIndex = -1;
    int32_t m_playbackMode = 0;
    CAudioTrackKey() { SetupObject(); }
    void SetupObject() override;
};

class CBoolTrackKey final : public CTrackKeyBase {
public:
    bool m_value = false;
    CBoolTrackKey() { SetupObject(); }
    void SetupObject() override;
};

class CStringTrackKey final : public CTrackKeyBase {
public:
    char* m_value = nullptr;  // own copy
    CStringTrackKey() { SetupObject(); }
    ~CStringTrackKey() override;
    void SetupObject() override;
    void SetValue(const char* text);
};

// Real and colour keys hold a value or shape it with a curve: a registered one by index, or one
// embedded in the key (which the key owns).
class CColorTrackKey final : public CTrackKeyBase {
public:
    uint32_t m_colour = 0xFFFFFFFFu;  // a << 24 | b << 16 | g << 8 | r
    int32_t m_curveEmbedded = 0;
    int32_t m_curveIndex = -1;
    CAnimCurve* m_embeddedCurve = nullptr;
    CColorTrackKey() { SetupObject(); }
    ~CColorTrackKey() override;
    void SetupObject() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void SetEmbeddedCurve(CAnimCurve* curve);
};

class CRealTrackKey final : public CTrackKeyBase {
public:
    float m_value = 0;
    int32_t m_curveEmbedded = 0;
    int32_t m_curveIndex = -1;
    CAnimCurve* m_embeddedCurve = nullptr;
    CRealTrackKey() { SetupObject(); }
    ~CRealTrackKey() override;
    void SetupObject() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void SetEmbeddedCurve(CAnimCurve* curve);
};

class CMessageEventKey final : public CTrackKeyBase {
public:
    int32_t m_messageCount = 0;
    char** m_messages = nullptr;  // own copies
    CMessageEventKey() { SetupObject(); }
    ~CMessageEventKey() override;
    void SetupObject() override;
    void SetMessages(const char* const* messages, int count);
};

// A moment: the function to call, held by name until it is bound (the script variable "event").
class CMomentEventKey final : public CTrackKeyBase {
public:
    char* m_functionName = nullptr;
    CMomentEventKey();
    ~CMomentEventKey() override;
};

// The curve a real or colour key shapes its value with: the embedded one when the embedded flag
// is set, else the registered curve its index names; null when there is none.
CAnimCurve* TrackKey_Curve(int32_t embedded, int32_t index, CAnimCurve* embeddedCurve);
