#include "runner/run/graphic_functions.h"

#include "runner/builtins/graphics_builtins.h"
#include "runner/run/draw_functions.h"

// The blocks in their fixed order. Blocks whose built-ins the runner does not have yet keep
// their place here as comments, so the order stays visible: text and skeletons.
void InitGraphicFunctions()
{
    InitDisplayFunctions();
    InitWindowFunctions();
    InitScreenSaveFunctions();
    InitColourFunctions();
    InitShapeFunctions();
    InitColouredShapeFunctions();
    InitPrimitiveFunctions();
    InitAssetInfoFunctions();
    InitTextFunctions();
    InitSpriteDrawFunctions();
    InitCornerIdFunction();
    InitSurfaceFunctions();
    // skeleton_animation_set ... skeleton_find_slot
    InitVectorAAFunctions();
}
