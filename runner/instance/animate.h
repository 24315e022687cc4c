#pragma once

class CInstance;

// One step of an instance's animation: the frame advances by its image speed and wraps at
// either end, raising the animation-end event.
void Instance_Animate(CInstance* inst);
