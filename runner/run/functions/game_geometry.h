// The shape tests behind the point_in_* and rectangle_in_* built-ins: 0 apart, 1 the first shape
// wholly inside, 2 overlapping.
#pragma once

class CInstance;

bool Geom_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
int Geom_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2);
int Geom_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                             float x3, float y3);
int Geom_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r);
double Geom_DistanceToPoint(CInstance* self, float x, float y);
// 1000000 when obj has no other live instance.
double Geom_DistanceToObject(CInstance* self, CInstance* other, int obj);
