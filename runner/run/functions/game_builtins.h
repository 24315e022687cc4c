// The game built-ins: thin fronts that read their arguments, resolve their target and call the
// command routines that create, find, test, destroy, activate and deactivate instances.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;
class CLayer;

void InitGameFunctions();

// Results that name an instance: its id, or the instance itself in object-reference mode.
void Game_ReturnInstance(RValue& result, CInstance* inst);

// Creation and change (the sequences create and destroy through these too).
CInstance* Command_Create(int object, float x, float y);
CInstance* Command_Create_Depth(int object, float x, float y, int depth, void* sequenceInstance);
CInstance* Command_Create_Layer(int object, float x, float y, int layerId, void* sequenceInstance);
CInstance* Command_Create_Layer(int object, float x, float y, const char* layerName, void* sequenceInstance);
void Command_Destroy(CInstance* inst);
void Command_DestroyAt(float x, float y);
void Command_Change(CInstance* inst, int object, bool runEvents);
void Command_ChangeAt(int object, bool runEvents, float x, float y);
int Command_InstanceNumber(int target);
CInstance* Command_InstanceNearest(int target, float x, float y);
CInstance* Command_InstanceFurthest(int target, float x, float y);

// The cached active and deactivated instances, rebuilt when dirty or when a visitor is given.
struct SInstanceCache {
    CInstance** items = nullptr;
    int count = 0;
    int capacity = 0;
};
using PFN_InstanceVisitor = void (*)(CInstance* inst);
SInstanceCache* GetActiveList(PFN_InstanceVisitor visitor);
SInstanceCache* GetDeactiveList(PFN_InstanceVisitor visitor);

// Entries that compiled code calls without the table.
bool VXKVL_place_free(CInstance* self, float x, float y);
bool VXKVL_instance_exists(CInstance* self, CInstance* other, int target);
int VXKVL_instance_number(CInstance* self, CInstance* other, int target);
int VXKVL_instance_create(float x, float y, int object);
void VXKVL_instance_destroy(CInstance* self, CInstance* other, int argc, RValue* args);
void VXKVL_instance_change(CInstance* self, int object, bool runEvents);
bool VXKVL_position_meeting(CInstance* self, CInstance* other, int target, float x, float y);
void VXKVL_instance_activate_object(CInstance* self, CInstance* other, int target);
