#pragma once
// Drawing a sequence element: its instance's node tree as the last update left it, each track
// under its node's transform on top of the world matrix, from the last track of a list to the
// first (so the first is on top), clip masks through the stencil states.
struct tagVXRECT;
class CLayer;
struct CLayerSequenceElement;

void DrawLayerSequenceElement(const tagVXRECT* rect, CLayer* layer, CLayerSequenceElement* element);
