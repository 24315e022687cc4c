// The motion and placement commands behind the move_* built-ins, for the built-ins, the compiled
// game's direct entries and the planners.
#pragma once

class CInstance;

void Command_Snap(CInstance* self, float hsnap, float vsnap);
bool Command_IsSnapped(const CInstance* self, float hsnap, float vsnap);
// Up to 100 random tries for a spot free of solid instances; self stays put when none is.
void Command_MoveRandom(CInstance* self, int hsnap, int vsnap);
void Command_Wrap(CInstance* self, bool horizontal, bool vertical, float margin);
void Command_MoveContact(CInstance* self, float direction, float maximum, bool all);
void Command_MoveOutside(CInstance* self, float direction, float maximum, bool all);
void Command_Bounce(CInstance* self, bool advanced, bool all);

// Entries that compiled code calls without the table.
void VXKVL_move_snap(CInstance* self, float hsnap, float vsnap);
void VXKVL_motion_set(CInstance* self, float direction, float speed);
