/*
 * Defines Part_SetupEmbeddedImages with an empty body, so calling it does nothing.
 */
#include "runner/layer/layer_chunks.h"

void Part_SetupEmbeddedImages() {}
