/*
 * Declares in rooms a function whose body lies in drawing's draw_face.cpp.
 */
#pragma once
int Fixture_DrawFace();
