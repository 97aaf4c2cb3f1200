// The authored built-in shapes.
//
// Curved road elements are sheets sampled from the same formulas as the
// exact element surfaces (the loop circle, the half-pipe cylinder, the banked
// turn's cone, the bank's sine ramp and the spiral's helix), with the
// formula's normal at every corner, so that the mesh and the closed form
// agree to the sampling (well under a unit). The rest are simple closed
// solids of their kind sized to their tile: boxes, prisms, wedges.
//
// Everything is built once on first use with the fdlibm sine and cosine,
// never the thread's trigonometry mode, so the meshes are the same whatever
// a race has switched before the first lookup.
#include "collision/builtin_shape_forms.hpp"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "rivlox/det_math.hpp"

namespace rivlox::builtin_mesh {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGround = -2;  // the tile's ground below the road surface
constexpr double kTile = 512;   // half a tile
constexpr double kRoadHalf = 120;
constexpr double kKerbHalf = 132;
constexpr double kHill = 450;  // plateau and elevated decks

// The loop: a circle of radius 447 around (y 524, z 0) across x, kept from
// 30 degrees past its foot round the top to 30 degrees before it; the
// entry and exit lanes meet it there along arcs tangent to the road.
constexpr double kLoopRadius = 447;
constexpr double kLoopCentreY = 524;
constexpr double kLoopKeep = kPi / 6;
// Half-pipes and tubes: radius 117.9 around the line y 119.5 along z.
constexpr double kPipeRadius = 117.9;
constexpr double kPipeAxisY = 119.5;

double sin_(double a) { return det_sin_fdlibm(a); }
double cos_(double a) { return det_cos_fdlibm(a); }

struct V {
    double x, y, z;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V a, V b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V unit(V a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1 / l) : V{0, 1, 0};
}

// A surface point with its normal.
struct SP {
    V p, n;
};

// Collects triangles with corner normals; vertices at the same position are
// one vertex, so neighbouring triangles share their edges.
class Builder {
public:
    // A triangle wound so that (b - a) x (c - a) agrees with the normals'
    // sum; zero-area triangles are left out.
    void tri(SP a, SP b, SP c) {
        const V f = cross(b.p - a.p, c.p - a.p);
        if (dot(f, f) <= 1e-12) return;
        if (dot(f, (a.n + b.n) + c.n) < 0) std::swap(b, c);
        for (const SP& s : {a, b, c}) {
            t_.push_back(vertex(s.p));
            for (const double k : {s.n.x, s.n.y, s.n.z}) n_.push_back(k);
        }
    }

    // A flat convex polygon, its corners counter-clockwise seen from the side
    // it faces: a fan with the face normal at every corner.
    void face(const std::vector<V>& poly) {
        V sum{0, 0, 0};
        for (std::size_t i = 1; i + 1 < poly.size(); ++i) sum = sum + cross(poly[i] - poly[0], poly[i + 1] - poly[0]);
        const V n = unit(sum);
        for (std::size_t i = 1; i + 1 < poly.size(); ++i) tri({poly[0], n}, {poly[i], n}, {poly[i + 1], n});
    }

    // A sheet sampled at (u, v) in [0, 1] x [0, 1] on an nu x nv grid.
    template <class F>
    void sheet(int nu, int nv, F at) {
        std::vector<SP> g;
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) g.push_back(at(double(i) / nu, double(j) / nv));
        const auto k = [&](int i, int j) { return g[std::size_t(j * (nu + 1) + i)]; };
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                tri(k(i, j), k(i + 1, j), k(i + 1, j + 1));
                tri(k(i, j), k(i + 1, j + 1), k(i, j + 1));
            }
    }

    // A face of a convex solid around `centre`: wound to face away from it.
    void face_out(std::vector<V> poly, V centre) {
        V sum{0, 0, 0}, mid{0, 0, 0};
        for (std::size_t i = 1; i + 1 < poly.size(); ++i) sum = sum + cross(poly[i] - poly[0], poly[i + 1] - poly[0]);
        for (const V& p : poly) mid = mid + p * (1.0 / double(poly.size()));
        if (dot(sum, mid - centre) < 0) poly = std::vector<V>(poly.rbegin(), poly.rend());
        face(poly);
    }

    // A closed convex solid from its faces, each a list of corners in order
    // round the face (either way round).
    void convex(const std::vector<std::vector<V>>& faces) {
        V centre{0, 0, 0};
        double count = 0;
        for (const auto& f : faces)
            for (const V& p : f) centre = centre + p, count += 1;
        centre = centre * (1 / count);
        for (const auto& f : faces) face_out(f, centre);
    }

    // A closed box between two corners.
    void box(V lo, V hi) {
        const V c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                        {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        convex({{c[0], c[1], c[2], c[3]},
                {c[4], c[5], c[6], c[7]},
                {c[0], c[1], c[5], c[4]},
                {c[3], c[2], c[6], c[7]},
                {c[0], c[3], c[7], c[4]},
                {c[1], c[2], c[6], c[5]}});
    }

    // A closed convex solid between two rings of the same corner count, in
    // the same order round.
    void frustum(const std::vector<V>& bottom, const std::vector<V>& top) {
        std::vector<std::vector<V>> faces{bottom, top};
        for (std::size_t i = 0; i < bottom.size(); ++i) {
            const std::size_t k = (i + 1) % bottom.size();
            faces.push_back({bottom[i], bottom[k], top[k], top[i]});
        }
        convex(faces);
    }

    // A closed prism along x from x0 to x1 over a convex profile of (z, y).
    void prism_x(double x0, double x1, const std::vector<std::pair<double, double>>& profile) {
        std::vector<V> a, b;
        for (const auto& [z, y] : profile) a.push_back({x0, y, z}), b.push_back({x1, y, z});
        frustum(a, b);
    }
    // The same along z over a profile of (x, y).
    void prism_z(double z0, double z1, const std::vector<std::pair<double, double>>& profile) {
        std::vector<V> a, b;
        for (const auto& [x, y] : profile) a.push_back({x, y, z0}), b.push_back({x, y, z1});
        frustum(a, b);
    }

    // A flat road sheet at height y over a rectangle.
    void flat(double x0, double x1, double z0, double z1, double y = 0) {
        face({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}});
    }

    std::vector<double> v_, n_;
    std::vector<std::int32_t> t_;

private:
    std::int32_t vertex(V p) {
        const auto key = std::make_tuple(p.x, p.y, p.z);
        const auto found = index_.find(key);
        if (found != index_.end()) return found->second;
        const std::int32_t i = std::int32_t(v_.size() / 3);
        v_.insert(v_.end(), {p.x, p.y, p.z});
        index_.emplace(key, i);
        return i;
    }
    std::map<std::tuple<double, double, double>, std::int32_t> index_;
};

// --- road elements ---------------------------------------------------------

// The loop circle at angle a from its foot (0 at the foot, pi at the top),
// its normal towards the centre.
SP loop_point(double x, double a) {
    const double c = cos_(a), s = sin_(a);
    return {{x, kLoopCentreY - kLoopRadius * c, kLoopRadius * s}, {0, c, -s}};
}

// The ring of the loop from 30 degrees to 330 degrees; its lane drifts from
// the -x half of the road to the +x half on the way round, so that the exit
// clears the entry.
void loop_ring(Builder& b) {
    b.sheet(2, 80, [](double u, double v) {
        const double a = kLoopKeep + v * (2 * kPi - 2 * kLoopKeep);
        const double drift = (v - 0.5) * 2 * kRoadHalf;
        return loop_point(drift + (u - 0.5) * 2 * kRoadHalf, a);
    });
}

// The lanes to and from the ring: flat road, then a circular arc tangent to
// the road that meets the ring at its 30-degree ends with the ring's slope.
void loop_lanes(Builder& b) {
    const SP keep = loop_point(0, kLoopKeep);
    const double rise = keep.p.y;                   // height of the ring's end
    const double R = rise / (1 - cos_(kLoopKeep));  // the arc's radius
    const double z0 = keep.p.z - R * sin_(kLoopKeep);
    for (const double side : {-1.0, 1.0}) {
        // Entry (side -1): x -240 .. 0 driven +z up to the ring at z > 0;
        // exit (side +1): x 0 .. 240, mirrored in z.
        const double x0 = side < 0 ? -2 * kRoadHalf : 0, x1 = x0 + 2 * kRoadHalf;
        b.sheet(1, 24, [&](double u, double v) {
            const double a = v * kLoopKeep;
            const double z = z0 + R * sin_(a);
            const double y = R * (1 - cos_(a));
            const double x = x0 + u * (x1 - x0);
            return SP{{x, y, -side * z}, {0, cos_(a), side * sin_(a)}};
        });
        if (side < 0)
            b.flat(x0, x1, -kTile, z0);
        else
            b.flat(x0, x1, -z0, kTile);
    }
}

// The half-pipe cylinder at angle a from its bottom (positive towards +x).
SP pipe_point(double a, double z, double r = kPipeRadius) {
    const double c = cos_(a), s = sin_(a);
    return {{r * s, kPipeAxisY - r * c, z}, {-s, c, 0}};
}

// A sheet of the pipe cylinder over the angles -half(v) .. half(v), in
// `rows` rows along z (one where the angles stay: the cylinder is straight
// along z).
template <class F>
void pipe_sheet(Builder& b, int around, F half, int rows = 1) {
    b.sheet(around, rows, [&](double u, double v) {
        const double h = half(v);
        return pipe_point(-h + u * 2 * h, -kTile + v * 2 * kTile);
    });
}

// The road under a half-round vault of radius 180, facing inwards.
void vaulted_tunnel(Builder& b) {
    b.flat(-180, 180, -kTile, kTile);
    b.sheet(24, 2, [](double u, double v) {
        const double a = kPi * u, c = cos_(a), s = sin_(a);
        return SP{{180 * c, 180 * s, -kTile + v * 2 * kTile}, {-c, -s, 0}};
    });
}

// A tube wall of the pipe's axis with thickness, closed at its ends: the
// inside on the cylinder, the outside 8 further out.
void thick_tube(Builder& b) {
    constexpr int kAround = 48;
    const double ro = kPipeRadius + 8;
    for (int i = 0; i < kAround; ++i) {
        // The last step ends on the first corner's angle exactly, closing the ring.
        const double a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * ((i + 1) % kAround) / kAround;
        const auto at = [&](double a, double z, double r, double sign) {
            SP s = pipe_point(a, z, r);
            s.n = s.n * sign;
            return s;
        };
        // Inner face: its normal points to the axis, away from the wall's material.
        b.tri(at(a0, -kTile, kPipeRadius, 1), at(a1, -kTile, kPipeRadius, 1), at(a1, kTile, kPipeRadius, 1));
        b.tri(at(a0, -kTile, kPipeRadius, 1), at(a1, kTile, kPipeRadius, 1), at(a0, kTile, kPipeRadius, 1));
        b.tri(at(a0, -kTile, ro, -1), at(a1, -kTile, ro, -1), at(a1, kTile, ro, -1));
        b.tri(at(a0, -kTile, ro, -1), at(a1, kTile, ro, -1), at(a0, kTile, ro, -1));
        for (const double z : {-kTile, kTile}) {
            const V n{0, 0, z < 0 ? -1.0 : 1.0};
            const SP p0 = at(a0, z, kPipeRadius, 1), p1 = at(a1, z, kPipeRadius, 1);
            const SP q0 = at(a0, z, ro, 1), q1 = at(a1, z, ro, 1);
            b.tri({p0.p, n}, {q0.p, n}, {q1.p, n});
            b.tri({p0.p, n}, {q1.p, n}, {p1.p, n});
        }
    }
}

// The banked turn: a quarter cone about (-1024, -1024) rising 13/24 of a
// unit per unit of radius between the radii 1416 and 1656.
void banked_turn(Builder& b) {
    const double k = std::sqrt(1.2934027777777777);
    // Straight along each radius: one triangle pair spans the width.
    b.sheet(1, 48, [k](double u, double v) {
        const double R = 1416 + u * 240, a = v * kPi / 2;
        const double c = cos_(a), s = sin_(a);
        return SP{{c * R - 1024, (R - 1416) * 0.5416666666666666, s * R - 1024},
                  {(c * -0.5416666666666666) / k, 1 / k, (s * -0.5416666666666666) / k}};
    });
}

// A bank: flat before z -334, rising along a sine to 130 at z 514 on one
// side; sigma -1 raises the +x side, +1 the -x side.
void bank_ramp(Builder& b, double sigma) {
    b.sheet(2, 32, [sigma](double u, double v) {
        const double x = -kRoadHalf + u * 2 * kRoadHalf, t = -kTile + v * 2 * kTile;
        const double w = ((t + 334) * 1.5707963267948966) / 848;
        const double H = t <= -334 ? 0 : sin_(w) * 130;
        const double G = t > -334 ? cos_(w) * 0.24080604066431197 : 0;
        const double F = (kRoadHalf - sigma * x) / 240;
        return SP{{x, H * F, t}, unit({sigma * H / 240, 1, -(G * F)})};
    });
}

// The spiral's ramp: half a turn and more of a helix between the radii 392
// and 632, rising 19/15 of a unit per degree up to 345 degrees and 13/15
// after, 450 in all; s -1 winds the other way. Walls 24 high stand on both
// edges, facing the ramp.
SP helix_point(double s, double A, double R) {
    const double a = A * kPi / 180;
    const double c = cos_(a), sn = sin_(a);
    const double h = A <= 345 ? (A * 19) / 15 : ((A - 345) * 13) / 15 + 437;
    const double m = ((A <= 345 ? 19.0 : 13.0) / 15 * 180) / kPi;
    const V t{m * sn, R, (-m) * c};
    const double len = std::sqrt(((t.x * t.x + 0) + R * R) + t.z * t.z);
    return {{(c * R) * s, h, sn * R}, {(t.x / len) * s, R / len, t.z / len}};
}

void spiral(Builder& b, double s) {
    // 69 steps of 5 degrees to 345, then 3 more to 360: a row on the bend.
    const auto angle = [](double v) {
        const double k = v * 72;
        return k <= 69 ? k * 5 : 345 + (k - 69) * 5;
    };
    b.sheet(2, 72, [&](double u, double v) { return helix_point(s, angle(v), 392 + u * 240); });
    for (const double R : {392.0, 632.0}) {
        const double facing = R < 500 ? 1 : -1;  // towards the ramp
        b.sheet(1, 72, [&](double u, double v) {
            const double A = angle(v), a = A * kPi / 180;
            SP p = helix_point(s, A, R);
            p.p.y += u * 24;
            p.n = V{s * cos_(a) * facing, 0, sin_(a) * facing};
            return p;
        });
    }
}

// A flat road strip that shifts sideways by `shift` over the tile along a
// smooth step.
void offset_road(Builder& b, double shift) {
    b.sheet(2, 16, [shift](double u, double v) {
        const double z = -kTile + v * 2 * kTile;
        const double step = v * v * (3 - 2 * v);
        const double x = (step - 0.5) * shift + (u - 0.5) * 2 * kRoadHalf;
        return SP{{x, 0, z}, {0, 1, 0}};
    });
}

// A flat quarter annulus about the tile corner (cx, cz) between two radii.
void flat_arc(Builder& b, double cx, double cz, double r0, double r1, int around = 24) {
    b.sheet(2, around, [=](double u, double v) {
        const double R = r0 + u * (r1 - r0), a = v * kPi / 2;
        return SP{{cx + R * cos_(a), 0, cz + R * sin_(a)}, {0, 1, 0}};
    });
}

// A plane sheet over the road's width rising by `rise` from z -512 to +512.
void slope(Builder& b, double half, double rise) {
    const V n = unit({0, 2 * kTile, -rise});
    b.sheet(1, 1, [=](double u, double v) { return SP{{-half + u * 2 * half, v * rise, -kTile + v * 2 * kTile}, n}; });
}

// --- solids ----------------------------------------------------------------

// A gable-roofed building along z: walls to `eaves`, ridge at `ridge`.
void gabled(Builder& b, double cx, double halfX, double halfZ, double eaves, double ridge) {
    b.prism_z(-halfZ, halfZ,
              {{cx - halfX, kGround}, {cx + halfX, kGround}, {cx + halfX, eaves}, {cx, ridge}, {cx - halfX, eaves}});
}

// An elevated deck with its top at `top`, on two piers.
void deck(Builder& b, double top) {
    b.box({-kKerbHalf, top - 16, -kTile}, {kKerbHalf, top, kTile});
    for (const double z : {-256.0, 256.0}) b.box({-40, kGround, z - 40}, {40, top - 16, z + 40});
}

// A wedge rising north over the tile: from the road at z -512 to `top`.
void wedge(Builder& b, double halfX, double top) {
    b.prism_x(-halfX, halfX, {{kTile, kGround}, {kTile, top}, {-kTile, 0}, {-kTile, kGround}});
}

// A finishing gantry: two posts beside the road and a beam over it.
void gantry(Builder& b) {
    for (const double x : {-200.0, 200.0}) b.box({x - 12, 0, -12}, {x + 12, 280, 12});
    b.box({-224, 280, -12}, {224, 304, 12});
}

// --- the table of forms --------------------------------------------------

struct Entry {
    FormKind kind;
    double halfSpan;
    void (*build)(Builder&);
};

const std::map<std::string, Entry>& entries() {
    using K = FormKind;
    static const std::map<std::string, Entry> all = {
        // Walls and barriers.
        {"barr", {K::Solid, kTile, [](Builder& b) { b.box({-256, kGround, -16}, {256, 30, 16}); }}},
        // Buildings.
        {"barn", {K::Solid, kTile, [](Builder& b) { gabled(b, 0, 200, 300, 200, 320); }}},
        {"zbar", {K::Solid, kTile, [](Builder& b) { gabled(b, 0, 200, 300, 200, 320); }}},
        {"zbrn", {K::Solid, kTile, [](Builder& b) { gabled(b, 0, 160, 360, 160, 280); }}},
        {"rest",
         {K::Solid, kTile, [](Builder& b) {
              gabled(b, 260, 180, 220, 140, 220);
              b.box({-420, kGround, -300}, {-300, 40, -180});  // a kiosk by the road
          }}},
        {"zres", {K::Solid, kTile, [](Builder& b) { gabled(b, 260, 180, 220, 140, 220); }}},
        {"sest",
         {K::Solid, kTile, [](Builder& b) {
              b.box({160, kGround, -240}, {460, 180, 240});
              b.box({140, 180, -260}, {480, 196, 260});
          }}},
        {"zser", {K::Solid, kTile, [](Builder& b) { b.box({160, kGround, -240}, {460, 196, 240}); }}},
        {"offi", {K::Solid, kTile, [](Builder& b) { b.box({-300, kGround, -300}, {300, 800, 300}); }}},
        {"zoff", {K::Solid, kTile, [](Builder& b) { b.box({-300, kGround, -300}, {300, 800, 300}); }}},
        {"offl", {K::Solid, kTile, [](Builder& b) { b.box({-480, kGround, -320}, {-180, 640, 320}); }}},
        {"zofl", {K::Solid, kTile, [](Builder& b) { b.box({-480, kGround, -320}, {-180, 640, 320}); }}},
        {"offr", {K::Solid, kTile, [](Builder& b) { b.box({180, kGround, -320}, {480, 640, 320}); }}},
        {"zofr", {K::Solid, kTile, [](Builder& b) { b.box({180, kGround, -320}, {480, 640, 320}); }}},
        {"gass",
         {K::Solid, kTile, [](Builder& b) {
              b.box({200, kGround, -200}, {460, 200, 200});  // the shop
              b.box({-240, 180, -160}, {120, 200, 160});     // the canopy on four posts
              for (const double x : {-200.0, 80.0})
                  for (const double z : {-120.0, 120.0}) b.box({x - 10, kGround, z - 10}, {x + 10, 180, z + 10});
          }}},
        {"zgas", {K::Solid, kTile, [](Builder& b) { b.box({200, kGround, -200}, {460, 200, 200}); }}},
        {"temp",
         {K::Solid, kTile, [](Builder& b) {
              b.box({-360, kGround, -360}, {360, 80, 360});
              b.box({-260, 80, -260}, {260, 180, 260});
              b.box({-160, 180, -160}, {160, 300, 160});
          }}},
        {"wind",
         {K::Solid, kTile, [](Builder& b) {
              b.frustum({{-100, kGround, -100}, {100, kGround, -100}, {100, kGround, 100}, {-100, kGround, 100}},
                        {{-50, 500, -50}, {50, 500, -50}, {50, 500, 50}, {-50, 500, 50}});
              b.box({-12, 260, -70}, {12, 740, -54});  // the sails, a cross before the tower
              b.box({-240, 488, -70}, {240, 512, -54});
          }}},
        {"zwin",
         {K::Solid, kTile, [](Builder& b) {
              b.frustum({{-100, kGround, -100}, {100, kGround, -100}, {100, kGround, 100}, {-100, kGround, 100}},
                        {{-50, 500, -50}, {50, 500, -50}, {50, 500, 50}, {-50, 500, 50}});
          }}},
        {"zpal",
         {K::Solid, kTile, [](Builder& b) {
              b.box({-16, kGround, -16}, {16, 400, 16});
              b.frustum({{-40, 380, -40}, {40, 380, -40}, {40, 380, 40}, {-40, 380, 40}},
                        {{-160, 430, -160}, {160, 430, -160}, {160, 430, 160}, {-160, 430, 160}});
          }}},
        // Vehicles standing by the road.
        {"boat",
         {K::Solid, kTile, [](Builder& b) {
              b.prism_z(-300, 300, {{-40, -20}, {40, -20}, {90, 30}, {-90, 30}});
              b.box({-50, 30, -120}, {50, 90, 80});
          }}},
        {"zboa", {K::Solid, kTile, [](Builder& b) { b.prism_z(-300, 300, {{-40, -20}, {40, -20}, {90, 30}, {-90, 30}}); }}},
        {"truk",
         {K::Solid, kTile, [](Builder& b) {
              b.box({260, kGround, 180}, {360, 110, 280});   // cab
              b.box({260, kGround, -300}, {360, 140, 170});  // trailer
          }}},
        // Signs beside the road.
        {"sigl",
         {K::Solid, kTile, [](Builder& b) {
              b.box({-210, kGround, -8}, {-190, 160, 8});
              b.box({-280, 160, -6}, {-120, 240, 6});
          }}},
        {"sigr",
         {K::Solid, kTile, [](Builder& b) {
              b.box({190, kGround, -8}, {210, 160, 8});
              b.box({120, 160, -6}, {280, 240, 6});
          }}},
        // Plateau pieces.
        {"high", {K::Solid, kTile, [](Builder& b) { b.box({-kTile, kGround, -kTile}, {kTile, kHill, kTile}); }}},
        {"hig1", {K::Solid, kTile, [](Builder& b) { wedge(b, kTile, kHill); }}},
        {"hig2",
         {K::Solid, kTile, [](Builder& b) {
              // The outer corner: the north-west corner high, the others low.
              const V nw{-kTile, kGround, kTile}, ne{kTile, kGround, kTile}, sw{-kTile, kGround, -kTile},
                  se{kTile, kGround, -kTile}, top{-kTile, kHill, kTile};
              b.convex({{sw, se, ne, nw}, {nw, ne, top}, {sw, nw, top}, {ne, se, top}, {se, sw, top}});
          }}},
        {"hig3",
         {K::Solid, kTile, [](Builder& b) {
              // The inner corner: only the south-east corner low.
              const V nw{-kTile, kGround, kTile}, ne{kTile, kGround, kTile}, sw{-kTile, kGround, -kTile},
                  se{kTile, kGround, -kTile};
              const V tnw{-kTile, kHill, kTile}, tne{kTile, kHill, kTile}, tsw{-kTile, kHill, -kTile};
              b.convex({{sw, se, ne, nw},
                        {tnw, tne, tsw},
                        {tne, se, tsw},
                        {nw, tnw, tsw, sw},
                        {ne, tne, tnw, nw},
                        {ne, se, tne},
                        {sw, tsw, se}});
          }}},
        // Elevated roads.
        {"elrd", {K::Solid, kTile, [](Builder& b) { deck(b, kHill); }}},
        {"zelr", {K::Solid, kTile, [](Builder& b) { deck(b, kHill); }}},
        {"elsp", {K::Solid, kTile, [](Builder& b) { wedge(b, kKerbHalf, kHill); }}},
        {"zesp", {K::Solid, kTile, [](Builder& b) { wedge(b, kKerbHalf, kHill); }}},
        {"lco1", {K::Solid, kTile, [](Builder& b) { deck(b, kHill); }}},
        {"rco1", {K::Solid, kTile, [](Builder& b) { deck(b, kHill); }}},
        // A humped bridge over the tile.
        {"brid",
         {K::Solid, kTile, [](Builder& b) {
              std::vector<std::pair<double, double>> p{{kTile, kGround}};
              for (int i = 16; i >= 0; --i) {
                  const double z = -kTile + i * kTile / 8, t = z / kTile;
                  p.push_back({z, 120 * (1 - t * t)});
              }
              p.push_back({-kTile, kGround});
              b.prism_x(-kKerbHalf, kKerbHalf, p);
          }}},
        {"zbri",
         {K::Solid, kTile, [](Builder& b) {
              std::vector<std::pair<double, double>> p{{kTile, kGround}};
              for (int i = 16; i >= 0; --i) {
                  const double z = -kTile + i * kTile / 8, t = z / kTile;
                  p.push_back({z, 120 * (1 - t * t)});
              }
              p.push_back({-kTile, kGround});
              b.prism_x(-kKerbHalf, kKerbHalf, p);
          }}},
        // Flat roads and grounds.
        {"inte", {K::Ground, kTile, [](Builder& b) { b.flat(-kTile, kTile, -kTile, kTile); }}},
        {"zint", {K::Ground, kTile, [](Builder& b) { b.flat(-kTile, kTile, -kTile, kTile); }}},
        {"wroa", {K::Ground, kTile, [](Builder& b) { b.flat(-kKerbHalf, kKerbHalf, -kTile, kTile); }}},
        {"zwro", {K::Ground, kTile, [](Builder& b) { b.flat(-kKerbHalf, kKerbHalf, -kTile, kTile); }}},
        {"gwro", {K::Ground, kTile, [](Builder& b) { b.flat(-kTile, kTile, -kTile, kTile); }}},
        {"zgwr", {K::Ground, kTile, [](Builder& b) { b.flat(-kTile, kTile, -kTile, kTile); }}},
        {"selr", {K::Ground, kTile, [](Builder& b) { b.flat(-kKerbHalf, kKerbHalf, -kTile, kTile); }}},
        {"goui", {K::Ground, kTile, [](Builder& b) { flat_arc(b, -kTile, -kTile, 392, 632); }}},
        {"gouo", {K::Ground, kTile, [](Builder& b) { flat_arc(b, -kTile, -kTile, 80, 1024); }}},
        {"goup", {K::Ground, kTile, [](Builder& b) { slope(b, kTile, 225); }}},
        {"stur", {K::Ground, kTile, [](Builder& b) { flat_arc(b, -kTile, -kTile, 392, 632); }}},
        {"sofl", {K::Ground, kTile, [](Builder& b) { offset_road(b, -256); }}},
        {"zsol", {K::Ground, kTile, [](Builder& b) { offset_road(b, -256); }}},
        {"sofr", {K::Ground, kTile, [](Builder& b) { offset_road(b, 256); }}},
        {"zsor", {K::Ground, kTile, [](Builder& b) { offset_road(b, 256); }}},
        {"lake", {K::Ground, kTile, [](Builder& b) { b.flat(-kTile, kTile, -kTile, kTile, kGround); }}},
        {"lakc", {K::Ground, kTile, [](Builder& b) {
              b.sheet(1, 24, [](double u, double v) {
                  const double R = u * 1024, a = v * kPi / 2;
                  return SP{{-kTile + R * cos_(a), kGround, -kTile + R * sin_(a)}, {0, 1, 0}};
              });
          }}},
        {"sram", {K::Ground, kTile, [](Builder& b) { slope(b, kRoadHalf, 80); }}},
        {"zsra", {K::Ground, kTile, [](Builder& b) { slope(b, kRoadHalf, 80); }}},
        {"rdup", {K::Ground, kTile, [](Builder& b) { slope(b, kKerbHalf, kHill); }}},
        {"zrdu", {K::Ground, kTile, [](Builder& b) { slope(b, kKerbHalf, kHill); }}},
        // Roads with solids on them.
        {"chi1",
         {K::Mixed, kTile, [](Builder& b) {
              b.flat(-kTile, kTile, -kTile, kTile);
              b.box({-kKerbHalf, 0, -280}, {-10, 40, -240});
              b.box({10, 0, 240}, {kKerbHalf, 40, 280});
          }}},
        {"zch1",
         {K::Mixed, kTile, [](Builder& b) {
              b.flat(-kTile, kTile, -kTile, kTile);
              b.box({-kKerbHalf, 0, -280}, {-10, 40, -240});
              b.box({10, 0, 240}, {kKerbHalf, 40, 280});
          }}},
        {"chi2",
         {K::Mixed, kTile, [](Builder& b) {
              b.flat(-kTile, kTile, -kTile, kTile);
              b.box({10, 0, -280}, {kKerbHalf, 40, -240});
              b.box({-kKerbHalf, 0, 240}, {-10, 40, 280});
          }}},
        {"zch2",
         {K::Mixed, kTile, [](Builder& b) {
              b.flat(-kTile, kTile, -kTile, kTile);
              b.box({10, 0, -280}, {kKerbHalf, 40, -240});
              b.box({-kKerbHalf, 0, 240}, {-10, 40, 280});
          }}},
        {"fini",
         {K::Mixed, kTile, [](Builder& b) {
              b.flat(-kTile, kTile, -kTile, kTile);
              gantry(b);
          }}},
        {"zfin",
         {K::Mixed, kTile, [](Builder& b) {
              b.flat(-kTile, kTile, -kTile, kTile);
              gantry(b);
          }}},
        // Curved road elements on their closed forms.
        {"loop",
         {K::Inside, kTile, [](Builder& b) {
              loop_ring(b);
              loop_lanes(b);
          }}},
        {"zloo",
         {K::Inside, kTile, [](Builder& b) {
              loop_ring(b);
              loop_lanes(b);
          }}},
        {"loo1", {K::Inside, kTile, [](Builder& b) { loop_ring(b); }}},
        {"hpip", {K::Inside, kTile, [](Builder& b) { pipe_sheet(b, 24, [](double) { return kPi / 2; }); }}},
        {"zhpi", {K::Inside, kTile, [](Builder& b) { pipe_sheet(b, 24, [](double) { return kPi / 2; }); }}},
        // The pipe's mouth: the half-pipe's sides grow from 20 degrees to a quarter turn.
        {"spip",
         {K::Inside, kTile, [](Builder& b) {
              pipe_sheet(b, 24, [](double v) { return kPi / 9 + v * (kPi / 2 - kPi / 9); }, 16);
          }}},
        {"zspi",
         {K::Inside, kTile, [](Builder& b) {
              pipe_sheet(b, 24, [](double v) { return kPi / 9 + v * (kPi / 2 - kPi / 9); }, 16);
          }}},
        {"pipe", {K::Inside, kTile, [](Builder& b) { pipe_sheet(b, 48, [](double) { return kPi; }); }}},
        {"zpip", {K::Inside, kTile, [](Builder& b) { pipe_sheet(b, 48, [](double) { return kPi; }); }}},
        {"pip2", {K::Solid, kTile, [](Builder& b) { thick_tube(b); }}},
        // Tunnels: the road under a vault (tunn) or a box (tun2).
        {"tunn", {K::Inside, kTile, [](Builder& b) { vaulted_tunnel(b); }}},
        {"ztun", {K::Inside, kTile, [](Builder& b) { vaulted_tunnel(b); }}},
        {"tun2",
         {K::Inside, kTile, [](Builder& b) {
              b.flat(-160, 160, -kTile, kTile);
              const V w0{-160, 0, -kTile}, w1{-160, 200, -kTile}, w2{-160, 200, kTile}, w3{-160, 0, kTile};
              const V e0{160, 0, -kTile}, e1{160, 200, -kTile}, e2{160, 200, kTile}, e3{160, 0, kTile};
              b.face({w0, w1, w2, w3});  // west wall, facing +x
              b.face({e3, e2, e1, e0});  // east wall, facing -x
              b.face({w1, e1, e2, w2});  // roof, facing down
          }}},
        // A wall that curves round the tile corner, ridden on its inside.
        {"vcor",
         {K::Inside, kTile, [](Builder& b) {
              flat_arc(b, -kTile, -kTile, 392, 632);
              b.sheet(2, 24, [](double u, double v) {
                  const double a = v * kPi / 2, c = cos_(a), s = sin_(a);
                  return SP{{-kTile + 632 * c, u * 200, -kTile + 632 * s}, {-c, 0, -s}};
              });
          }}},
        {"zvco",
         {K::Inside, kTile, [](Builder& b) {
              flat_arc(b, -kTile, -kTile, 392, 632);
              b.sheet(2, 24, [](double u, double v) {
                  const double a = v * kPi / 2, c = cos_(a), s = sin_(a);
                  return SP{{-kTile + 632 * c, u * 200, -kTile + 632 * s}, {-c, 0, -s}};
              });
          }}},
        {"btur", {K::Ground, 2 * kTile, [](Builder& b) { banked_turn(b); }}},
        {"zbtu", {K::Ground, 2 * kTile, [](Builder& b) { banked_turn(b); }}},
        {"lban", {K::Ground, kTile, [](Builder& b) { bank_ramp(b, -1); }}},
        {"zlba", {K::Ground, kTile, [](Builder& b) { bank_ramp(b, -1); }}},
        {"rban", {K::Ground, kTile, [](Builder& b) { bank_ramp(b, 1); }}},
        {"zban",
         {K::Ground, kTile, [](Builder& b) {
              // The bank's full tilt over the tile, as "bank".
              b.face({{-kRoadHalf, 0, kTile}, {kRoadHalf, 130, kTile}, {kRoadHalf, 130, -kTile},
                      {-kRoadHalf, 0, -kTile}});
          }}},
        {"lco0", {K::Inside, 2 * kTile, [](Builder& b) { spiral(b, -1); }}},
        {"zlco", {K::Inside, 2 * kTile, [](Builder& b) { spiral(b, -1); }}},
        {"rco0", {K::Inside, 2 * kTile, [](Builder& b) { spiral(b, 1); }}},
        {"zrco", {K::Inside, 2 * kTile, [](Builder& b) { spiral(b, 1); }}},
    };
    return all;
}

struct Store {
    std::vector<std::unique_ptr<Builder>> builders;
    std::map<std::string, ShapeForm> forms;
};

const Store& store() {
    static const Store s = [] {
        Store out;
        for (const auto& [name, e] : entries()) {
            auto b = std::make_unique<Builder>();
            e.build(*b);
            const MeshArrays arrays{b->v_.data(), std::int32_t(b->v_.size() / 3), b->t_.data(),
                                    std::int32_t(b->t_.size() / 3), b->n_.data()};
            out.forms.emplace(name, ShapeForm{nullptr, e.kind, e.halfSpan, arrays});
            out.builders.push_back(std::move(b));
        }
        // The hand-written shapes.
        out.forms.emplace("bank", ShapeForm{nullptr, FormKind::Ground, kTile, kBank});
        out.forms.emplace("road", ShapeForm{nullptr, FormKind::Ground, kTile, kRoad});
        out.forms.emplace("zroa", ShapeForm{nullptr, FormKind::Ground, kTile, kRoad});
        out.forms.emplace("ramp", ShapeForm{nullptr, FormKind::Ground, kTile, kRamp});
        out.forms.emplace("zram", ShapeForm{nullptr, FormKind::Ground, kTile, kRamp});
        out.forms.emplace("turn", ShapeForm{nullptr, FormKind::Ground, 2 * kTile, kTurn});
        out.forms.emplace("ztur", ShapeForm{nullptr, FormKind::Ground, 2 * kTile, kTurn});
        for (auto& [name, form] : out.forms) form.name = name.c_str();
        return out;
    }();
    return s;
}

}  // namespace

const ShapeForm* shape_form(const char* name) {
    if (!name) return nullptr;
    const auto& forms = store().forms;
    const auto it = forms.find(name);
    return it == forms.end() ? nullptr : &it->second;
}

}  // namespace rivlox::builtin_mesh
