#pragma once
// Ground and contact queries of the floating-point models against the World:
// the ground and wall under or near a point, from the custom terrain cells,
// the triangle collider of a custom piece's tile or the classic track element
// under the point, and the collider of a tile.
//
// The classic routines and the car models call these queries and the
// queries call the classic surface routines back, so they are declared here,
// below both; contact/ answers them (the classic float surface
// query in classic/surface_at_float_point.cpp).
//
// Units: points in fine units (64 per coarse unit) at the edges of
// query_contact; colliders and tile positions in coarse units.

#include <array>
#include <cstdint>

#include "collision/probe_hit.hpp"
#include "records/vehicle_desc.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct TrackCollider;

// The ground under a point (fine units) and the wall or placed obstacle near
// it. `reference` is passed on unchanged to the classic surface query; `up` is
// the probing body's unit up direction; `wide` widens the collider search for
// wheels; `slot` (or none) gives the probe cylinder's radius, length and
// margin (R, w, r). The wall record's twoSided byte is the classic wall flag.
// Both records are cleared first. Answers whether the ground was found.
bool query_contact(World& world, const Vec3& point, const std::array<std::int32_t, 3>& reference, const Vec3& up,
                   bool wide, const VehicleDesc::Wheel* slot, ProbeHit& ground, ProbeHit& wall);

// Probes a track collider with a short cylinder standing on (x, y, z) (coarse
// units) along `up`: the first contact facing up (up . n >= 0.45) becomes the
// ground, the first other contact that reaches into the geometry the wall;
// a record already hit is kept. Points are written in fine units.
void collider_contact(World& world, const TrackCollider& collider, double x, double y, double z, const Vec3& up,
                      bool wide, const VehicleDesc::Wheel* slot, ProbeHit& ground, ProbeHit& wall);

// The track collider under (x, z) in coarse units, or null. On a custom
// piece's tile the piece's collider, built on first use and cached under
// "<column + row * 30>:<ds::kColumnX[column]>,<ds::kTileZ[row]>"; elsewhere
// (and on a piece without collision data) the terrain cell's collider.
const TrackCollider* collision_world_at(World& world, double x, double z);

// Builds the collider of every custom piece's tile now, so that the world
// step finds them cached; the scene load calls it once the pieces are in
// place. Problems of their physics data are noted as scene problems.
void build_piece_colliders(World& world);

// The collider of the custom terrain cell under (x, z) (coarse units), built
// on first use and cached under column + row * 1000; null without a terrain,
// off its cells, on an occupied cell, or when the terrain's lists are too
// short for the cell.
const TrackCollider* terrain_collision_at(World& world, double x, double z);

// The wall contact of the scene's placed walls and round obstacles near q
// (coarse units), when one is close enough. A placeholder that finds none:
// no scene format defines placed obstacles yet.
void placed_obstacle_contact(World& world, const Vec3& q, ProbeHit& wall);

// The classic surface query for a float point (game units) inside 60 .. 30659:
// whether a surface lies under it, with its height and surface id.
bool surface_at_float_point(World& world, double x, double y, double z, double& height, int& surface);

}  // namespace rivlox
