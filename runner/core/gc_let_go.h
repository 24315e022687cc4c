#pragma once
// Letting go of a root without freeing the object: see gc_roots.cpp.
class VXObjectBase;

// For an object that stops being a root but stays the collector's to free (an instance leaving
// its room when destroyed or when the room ends). RemoveGCRoot is for an object its owner frees now.
void GCLetGoRoot(VXObjectBase* obj);
