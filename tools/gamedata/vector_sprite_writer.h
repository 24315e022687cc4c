#pragma once
// Vector sprites from a small text source of our own: shapes of filled polygons and stroked
// lines, and frames placing them. The writer triangulates the polygons, turns strokes into
// quads, gives every outline its anti-aliasing fringe and lays the result out as the runner's
// vector data.
//
// The source, one statement a line ('#' starts a comment; coordinates in pixels):
//   shape                                   a new shape; shapes are numbered from 0
//   fill solid R G B A                      fill styles of the current shape, numbered from 0
//   fill linear X0 Y0 X1 Y1 (RATIO R G B A)...   colour runs from (X0, Y0) to (X1, Y1)
//   fill radial CX CY RADIUS (RATIO R G B A)...
//   line R G B A                            line styles, numbered from 0
//   polygon FILL X Y X Y ...                a simple polygon, either way round
//   stroke LINE WIDTH open|closed X Y X Y ...
//   frame                                   a new frame
//   place SHAPE DEPTH X Y [XSCALE YSCALE ANGLE [CLIP_DEPTH]]
//   colour MR MG MB MA AR AG AB AA          colour transform of the last placed shape (256 is 1)
#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct VectorSprite {
    std::vector<uint8_t> data;  // the vector data as the sprite record carries it
    float bounds[4] = {};  // x min, x max, y min, y max in pixels, over every frame
    int frames = 0;
};

// Throws std::runtime_error naming the line for a statement it cannot read.
VectorSprite VectorSpriteFromText(const std::string& text);
VectorSprite ReadVectorSprite(const std::string& path);

// The vector data record version our writer produces (meshes with both fringe kinds).
constexpr int32_t kVectorDataVersion = 7;

}  // namespace gamedata
