// A path asset: control points as set, and the points computed from them (the points
// themselves, or a subdivided smooth curve) with the distance travelled to each, from which
// every position along the path is read.
#pragma once

#include <cstdint>

struct SPathPoint {
    float x, y, speed;
};

struct SPathComputed {
    float x, y, speed, distance;
};

struct VXPath;

// Returned for a control point index out of range.
extern const SPathPoint g_wayPoint;

class CPath {
public:
    CPath() = default;
    ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    void SetKind(int kind);
    void SetClosed(bool closed);
    void SetPrecision(int precision);
    const SPathPoint& GetPoint(int n) const;
    void AddPoint(float x, float y, float speed);
    // Appends many points with one recomputation, for paths built point by point in code.
    void AddPoints(const SPathPoint* points, int count);
    void InsertPoint(int n, float x, float y, float speed);
    void ChangePoint(int n, float x, float y, float speed);
    void DeletePoint(int n);
    void Clear();
    void Assign(const CPath* source);
    void Append(const CPath* other);
    void Reverse();
    void Shift(float dx, float dy);
    void Mirror();
    void Flip();
    void Rotate(float degrees);
    void Scale(float sx, float sy);

    void GetPosition(float t, float* x, float* y, float* speed) const;
    float XPosition(float t) const;
    float YPosition(float t) const;
    float Speed(float t) const;

    float GetPathLength() const { return m_length; }
    int GetCount() const { return m_count; }
    int GetKind() const { return m_kind; }
    bool GetClosed() const { return m_closed; }
    int GetPrecision() const { return m_precision; }
    int GetComputedCount() const { return m_intCount; }
    const SPathComputed& GetComputed(int n) const { return m_intPoints[n]; }

    // Fills the path from a record of the game data; base is the start of the file.
    void LoadFromChunk(const VXPath* record, const uint8_t* base);

private:
    void ComputeInternal();
    void ComputeLinear();
    void ComputeCurved();
    void ComputeLength();
    void HandlePiece(int depth, SPathPoint a, SPathPoint b, SPathPoint c);
    void AddComputed(const SPathPoint& p);
    void GrowControl(int needed);
    void Centre(float* cx, float* cy) const;

    int32_t m_pointsCapacity = 0;
    SPathPoint* m_points = nullptr;
    int32_t m_intCapacity = 0;
    SPathComputed* m_intPoints = nullptr;
    int32_t m_count = 0;
    int32_t m_kind = 0;
    bool m_closed = true;
    int32_t m_precision = 4;
    int32_t m_intCount = 0;
    float m_length = 0.0f;
};

// The layout of a path record in the game data.
struct VXPath {
    uint32_t nameOffset;
    int32_t kind;
    uint32_t closed;
    int32_t precision;
    int32_t count;
    SPathPoint points[1];
};
