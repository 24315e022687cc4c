// Separating-axis tests for rotated-rectangle masks. Intervals that only touch are separated.
#pragma once

class CInstance;

struct SAPoint {
    double x, y;
};
struct SABox {
    SAPoint p[4];  // (x1, y1), (x2, y1), (x2, y2), (x1, y2) turned into the room
};
struct SALine {
    SAPoint p[2];
};
struct SAAxis {
    float x, y;
};
struct SAInterval {
    float min, max;
};

void getPoints(const CInstance* inst, SABox& box);
void getPointsLine(double x1, double y1, double x2, double y2, SALine& line);
void sa_getAxes(const SABox& box, SAAxis axes[2]);
SAAxis sa_getAxisLine(const SALine& line);
SAInterval sa_getProjection(const SABox& box, SAAxis axis);
SAInterval sa_getProjectionLine(const SALine& line, SAAxis axis);
bool sa_checkCollision(const SABox& a, const SABox& b);
bool sa_checkCollisionPoint(const SABox& box, SAPoint point);
bool sa_checkCollisionEllipse(const SABox& box, SAPoint centre, double rx, double ry);
bool sa_checkCollisionLine(const SABox& box, const SALine& line);

bool SeparatingAxisCollision(const CInstance* a, const CInstance* b);
bool SeparatingAxisCollisionPoint(const CInstance* inst, double x, double y);
bool SeparatingAxisCollisionLine(const CInstance* inst, double x1, double y1, double x2, double y2);
bool SeparatingAxisCollisionBox(const CInstance* inst, double x1, double y1, double x2, double y2);
bool SeparatingAxisCollisionEllipse(const CInstance* inst, double x1, double y1, double x2, double y2);

struct SSpriteRect;
// Whether a point lies in the ellipse inscribed in an integer rectangle.
bool InEll(const SSpriteRect& rect, int px, int py);
