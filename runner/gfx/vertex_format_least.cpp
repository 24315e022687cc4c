/*
 * Looks nothing up: the answer is null whatever the handle.
 */
#include "runner/gfx/vertex_format_least.h"

VertexFormat* GetVertexFormat(int) { return nullptr; }
