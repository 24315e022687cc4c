#pragma once
// What every walk over the layers does around each visible layer: its effect's "layer_begin", its
// shader and its begin script before; its end script, the shader reset and "layer_end" after.
#include "runner/core/value.h"

class CLayer;

// The depth the layer's contents are drawn at (its forced depth when it has one).
int Layer_DrawDepth(const CLayer* layer);
void Layer_HooksBegin(CLayer* layer, int type, int subtype);
void Layer_HooksEnd(CLayer* layer, int type, int subtype);
// Runs a layer's script value (a method, or a script index that is not -1) for the layer.
// Calls the named function of the layer's effect object with the layer id; filled by the layer
// effects. Unset, or for a layer whose effect is no object, nothing is called.
extern void (*g_pfnLayerEffectFunction)(CLayer* layer, const char* name);
// The call above with the current-event globals naming the layer and the walk's event.
void ExecuteEffectFunction(CLayer* layer, const char* name, int type, int subtype);
void ExecuteLayerScript(int layerId, const RValue* script, int type, int subtype);
