#pragma once
// A surface's second colour storage. While the view's target waits for a surface's pixels (see
// view_colour.h), a frame that clears that surface whole would first have to copy them out; given
// a second texture and framebuffer instead (with the same depth and stencil), the surface draws
// into those, and its first storage keeps the pixels until they are taken. One surface at a time
// has one: the one whose colour the target waits for.
struct Texture;

// Swaps the surface's GL texture and framebuffer for its second ones (made at the first swap):
// the levels of the target stack and the framebuffer bound follow, and the names the surface had
// come back in *framebuffer and *texture, kept as its second storage until the next swap or until
// it goes. False, with nothing changed, when the surface cannot take one.
bool GLSurfaceSpare_Swap(Texture* surface, unsigned* framebuffer, unsigned* texture);
// The surface's second storage goes (its pixels taken first if the target still waits for them):
// before its own GL objects go.
void GLSurfaceSpare_Drop(Texture* surface);
// True while the surface has a second storage (for tests).
bool GLSurfaceSpare_Has(const Texture* surface);
