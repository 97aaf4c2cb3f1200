/*
 * Collects triangles in parallel arrays and writes them as one inline JSON object. quad splits
 * into two calls of facing, which fixes the winding and hands over to triangle, where the flat
 * normal is computed and the data stored. Corners and road values take three entries per triangle,
 * normals and looks one, and every function that adds data must keep these in step, because write
 * finds them by index alone.
 */
#include "mesh_soup.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include "rivlox/det_math.hpp"

namespace gamedata {

namespace {

// Positions in meshes.json have 3 decimals, normals and colours 4.
constexpr int kPositionDecimals = 3;
constexpr int kUnitDecimals = 4;

// A corner position as integer thousandths, the key under which coinciding
// corners meet when smooth normals are formed.
std::tuple<std::int64_t, std::int64_t, std::int64_t> position_key(V3 p) {
    // Rounds to the nearest thousandth, so 1.2341 and 1.2344 both become 1234 and count as the
    // same position.
    auto q = [](double v) { return std::int64_t(std::floor(v * 1000.0 + 0.5)); };
    return {q(p.x), q(p.y), q(p.z)};
}

}  // namespace

V3 unit(V3 v) {
    const double d = std::sqrt(dot(v, v));
    // A zero vector comes back as zero instead of dividing by zero; triangle uses this to detect
    // corners that span no area.
    return d > 0 ? v * (1.0 / d) : V3{};
}

void MeshSoup::triangle(V3 a, V3 b, V3 c, const TriangleLook& look, const double* road) {
    const V3 n = unit(cross(b - a, c - a));
    if (dot(n, n) == 0) {
        std::fprintf(stderr, "make_game_data: a degenerate triangle\n");
        std::abort();
    }
    corners_.insert(corners_.end(), {a, b, c});
    normals_.push_back(n);
    // Without road coordinates zeros are stored, so that the index 3 * t + k holds for each
    // triangle even in a soup that mixes both sorts.
    for (int k = 0; k < 3; ++k) road_.push_back(road ? road[k] : 0.0);
    hasRoad_ = hasRoad_ || road != nullptr;
    looks_.push_back(look);
}

void MeshSoup::facing(V3 a, V3 b, V3 c, V3 towards, const TriangleLook& look, const double* road) {
    // Swapping b and c reverses the cross product and with it the normal. When the face is exactly
    // edge-on to `towards`, the product is 0 and the given order stays.
    if (dot(cross(b - a, c - a), towards) >= 0) {
        triangle(a, b, c, look, road);
    } else if (road) {
        // The road values belong to the corners, so they are swapped along with b and c.
        const double swapped[3] = {road[0], road[2], road[1]};
        triangle(a, c, b, look, swapped);
    } else {
        triangle(a, c, b, look);
    }
}

void MeshSoup::quad(V3 a, V3 b, V3 c, V3 d, V3 towards, const TriangleLook& look, const double* road) {
    if (road) {
        const double first[3] = {road[0], road[1], road[2]};
        // The second triangle is a, c, d, hence the values 0, 2 and 3.
        const double second[3] = {road[0], road[2], road[3]};
        facing(a, b, c, towards, look, first);
        facing(a, c, d, towards, look, second);
    } else {
        facing(a, b, c, towards, look);
        facing(a, c, d, towards, look);
    }
}

void MeshSoup::append(const MeshSoup& other) {
    corners_.insert(corners_.end(), other.corners_.begin(), other.corners_.end());
    normals_.insert(normals_.end(), other.normals_.begin(), other.normals_.end());
    road_.insert(road_.end(), other.road_.begin(), other.road_.end());
    looks_.insert(looks_.end(), other.looks_.begin(), other.looks_.end());
    hasRoad_ = hasRoad_ || other.hasRoad_;
}

V3 MeshSoup::corner(std::size_t tri, int k) const { return corners_[3 * tri + std::size_t(k)]; }
V3 MeshSoup::normal(std::size_t tri) const { return normals_[tri]; }

void MeshSoup::write(JsonText& json, bool carPart, double creaseDegrees) const {
    std::vector<double> v, n, c, ru, ns, m, o;
    for (std::size_t t = 0; t < looks_.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const V3 p = corners_[3 * t + std::size_t(k)];
            v.insert(v.end(), {p.x, p.y, p.z});
            // The flat normal and the colour are repeated for each of the three corners, so "n"
            // and "c" run parallel to "v".
            n.insert(n.end(), {normals_[t].x, normals_[t].y, normals_[t].z});
            c.insert(c.end(), {looks_[t].colour.r, looks_[t].colour.g, looks_[t].colour.b});
            ru.push_back(road_[3 * t + std::size_t(k)]);
        }
        m.push_back(looks_[t].material);
        o.push_back(looks_[t].offset);
    }
    json.begin_object(true);
    json.member_numbers("v", v, kPositionDecimals);
    json.member_numbers("n", n, kUnitDecimals);
    json.member_numbers("c", c, kUnitDecimals);
    if (hasRoad_) json.member_numbers("ru", ru, kUnitDecimals);
    if (carPart) {
        // Smooth normals: at each corner, the area-weighted mean of the faces
        // that share the corner's position and meet this face at less than
        // the crease angle, so that panels round off and edges stay sharp.
        const double creaseCos = rivlox::det_cos(creaseDegrees * 3.141592653589793 / 180.0);
        // Grouping the corners by rounded position means that each corner is compared only with
        // those at the same place, not with the whole mesh.
        std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::vector<std::size_t>> byPosition;
        for (std::size_t i = 0; i < corners_.size(); ++i) byPosition[position_key(corners_[i])].push_back(i);
        for (std::size_t i = 0; i < corners_.size(); ++i) {
            const std::size_t t = i / 3;
            V3 sum{};
            for (const std::size_t j : byPosition[position_key(corners_[i])]) {
                const std::size_t u = j / 3;
                // A larger angle has a smaller cosine. At the default 40 degrees the limit is
                // about 0.766, so a face at 90 degrees, with a dot product of 0, is left out and
                // the edge stays sharp.
                if (dot(normals_[u], normals_[t]) < creaseCos) continue;
                // The length of this cross product is twice the triangle's area; the factor 2 does
                // not matter, since unit scales the sum to length 1.
                const V3 area = cross(corners_[3 * u + 1] - corners_[3 * u], corners_[3 * u + 2] - corners_[3 * u]);
                sum = sum + normals_[u] * std::sqrt(dot(area, area));
            }
            const V3 s = unit(sum);
            ns.insert(ns.end(), {s.x, s.y, s.z});
        }
        json.member_numbers("ns", ns, kUnitDecimals);
        json.member_numbers("m", m, 0);
        json.member_numbers("o", o, kUnitDecimals);
    }
    json.end_object();
}

}  // namespace gamedata
