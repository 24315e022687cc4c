#pragma once
// The sprite asset: frames with an origin, a bounding box, collision masks and a playback speed.
// A sprite's frames either stay in the game data (a table of texture-page entries there, packed
// masks beside them) or are local: one CPU bitmap, one texture and one page entry per frame,
// owned by the sprite.
#include <cstdint>
#include <vector>

#include "runner/gfx/texture_table.h"

class CBitmap32;
class IBitmap;
class CStream;
class CNineSliceData;
class CInstance;
class CSequence;
class CSkeletonSprite;
class Sprite_GCProxy;
struct SVectorData;

struct SSpriteRect {
    int32_t left, top, right, bottom;
};

// One collision mask: a byte per pixel of the frame (non-zero solid), rows top to bottom.
struct CMask {
    int32_t m_size = 0;  // bytes
    std::vector<uint8_t> m_mask;
};

enum : int32_t { SPRITE_KIND_BITMAP = 0, SPRITE_KIND_VECTOR = 1, SPRITE_KIND_SKELETON = 2 };
enum : int32_t { SPRITE_SPEED_PER_SECOND = 0, SPRITE_SPEED_PER_FRAME = 1 };
enum : int32_t { BBOX_MODE_AUTOMATIC = 0, BBOX_MODE_FULL = 1, BBOX_MODE_MANUAL = 2 };
enum : int32_t { MASK_KIND_PRECISE = 0, MASK_KIND_RECTANGLE = 1, MASK_KIND_ELLIPSE = 2, MASK_KIND_DIAMOND = 3 };
constexpr int32_t kSkeletonFrameCount = 0x7FFFFFFF;

// Sets of game-data masks unpacked so far.
extern int g_ColMasksDBG;

// value wrapped into [0, range); unchanged for a range of 0 or less.
double fwrap(double value, double range);

class CSprite {
public:
    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Loading; every form but LoadMaskFromStream starts from a cleared sprite. `record` is a
    // sprite record of the SPRT chunk, `end` one past the last byte of the game data: a record
    // whose frame table or masks run past it is refused.
    bool LoadFromChunk(const uint8_t* record, const uint8_t* base, const uint8_t* end, bool newGeneration);
    bool LoadFromStream(CStream* stream);
    bool LoadMaskFromStream(int index, CStream* stream);
    bool LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload,
                      int xorigin, int yorigin, bool keepAlpha);
    bool LoadFromJPEGData(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                          int xorigin, int yorigin, bool keepAlpha);
    bool LoadFromGIFData(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                         int xorigin, int yorigin, bool keepAlpha);
    bool LoadFromPNGData(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                         int xorigin, int yorigin, bool keepAlpha);
    bool LoadFromData(const uint8_t* rgba, int width, int height, int frames, bool precise, bool transparent,
                      bool smooth, int xorigin, int yorigin, bool keepAlpha);
    // Frames cut side by side from one image.
    void LoadStrip(const uint8_t* rgba, int width, int height, bool transparent, bool smooth, int frames,
                   bool keepAlpha);
    // A one-frame sprite from a bitmap; keeps the sprite's name.
    void CreateFromBitmap(const CBitmap32* bitmap, bool precise, bool transparent, bool smooth, bool preload,
                          int xorigin, int yorigin, bool keepAlpha);

    // Editing local frames.
    void AddFromBitmap(const CBitmap32* bitmap, bool transparent, bool smooth, bool keepAlpha);
    void AddFromSprite(const CSprite* other);
    void SetAlphaFromSprite(const CSprite* other);
    void Assign(const CSprite* other);
    void Clear();

    // Textures and page entries of local frames.
    void InitTexture();
    void InitLocalTPE();
    void FreeTexture();
    // The frame's page entry, or its texture id as a small integer where there is no entry
    // table; -1 (as the id) for vector and skeleton sprites and for a sprite without frames.
    VXTPageEntry* GetTPE(int frame) const;
    int GetTextureID(int frame) const;

    // The frame's own bitmap (not a copy); null outside the frames or without bitmaps.
    const CBitmap32* GetBitmap32(int frame) const;
    // A new 24-bit platform bitmap of the frame, the caller's; null where GetBitmap32 has none.
    IBitmap* GetBitmap24(int frame) const;
    SSpriteRect GetBoundingBoxImg(int frame) const;

    // Bounding boxes and masks.
    void SetBoundingBox(const SSpriteRect& rect);
    void SetBoundingBoxMode(int mode);
    void ComputeBoundingBox();
    void ComputeCullRadius();
    void SetCollisionChecking(bool precise);
    void CreateMask();
    void ComputeMask(bool separate, int mode, const SSpriteRect& rect, int kind, uint32_t tolerance);
    void UnpackWADMask();
    void FreeMask();
    bool GenerateBitmapData();

    // Pixel-exact tests, after the callers found the boxes (room pixels, inclusive) to meet.
    bool PreciseCollision(int frame, const SSpriteRect& box, float x, float y, float xscale, float yscale, float angle,
                          const CSprite* other, int otherFrame, const SSpriteRect& otherBox, float otherX, float otherY,
                          float otherXscale, float otherYscale, float otherAngle);
    bool PreciseCollisionPoint(int frame, const SSpriteRect& box, int x, int y, float xscale, float yscale, float angle,
                               int px, int py);
    bool PreciseCollisionRectangle(int frame, const SSpriteRect& box, int x, int y, float xscale, float yscale,
                                   float angle, const SSpriteRect& rect);
    bool PreciseCollisionEllipse(int frame, const SSpriteRect& box, int x, int y, float xscale, float yscale,
                                 float angle, const SSpriteRect& rect);
    bool PreciseCollisionLine(int frame, const SSpriteRect& box, int x, int y, float xscale, float yscale, float angle,
                              int x1, int y1, int x2, int y2);
    // The box scaled by the instance scale, relative to the instance position.
    SSpriteRect GetScaledBoundingBox(float xscale, float yscale) const;

    // Drawing; colours 0xBBGGRR, angles in degrees.
    void Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawSimple(int subimg, float x, float y);
    void DrawPos(float subimg, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha);
    void DrawStretched(float subimg, float x, float y, float w, float h, uint32_t colour, float alpha);
    void DrawPart(float subimg, float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                  uint32_t colour, float alpha);
    // A part, turned about (x, y), with a colour per corner (top-left, top-right, bottom-right,
    // bottom-left).
    void DrawGeneral(float subimg, float left, float top, float w, float h, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

    // The frame repeated across and down over the region (left, top, width, height).
    void DrawTiled(float subimg, float x, float y, float xscale, float yscale, bool htile, bool vtile, float regionLeft,
                   float regionTop, float regionW, float regionH, uint32_t colour, float alpha);
    // An instance's frame at its position with its scale, angle, blend and alpha; the simple form
    // at its position only.
    void Draw(CInstance* instance);
    void DrawSimple(CInstance* instance);

    // Vector sprites (kind 1): the data from `data` up to `end` (false for none or for data that
    // does not read), the record's part after the kind word, a frame drawn and tiled.
    bool BuildSWFData(const uint8_t* data, const uint8_t* end, int xorigin, int yorigin);
    bool LoadVectorRecord(const uint8_t* at, const uint8_t* base, const uint8_t* end);
    // A ".vxs" file of vector data, from the save area or the game's files; false when it is
    // found in neither or does not read (the sprite is then cleared).
    bool LoadFromVXSFile(const char* name, int xorigin, int yorigin);
    void ClearSWFData();
    void DrawSWF(int frame, float xorigin, float yorigin, float x, float y, float xscale, float yscale, float angle,
                 uint32_t colour, float alpha);
    void DrawSWFTiled(int frame, float x, float y, float xscale, float yscale, bool htile, bool vtile,
                      float regionLeft, float regionTop, float regionW, float regionH, uint32_t colour, float alpha);
    // One shape of the dictionary (by its id) drawn at once at a depth, a mask up to clipDepth when
    // that is above 0. Masks stay in force from call to call until a shape deeper than they reach
    // is drawn or id -2 ends them all and puts back the states of before the first; id -1 and an
    // id no shape has draw nothing. colour2 is the fringes' outer colour.
    void DrawShape(int id, int depth, int clipDepth, float x, float y, float xscale, float yscale, float angle,
                   uint32_t colour, uint32_t colour2, float alpha);
    // Text in vector shapes is not drawn on this platform.
    void DrawShapeString(const char*, float, float) {}

    bool IsPrecise() const { return m_preciseCollision; }
    bool IsRotatedRect() const { return m_rotatedRect; }
    bool HasLocalFrames() const { return !m_frames.empty() && m_localEntries; }
    bool FramesInGameData() const { return !m_frames.empty() && !m_localEntries; }
    bool NineSliceEnabled() const;
    // Holds the object (null lets go of it): owned by the sprite while collection is off, kept
    // reachable through the sprite's proxy while it is on.
    void Set_NineSliceData(CNineSliceData* object);
    int BitmapCount() const { return int(m_bitmaps.size()); }
    int MaskCount() const { return int(m_masks.size()); }
    const CMask* Mask(int i) const { return i >= 0 && i < MaskCount() ? &m_masks[size_t(i)] : nullptr; }
    // Wraps a frame index into 0 .. frame count - 1.
    int WrapFrame(int frame) const;

    // When set, nothing is culled (room drawing, surfaces and projections set it around draws).
    static bool ms_ignoreCull;

    // Skeleton sprites (kind 2): the skeleton block of a record (false when it is cut short or of
    // an unknown version), a ".json" path with its atlas beside it, and letting go of the data.
    bool LoadSkeletonBlock(const uint8_t* block, const uint8_t* end);
    bool LoadSkeletonFromFile(const char* path);
    void FreeSkeleton();
    // Drawing a skeleton sprite: a sub-image wrapped into the animation's frames, and an
    // instance's pose (the instance set as CSkeletonSprite::ms_drawInstance for the call).
    void DrawSkeletonFrame(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                           float alpha);
    void DrawSkeletonFor(CInstance* instance, float imageIndex, float x, float y, float xscale, float yscale,
                         float angle, uint32_t colour, float alpha);
    CSkeletonSprite* m_skeleton = nullptr;  // owned

    std::vector<CMask> m_masks;
    std::vector<CBitmap32*> m_bitmaps;  // owned
    std::vector<int> m_textures;  // one per local frame, -1 when freed
    std::vector<VXTPageEntry*> m_frames;  // into the game data, or into m_localTPE
    std::vector<VXTPageEntry> m_localTPE;
    const uint8_t* m_packedMasks = nullptr;  // into the game data, not owned
    const uint8_t* m_packedMasksEnd = nullptr;
    const char* m_name = nullptr;  // the sprite list's copy
    const uint8_t* m_sequence = nullptr;  // the sequence record in the game data, when it has one
    // The sequence its frames come from, built from that record once the game data is in.
    CSequence* m_frameSequence = nullptr;
    CNineSliceData* m_nineSlice = nullptr;
    SVectorData* m_vectorData = nullptr;  // owned, kind 1 only
    Sprite_GCProxy* m_gcProxy = nullptr;  // while collection is on and a nine-slice object is held
    int32_t m_bboxMode = BBOX_MODE_AUTOMATIC;
    SSpriteRect m_bbox = {0, 0, 0, 0};
    int32_t m_numb = 0;  // frames
    int32_t m_width = 1, m_height = 1;
    int32_t m_xorigin = 0, m_yorigin = 0;
    int32_t m_cullRadius = 0;
    int32_t m_index = 0;
    int32_t m_packedMaskCount = 0;
    float m_playbackSpeed = 30.0f;
    int32_t m_playbackSpeedType = SPRITE_SPEED_PER_SECOND;
    int32_t m_kind = SPRITE_KIND_BITMAP;
    bool m_vectorInGameData = false;
    bool m_preciseCollision = true;
    bool m_rotatedRect = false;
    bool m_masksBuilt = false;
    bool m_transparent = true;
    bool m_smooth = false;
    bool m_preload = true;
    bool m_separateMasks = true;
    bool m_localEntries = false;

private:
    void FreeBitmaps();
    void FreeLocalEntries();
    void FinishFrames();
    bool Cull(float cx, float cy, float radius) const;
};
