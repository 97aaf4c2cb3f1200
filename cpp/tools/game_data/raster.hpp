#pragma once
// Drawing into pictures: shapes given by an inside test, filled with a
// colour at 4 x 4 samples per pixel (the share of samples inside is the
// coverage) and laid over what is there ("over" compositing, straight alpha).

#include <functional>
#include <vector>

#include "png_image.hpp"

namespace gamedata {

struct P2 {
    double x, y;
};

using Shape = std::function<bool(double x, double y)>;

void fill(Picture& picture, Rgba colour, const Shape& inside);

Shape circle(double cx, double cy, double r);
Shape ring(double cx, double cy, double inner, double outer);
// Even-odd rule over the polygon's edges.
Shape polygon(std::vector<P2> points);
// Points within `radius` of any of the segments of a polyline.
Shape strokes(std::vector<std::vector<P2>> lines, double radius);
Shape rounded_box(double x0, double y0, double x1, double y1, double radius);

Rgba hex_rgba(const char* hex, std::uint8_t alpha = 255);

}  // namespace gamedata
