#pragma once

class CInstance;

// One step of an instance's animation: the frame advances by its image speed and wraps at
// either end, raising the animation-end event.
void Instance_Animate(CInstance* inst);
// The step without the event: true when the frame wrapped and the animation-end event is due,
// which the caller then raises as Instance_Animate does.
bool Instance_AnimateAdvance(CInstance* inst);

class CSprite;
// One step of an instance whose sprite's frames come from a sequence: true when the
// animation-end event is due. Installed by the module table; unset, such sprites animate as
// plain ones.
extern bool (*g_pfnAnimateSequenceSprite)(CInstance* inst, CSprite* sprite);
