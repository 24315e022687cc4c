/*
 * Calls the registration block of each group of graphics built-ins in turn, from display and
 * window to skeletons and anti-aliasing. A call that is moved shifts the table positions of the
 * built-ins after it.
 */
#include "runner/run/functions/graphic_functions.h"

#include "runner/builtins/graphics_builtins.h"
#include "runner/builtins/skeleton_builtins.h"
#include "runner/run/functions/draw_functions.h"

// The blocks in their fixed order.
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
    InitSkeletonFunctions();
    InitVectorAAFunctions();
}
