#pragma once
// What the layer, element and legacy tile built-ins share: their argument checks, the layer and
// element their arguments name in the target room, and the registration of each family, called
// by CLayerManager::InitLayerFunctions in the table's order.
#include <cstdint>

#include "runner/core/value.h"
#include "runner/layer/layer.h"

struct SRoomLayers;

#define LAYER_BUILTIN(NAME) static void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// False after raising "<name>() - wrong number of arguments" when argc is not want.
bool LayerArgs_Count(int argc, int want, const char* name);
// The same with the built-in's own text for the error.
bool LayerArgs_CountText(int argc, int want, const char* text);
// The layer argument n names in the target room: a string by name, anything else by id.
CLayer* LayerArgs_Layer(SRoomLayers* room, RValue* args, int n);
// The element of the id in argument n in the target room, when it is of the kind.
CLayerElementBase* LayerArgs_Element(RValue* args, int n, int kind);
// A new script array of the reals.
void LayerArgs_RealArray(RValue& result, const double* values, int count);

// The families, in the order of the table.
void Layer_AddLayerBuiltins();  // layers, then the target room, queries and forced depth
void Layer_AddBackgroundBuiltins();
void Layer_AddSpriteBuiltins();
// Making, removing and finding sequence elements, then the rest of their family.
void Layer_AddSequenceBuiltins();
void Layer_AddSequenceElementBuiltins();  // placement, playback, sequence_instance_exists
void Layer_AddActivationBuiltins();
void Layer_AddTilesetBuiltins();
void Layer_AddTileBuiltins();  // legacy tiles and the instance of an instance element
