/*
 * Wraps two optional hooks so that callers needn't test whether they are installed.
 */
#include "runner/layer/layer_hooks.h"

SLayerHooks g_LayerHooks;

bool Layer_InGameData(const void* p) { return p && g_LayerHooks.inGameData && g_LayerHooks.inGameData(p); }

SRoomLayers* Layer_RunningRoom() { return g_LayerHooks.room ? g_LayerHooks.room(-1) : nullptr; }
