// Linear and potential motion planning: one step towards a goal per call, or the whole walk run
// in advance into a path with self put back where it stood.
#pragma once

class CInstance;
class CPath;

struct SPotentialSettings {
    float maxRotation = 30.0f;
    float rotationStep = 10.0f;
    float ahead = 3.0f;
    bool onSpot = true;
};
extern SPotentialSettings g_PotentialSettings;

void Motion_Potential_Settings(float maxRotation, float rotationStep, float ahead, bool onSpot);
bool Motion_Linear_Step(CInstance* self, float gx, float gy, float step, int obj, bool checkAll);
bool Motion_Linear_Path(CInstance* self, CPath* path, float gx, float gy, float step, int obj, bool checkAll);
bool Motion_Potential_Step(CInstance* self, float gx, float gy, float step, int obj, bool checkAll);
bool Motion_Potential_Path(CInstance* self, CPath* path, float gx, float gy, float step, float factor, int obj,
                           bool checkAll);
