/*
 * Draws the wheel icons and the two logos from code and returns them as PNG bytes. Each picture is
 * a stack of filled shapes on a Picture, where later fills cover earlier ones, so the order of the
 * calls is part of the design. Lettering comes from a small stroke font: glyph gives the polylines
 * of a letter and text places them in a row.
 */
#include "pictures.hpp"

#include "raster.hpp"
#include "rivlox/det_math.hpp"

namespace gamedata {

namespace {

constexpr double kPi = 3.141592653589793;

P2 polar(double cx, double cy, double r, double a) {
    return {cx + r * rivlox::det_cos(a), cy + r * rivlox::det_sin(a)};
}

// A stroke font of the letters the logo needs, on a grid 4 wide and 6 high
// (y down); each letter is a few polylines.
std::vector<std::vector<P2>> glyph(char c) {
    switch (c) {
        case 'Y': return {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}};
        case 'E': return {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}};
        case 'L': return {{{0, 0}, {0, 6}, {4, 6}}};
        case 'K': return {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.6}}, {{1.4, 2.6}, {4, 6}}};
        case 'R': return {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}};
        case 'A': return {{{0, 6}, {2, 0}, {4, 6}}, {{0.7, 4}, {3.3, 4}}};
        // An unlisted character has no strokes, but text still leaves its space, so a new word may
        // need new cases here.
        default: return {};
    }
}

// Text at (x, y) (top left) with `scale` pixels per grid unit.
Shape text(const char* s, double x, double y, double scale, double radius) {
    std::vector<std::vector<P2>> lines;
    for (int i = 0; s[i]; ++i) {
        for (std::vector<P2> line : glyph(s[i])) {
            // Letters advance by 5.2 grid units, 4 for the letter and 1.2 for the gap. With x 100
            // and scale 7 the second letter starts at 100 + 5.2 * 7 = 136.4.
            for (P2& p : line) p = {x + (p.x + 5.2 * i) * scale, y + p.y * scale};
            lines.push_back(line);
        }
    }
    return strokes(lines, radius);
}

}  // namespace

Bytes wheel_icon_png(const WheelDesign& design, const WheelFinish& finish) {
    Picture p(38, 38);
    const double c = 19;
    const Rgba tyre = hex_rgba("1B1B1D"), metal = hex_rgba(finish.rgb), recess = hex_rgba("2A2A2E");
    fill(p, tyre, circle(c, c, 18));
    fill(p, metal, circle(c, c, 11.5));
    switch (design.pattern) {
        case RimPattern::FiveSpoke:
            fill(p, recess, circle(c, c, 10));
            for (int s = 0; s < 5; ++s) {
                // Spokes are a fifth of a turn apart. Since y points down, the quarter turn
                // subtracted here makes the first one point up.
                const double a = 2 * kPi * s / 5 - kPi / 2;
                // The outer end at 10.2 goes just past the recess of radius 10, so that the spoke
                // joins the metal rim; the hub of radius 3 drawn afterwards covers the inner ends
                // at 2.
                fill(p, metal,
                     polygon({polar(c, c, 2, a - 0.9), polar(c, c, 10.2, a - 0.13), polar(c, c, 10.2, a + 0.13),
                              polar(c, c, 2, a + 0.9)}));
            }
            fill(p, metal, circle(c, c, 3));
            break;
        case RimPattern::Dial:
            for (int h = 0; h < 8; ++h) {
                // The half step puts the holes at 22.5, 67.5 degrees and so on. Neighbouring
                // centres are about 5.2 apart, more than the hole diameter of 3.6, so the holes
                // stay separate.
                const P2 q = polar(c, c, 6.8, 2 * kPi * (h + 0.5) / 8);
                fill(p, recess, circle(q.x, q.y, 1.8));
            }
            fill(p, recess, circle(c, c, 1.6));
            break;
        case RimPattern::Steel:
            for (int h = 0; h < 6; ++h) {
                const double a = 2 * kPi * h / 6;
                fill(p, recess, strokes({{polar(c, c, 5.2, a), polar(c, c, 8.0, a)}}, 0.9));
            }
            fill(p, recess, ring(c, c, 3.2, 3.9));
            break;
    }
    return encode_png(p);
}

Bytes product_logo_png() {
    Picture p(256, 96);
    fill(p, hex_rgba("2A2016"), rounded_box(2, 2, 254, 94, 14));
    fill(p, hex_rgba("FF8F3A"), circle(50, 48, 36));
    // An elk's antlers over a stem: the "Y" of the name.
    const std::vector<std::vector<P2>> antlers = {
        {{50, 80}, {50, 54}}, {{50, 54}, {33, 30}}, {{50, 54}, {67, 30}}, {{41, 42}, {28, 40}},
        {{59, 42}, {72, 40}}, {{37, 36}, {34, 22}}, {{63, 36}, {66, 22}},
    };
    // Uses the colour of the plate, so the antlers look cut out of the orange disc.
    fill(p, hex_rgba("2A2016"), strokes(antlers, 3.2));
    fill(p, hex_rgba("F4F2EE"), text("YELK", 100, 14, 7.0, 3.4));
    fill(p, hex_rgba("FFB35C"), text("RALLY", 101, 66, 3.4, 1.7));
    return encode_png(p);
}

Bytes partner_logo_png() {
    Picture p(200, 80);
    const Rgba ink = hex_rgba("2D3A4A"), blue = hex_rgba("4A7BB0");
    fill(p, ink, ring(40, 38, 20, 29));
    // The handle starts about 19.8 from the centre (40, 38), next to the ring's inner radius of
    // 20, so it crosses the ring without a gap.
    fill(p, ink, strokes({{{54, 52}, {70, 68}}}, 4.5));
    fill(p, blue, circle(40, 38, 9));
    // The three bars are 10 high with a corner radius of 5, which makes their ends half circles;
    // they follow each other in steps of 17.
    fill(p, ink, rounded_box(84, 18, 188, 28, 5));
    fill(p, blue, rounded_box(84, 35, 168, 45, 5));
    fill(p, ink, rounded_box(84, 52, 178, 62, 5));
    return encode_png(p);
}

}  // namespace gamedata
