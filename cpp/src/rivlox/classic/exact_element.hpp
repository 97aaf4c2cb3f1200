#pragma once
// The exact surfaces of the curved classic track elements.
//
// After a classic surface query has found the element under a point, the
// exact surface replaces the element's single plane by the true surface at
// that point: from the element's shape mesh (collision level 2 and up) as a
// plane in the scratch record 0x5FFF and a classic wall from its wall
// triangles, or from a closed formula of the element group (loops,
// half-pipes, banked turns, banks, spirals) written over the element's own
// record. Records are saved once per World (the five exact buffers) and
// written back after every step, so only the step's queries see the
// rewritten planes. Points are in coarse units.

#include <cstdint>

#include "rivlox/image.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct ScratchLatticeDeferral;

// Writes the exact surface of element `id` (the surface code of the last
// surface query) at p; false when it left the classic result as it was.
bool exact_element_surface(World& world, int id, const Vec3& p);
// The same; a scratch plane it writes may leave its lattice point pending
// in `deferral` (null: never).
bool exact_element_surface(World& world, int id, const Vec3& p, ScratchLatticeDeferral* deferral);

// What the exact-surface routines share: the World, its image, the element
// table's linear base and the queried point.
struct ExactContext {
    World& world;
    Image& mem;
    std::uint64_t base;
    Vec3 p;
    ScratchLatticeDeferral* deferral = nullptr;  // set by a caller that needs only the height's sign
};

// (x, z) turned n quarter turns, each (x, z) -> (z, -x); and back, each
// (x, z) -> (-z, x). y stays. Inline: every mesh query turns its point and
// turns the contact's point and normal back. Each turn moves and negates
// components, so n turns in one move give the same bits as n single turns (a
// negation taken twice restores the sign).
inline Vec3 rotate_quarter_turns(Vec3 v, int n) {
    switch (n & 3) {
        case 1: return Vec3{v.z, v.y, -v.x};
        case 2: return Vec3{-v.x, v.y, -v.z};
        case 3: return Vec3{-v.z, v.y, v.x};
        default: return v;
    }
}
inline Vec3 rotate_quarter_turns_back(Vec3 v, int n) {
    switch (n & 3) {
        case 1: return Vec3{-v.z, v.y, v.x};
        case 2: return Vec3{-v.x, v.y, -v.z};
        case 3: return Vec3{v.z, v.y, -v.x};
        default: return v;
    }
}

// v turned about the unit axis k by the angle of cosine c and sine s.
Vec3 rodrigues(const Vec3& k, double c, double s, const Vec3& v);

// The record of `id` as saved in the exact buffers: its plane point, unit
// normal and orientation rows (words x 1/16384).
void saved_element_record(const World& world, int id, Vec3& point, Vec3& unitNormal, double rows[9]);

// Writes plane (point, normal) of element `id` into its live record: angle
// words, lattice point, normal words and the saved rows turned onto the new
// normal.
void write_element_plane(ExactContext& ctx, int id, const Vec3& point, const Vec3& normal);

// Height of the queried point above the plane of record `id` with y origin y0.
double element_plane_height_at(const ExactContext& ctx, int id, int y0);

// The point and unit normal of a spiral's ramp under element-frame point L
// (out: point x, y, z, normal x, y, z); false for ids outside the spirals.
bool helix_element_profile(int id, const Vec3& L, double out[6]);

// Integer points on the plane through p with integer normal n: the nearest
// lattice point whose minor coordinates lie within 6 of p's, and a wider
// search that may change a zero minor component of n to 1.
void nearest_lattice_point_on_plane(const double p[3], const std::int32_t n[3], std::int32_t out[3]);
// The point words (2..4) and normal words (5..7) of a plane record: the point
// snapped onto the plane's integer lattice when "coll" asks for it, else
// rounded, and the normal N8 (x 8192) as it is.
void put_plane_point_and_normal(const ExactContext& ctx, const Vec3& P, const std::int32_t N8[3],
                                std::uint16_t words[17]);
void project_to_lattice_plane(const double p[3], std::int32_t n[3], std::int32_t out[3]);
// The normal as project_to_lattice_plane leaves it: a level plane's zero x
// component, else a zero smaller minor component, becomes 1. True for a
// level plane; `major` is the major axis of the normal as given.
bool lattice_plane_normal(std::int32_t n[3], int& major, int& smaller, int& larger);

// The analytic path for element `id` at element-local point L with
// orientation f; false when the group has no formula or its bit is off.
bool exact_analytic_surface(ExactContext& ctx, int id, const Vec3& L, int f);

}  // namespace rivlox
