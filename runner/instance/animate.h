#pragma once

class CInstance;

// One step of an instance's animation: the frame advances by its image speed and wraps at
// either end, raising the animation-end event.
void Instance_Animate(CInstance* inst);
// The step without the event: true when the frame wrapped and the animation-end event is due,
// which the caller then raises as Instance_Animate does.
bool Instance_AnimateAdvance(CInstance* inst);
