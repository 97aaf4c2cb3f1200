/*
 * Draws shapes by asking, for sample points of the picture, whether they lie inside. Each shape
 * function returns a test that holds its own copy of the parameters, and fill runs that test over
 * the whole picture and blends the colour in. Coordinates are in pixels with y downwards, and
 * pixel (x, y) spans x to x + 1. Later fills cover earlier ones, so call order sets the layering.
 */
#include "raster.hpp"

#include <cmath>

namespace gamedata {

void fill(Picture& picture, Rgba colour, const Shape& inside) {
    constexpr int kSamples = 4;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            int hits = 0;
            // Samples sit at the centres of a 4 x 4 grid: for x = 3 at 3.125, 3.375, 3.625 and
            // 3.875.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            if (hits == 0) continue;
            // Integer "over" compositing: a = source alpha x coverage.
            const int a = colour.a * hits / (kSamples * kSamples);
            Rgba& d = picture.at(x, y);
            const int outA = a + d.a * (255 - a) / 255;
            if (outA == 0) continue;
            // Dividing by outA returns to straight alpha; zero was skipped above. A channel of
            // 200, opaque, on a clear pixel with 8 hits has a = outA = 127 and stays 200.
            auto mix = [&](int s, int t) { return std::uint8_t((s * a + t * d.a * (255 - a) / 255) / outA); };
            d = Rgba{mix(colour.r, d.r), mix(colour.g, d.g), mix(colour.b, d.b), std::uint8_t(outA)};
        }
    }
}

Shape circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ring(double cx, double cy, double inner, double outer) {
    return [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}

Shape polygon(std::vector<P2> points) {
    return [points = std::move(points)](double x, double y) {
        bool in = false;
        // j trails i and starts at the last point, which closes the outline.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const P2 a = points[i], b = points[j];
            // Counting one end of an edge but not the other takes a shared corner once, and skips
            // level edges before the division by their zero height.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
}

Shape strokes(std::vector<std::vector<P2>> lines, double radius) {
    return [lines = std::move(lines), radius](double x, double y) {
        for (const std::vector<P2>& line : lines) {
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const P2 a = line[i], b = line[i + 1];
                const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                // t is the nearest point along the segment, clamped so the ends come out round. A
                // zero-length segment gives a disc.
                double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
                if (ex * ex + ey * ey <= radius * radius) return true;
            }
        }
        return false;
    };
}

Shape rounded_box(double x0, double y0, double x1, double y1, double radius) {
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        // Clamps to the box shrunk by radius. In a box from 0 to 10 with radius 2, (0.2, 0.2) is
        // measured from (2, 2): 6.48 exceeds 4, so it is outside.
        const double cx = x < x0 + radius ? x0 + radius : (x > x1 - radius ? x1 - radius : x);
        const double cy = y < y0 + radius ? y0 + radius : (y > y1 - radius ? y1 - radius : y);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Rgba hex_rgba(const char* hex, std::uint8_t alpha) {
    // Setting bit 0x20 makes letters lower case, so 'F' and 'f' both give 15. The text must start
    // with six hex digits, without '#'.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    auto byte = [&](int i) { return std::uint8_t(nibble(hex[i]) * 16 + nibble(hex[i + 1])); };
    return Rgba{byte(0), byte(2), byte(4), alpha};
}

}  // namespace gamedata
