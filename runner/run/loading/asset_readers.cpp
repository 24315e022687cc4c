/*
 * Hands the tag chunk to Tags_LoadChunk, dropping the file pointer.
 */
#include "runner/run/loading/asset_readers.h"

#include "runner/run/functions/tags.h"

bool Tags_Load(uint8_t* body, uint32_t size, uint8_t*) { return Tags_LoadChunk(body, size); }
