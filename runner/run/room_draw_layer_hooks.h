#pragma once
// What every walk over the layers does around each visible layer: its shader and its begin
// script before, its end script and the shader reset after. The layer records name the values;
// until they carry scripts and shaders, a layer has none and the hooks do nothing.
#include "runner/core/value.h"

class CLayer;

// The depth the layer's contents are drawn at (its forced depth when it has one).
int Layer_DrawDepth(const CLayer* layer);
void Layer_HooksBegin(CLayer* layer, int type, int subtype);
void Layer_HooksEnd(CLayer* layer, int type, int subtype);
// Runs a layer's script value (a method, or a script index that is not -1) for the layer.
void ExecuteLayerScript(int layerId, const RValue* script, int type, int subtype);
