// Track physics data of a custom piece: the triangle mesh, or the height
// grids and planar polygons with their walls, in the piece frame.
#include <cmath>
#include <cstdint>
#include <vector>

#include "collision/phys_collider.hpp"
#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr std::int32_t kGrass = 4;

// The readers' number rule: a number, a bool as 1 or 0, anything else 0.
double number_of(const Json& v) {
    if (v.is_number()) return v.number;
    if (v.is_bool()) return v.boolean ? 1.0 : 0.0;
    return 0.0;
}

std::int32_t int_of(const Json& v) { return trunc_to_int32(number_of(v)); }

std::vector<double> doubles_of(const Json& array) {
    std::vector<double> out;
    out.reserve(array.elements.size());
    for (const Json& v : array.elements) out.push_back(number_of(v));
    return out;
}

std::vector<std::int32_t> ints_of(const Json& array) {
    std::vector<std::int32_t> out;
    out.reserve(array.elements.size());
    for (const Json& v : array.elements) out.push_back(int_of(v));
    return out;
}

// The surface of a region: by name when it has "surf", else road.
std::int32_t region_surface(const Json& region) {
    return region.has("surf") ? surface_id_from_name(region.get("surf").is_string() ? region.get("surf").text : "") : 1;
}

// The y part of (B - A) x (C - A), in exactly this form.
double upward(const Vec3& A, const Vec3& B, const Vec3& C) {
    return (C.x - A.x) * (B.z - A.z) - (B.x - A.x) * (C.z - A.z);
}

// A, B, C when their normal points up, else A, C, B (also when it is NaN).
MeshTriangle oriented_up(const Vec3& A, const Vec3& B, const Vec3& C, std::int32_t surface) {
    if (upward(A, B, C) >= 0) return MeshTriangle{A, B, C, surface};
    return MeshTriangle{A, C, B, surface};
}

// The indexed mesh ("phys"): triangles in order, dropped by flag bit 0,
// lifted unless grass, oriented up unless flag bit 1 keeps the input winding.
void read_mesh(const Json& phys, double lift, std::vector<MeshTriangle>& out, PhysReadProblems* problems) {
    const std::vector<double> v = doubles_of(phys.get("v"));
    const std::vector<std::int32_t> t = ints_of(phys.get("t"));
    const std::vector<std::int32_t> s = ints_of(phys.get("s"));
    const std::vector<std::int32_t> f = ints_of(phys.get("f"));
    const std::int64_t vertexCount = std::int64_t(v.size() / 3);
    std::size_t count = t.size() / 3;
    if (count > kMaxPhysTriangles) {
        count = kMaxPhysTriangles;
        if (problems) problems->cut += 1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Flags and surface.
        const std::int32_t flags = i < f.size() ? f[i] : 0;
        if (flags & 1) continue;
        const std::int32_t surface = i < s.size() && s[i] != 0 ? s[i] : 1;
        const double yLift = surface == kGrass ? 0.0 : lift;
        // Corners; a triangle naming a vertex the mesh lacks is dropped.
        const std::int32_t ia = t[3 * i], ib = t[3 * i + 1], ic = t[3 * i + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) {
            if (problems) problems->triangles += 1;
            continue;
        }
        const auto vertex = [&](std::int32_t k) {
            const std::size_t at = std::size_t(k) * 3;
            return Vec3{v[at], yLift + v[at + 1], v[at + 2]};
        };
        const Vec3 A = vertex(ia), B = vertex(ib), C = vertex(ic);
        if (flags & 2) {
            // Kept as given, unless it has no area.
            const Vec3 e1{B.x - A.x, B.y - A.y, B.z - A.z}, e2{C.x - A.x, C.y - A.y, C.z - A.z};
            const double nx = e1.y * e2.z - e2.y * e1.z;
            const double ny = upward(A, B, C);
            const double nz = e2.y * e1.x - e1.y * e2.x;
            if (std::sqrt((ny * ny + nx * nx) + nz * nz) < 1e-9) continue;
            out.push_back(MeshTriangle{A, B, C, surface});
        } else {
            out.push_back(oriented_up(A, B, C, surface));
        }
    }
}

// A height grid: two triangles per cell split from (X0, Z1) to (X1, Z0),
// and its border as segments. False (nothing emitted) for a grid without
// cells or with fewer heights than corners.
// Whether a region of `triangles` triangles and `segments` border segments
// still fits the caps of its collision object.
bool fits_caps(std::size_t triangles, std::size_t segments, const std::vector<MeshTriangle>& out,
               std::size_t borderSoFar) {
    return triangles <= kMaxPhysTriangles - out.size() && segments <= kMaxBorderSegments - borderSoFar;
}

bool read_grid(const Json& g, double liftArgument, std::vector<MeshTriangle>& out, PhysRegion& r,
               std::size_t borderSoFar, bool& cut) {
    r.is_grid = true;
    r.surface = region_surface(g);
    r.lift = r.surface == kGrass ? 0.0 : liftArgument;
    r.x0 = number_of(g.get("x").at(0));
    r.x1 = number_of(g.get("x").at(1));
    r.z0 = number_of(g.get("z").at(0));
    r.z1 = number_of(g.get("z").at(1));
    r.nx = int_of(g.get("nx"));
    r.nz = int_of(g.get("nz"));
    r.heights = doubles_of(g.get("h"));
    if (r.nx < 1 || r.nz < 1) return false;
    if (std::uint64_t(r.heights.size()) < (std::uint64_t(r.nx) + 1) * (std::uint64_t(r.nz) + 1)) return false;
    if (!fits_caps(2 * std::uint64_t(r.nx) * std::uint64_t(r.nz), 2 * (std::uint64_t(r.nx) + std::uint64_t(r.nz)), out,
                   borderSoFar)) {
        cut = true;
        return false;
    }
    r.dx = (r.x1 - r.x0) / double(r.nx);
    r.dz = (r.z1 - r.z0) / double(r.nz);

    const std::size_t row = std::size_t(r.nx) + 1;
    const auto H = [&](std::int32_t i, std::int32_t j) {
        return r.lift + r.heights[std::size_t(j) * row + std::size_t(i)];
    };
    for (std::int32_t j = 0; j < r.nz; ++j) {
        for (std::int32_t i = 0; i < r.nx; ++i) {
            const double X0 = i * r.dx + r.x0, X1 = (i + 1) * r.dx + r.x0;
            const double Z0 = j * r.dz + r.z0, Z1 = (j + 1) * r.dz + r.z0;
            const Vec3 P00{X0, H(i, j), Z0}, P10{X1, H(i + 1, j), Z0};
            const Vec3 P01{X0, H(i, j + 1), Z1}, P11{X1, H(i + 1, j + 1), Z1};
            out.push_back(oriented_up(P01, P00, P10, r.surface));
            out.push_back(oriented_up(P01, P10, P11, r.surface));
        }
    }
    // The border; the far sides at the given x1 and z1.
    for (std::int32_t i = 0; i < r.nx; ++i) {
        r.outline.push_back(OutlineSegment{Vec2{i * r.dx + r.x0, r.z0}, Vec2{(i + 1) * r.dx + r.x0, r.z0}});
        r.outline.push_back(OutlineSegment{Vec2{i * r.dx + r.x0, r.z1}, Vec2{(i + 1) * r.dx + r.x0, r.z1}});
    }
    for (std::int32_t j = 0; j < r.nz; ++j) {
        r.outline.push_back(OutlineSegment{Vec2{r.x0, j * r.dz + r.z0}, Vec2{r.x0, (j + 1) * r.dz + r.z0}});
        r.outline.push_back(OutlineSegment{Vec2{r.x1, j * r.dz + r.z0}, Vec2{r.x1, (j + 1) * r.dz + r.z0}});
    }
    return true;
}

// A planar polygon: a fan of its corners on the plane, and its border.
// False (nothing emitted) for a plane whose normal has no y.
bool read_surface(const Json& s, double liftArgument, std::vector<MeshTriangle>& out, PhysRegion& r,
                  std::size_t borderSoFar, bool& cut) {
    r.surface = region_surface(s);
    r.lift = r.surface == kGrass ? 0.0 : liftArgument;
    r.plane_point = json_vec3(s.get("plane").get("p"));
    r.plane_normal = json_vec3(s.get("plane").get("n"));
    r.under = s.has("under") ? number_of(s.get("under")) : -1.0;
    if (r.plane_normal.y == 0) return false;
    const std::size_t corners = s.get("poly").size();
    if (!fits_caps(corners < 2 ? 0 : corners - 2, corners, out, borderSoFar)) {
        cut = true;
        return false;
    }
    for (const Json& corner : s.get("poly").elements)
        r.poly.push_back(Vec2{number_of(corner.at(0)), number_of(corner.at(1))});

    std::vector<Vec3> P;
    P.reserve(r.poly.size());
    for (const Vec2& c : r.poly) P.push_back(Vec3{c.x, region_height_at(r, c.x, c.z), c.z});
    for (std::size_t k = 2; k < P.size(); ++k) out.push_back(oriented_up(P[0], P[k - 1], P[k], r.surface));
    const std::size_t M = r.poly.size();
    for (std::size_t k = 0; k < M; ++k) r.outline.push_back(OutlineSegment{r.poly[k], r.poly[(k + 1) % M]});
    return true;
}

}  // namespace

std::int32_t surface_id_from_name(const std::string& name) {
    if (name == "road" || name == "asphalt") return 1;
    if (name == "dirt") return 2;
    if (name == "ice") return 3;
    if (name == "grass") return 4;
    if (name == "water") return 5;
    return 1;
}

Vec3 json_vec3(const Json& value) {
    return Vec3{number_of(value.at(0)), number_of(value.at(1)), number_of(value.at(2))};
}

std::vector<MeshTriangle> read_phys(const Json& collision, double lift, PhysReadProblems* problems) {
    std::vector<MeshTriangle> out;
    // The indexed mesh, when it has vertices and triangles, stands alone.
    const Json& phys = collision.get("phys");
    if (phys.is_object() && phys.get("v").is_array() && phys.get("t").is_array() && phys.get("t").size() > 0) {
        read_mesh(phys, lift, out, problems);
        return out;
    }
    // Otherwise the grids, then the planar surfaces, then their walls.
    std::vector<PhysRegion> regions;
    std::size_t border = 0;
    const auto add = [&](bool ok, bool cut, PhysRegion& region) {
        if (ok) {
            border += region.outline.size();
            regions.push_back(std::move(region));
        } else if (problems) {
            (cut ? problems->cut : problems->regions) += 1;
        }
    };
    for (const Json& g : collision.get("grids").elements) {
        PhysRegion region;
        bool cut = false;
        const bool ok = read_grid(g, lift, out, region, border, cut);
        add(ok, cut, region);
    }
    for (const Json& s : collision.get("surfaces").elements) {
        PhysRegion region;
        bool cut = false;
        const bool ok = read_surface(s, lift, out, region, border, cut);
        add(ok, cut, region);
    }
    if (!regions.empty()) build_region_walls(regions, out, problems);
    return out;
}

double region_height_at(const PhysRegion& r, double x, double z) {
    if (!r.is_grid) {
        const Vec3& p = r.plane_point;
        const Vec3& n = r.plane_normal;
        return p.y - ((z - p.z) * n.z + (x - p.x) * n.x) / n.y + r.lift;
    }
    // Clamped to the grid; the cell's two triangles as read_phys emits them.
    const double u = js_max(0, js_min(r.nx, (x - r.x0) / r.dx));
    const double v = js_max(0, js_min(r.nz, (z - r.z0) / r.dz));
    const std::int32_t i = trunc_to_int32(js_min(r.nx - 1, std::floor(u)));
    const std::int32_t j = trunc_to_int32(js_min(r.nz - 1, std::floor(v)));
    const double fu = u - i, fv = v - j;
    const std::size_t row = std::size_t(r.nx) + 1;
    // A NaN point truncates to an index outside the grid; its height is NaN.
    if (i < 0 || j < 0 || i >= r.nx || j >= r.nz) return std::nan("");
    const auto H = [&](std::int32_t a, std::int32_t b) {
        return r.lift + r.heights[std::size_t(b) * row + std::size_t(a)];
    };
    if (fu + fv <= 1) return ((H(i + 1, j) - H(i, j)) * fu + H(i, j)) + (H(i, j + 1) - H(i, j)) * fv;
    return ((H(i, j + 1) - H(i + 1, j + 1)) * (1 - fu) + H(i + 1, j + 1)) + (H(i + 1, j) - H(i + 1, j + 1)) * (1 - fv);
}

bool point_in_polygon(const std::vector<Vec2>& poly, double x, double z) {
    bool inside = false;
    const std::size_t n = poly.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Vec2& a = poly[k];
        const Vec2& b = poly[k == 0 ? n - 1 : k - 1];
        if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace rivlox
