#pragma once
// The GL driver's texts and limits added to a map, for a system information map.
class CDS_Map;

// "GL_VERSION", "GL_VENDOR", "GL_RENDERER", "GL_EXTENSIONS", "GL_SHADING_LANGUAGE_VERSION" (the
// driver's on the shader path, else "0") as strings and "GL_MAX_TEXTURE_SIZE" as a real; nothing
// for a null map or while no context is current. Keys already in the map keep their values.
void AddGraphicsInfo(CDS_Map* map);
