#pragma once
// What sprite and surface drawing need of the instances, cameras and GUI pass in the running
// game: installed by its row of the module table.
void DrawWiring_Install();

struct HTTP_REQ_CONTEXT;
// The end of a sprite's web load (the request's user data is its SSpriteWebLoad): decodes the
// bytes into the sprite and makes the image-loaded event's map; and the request's cleanup.
int ASYNCFunc_SpriteAdd(HTTP_REQ_CONTEXT* req, void* userData, int* map);
void ASYNCFunc_SpriteCleanup(HTTP_REQ_CONTEXT* req);
