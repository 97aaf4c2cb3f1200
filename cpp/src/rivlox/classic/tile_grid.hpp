#pragma once
// Tile grid and contact geometry helpers of the classic car logic: the rigid
// world's ground query over the tiles under a box, a body point in the world,
// the contact of one wheel with the track collider under it, the landing test
// of a wheel, and two helpers that work in the frame of a classic track
// element, and the ground-contact callback of the bike model.
//
// Units: classic (fine) units of the car state, 64 of them per game unit; a
// tile is 1024 game units and the track 30 x 30 tiles.

#include <array>
#include <cstdint>
#include <vector>

#include "collision/shape.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;
struct VehicleDef;
struct TrackCollider;
struct BikeHit;

// The tile index of a coordinate in game units: ToInt32 of its floor, shifted
// right by 10 with the sign kept.
int tile_index(double coordinate);

// The track colliders of the tiles under a box {min x, min y, min z, max x,
// max y, max z} (game units), each once, rows by increasing z and tiles by
// increasing x. Tiles off the 30 x 30 grid are skipped.
void tile_colliders_in_box(World& world, const double box[6], std::vector<const TrackCollider*>& out);

// A body point in the world: rotate(q, p - centre) + origin; q is (w, x, y, z).
Vec3 body_point_to_world(const Vec3& p, const Vec3& origin, const std::array<double, 4>& q, const Vec3& centre);

// The world vector of length L along the car's heading turned by `angle`
// (classic units), seen through the orientation of element id (-1: the car's
// own orientation matrix R, row-major).
Vec3 element_point_transform(const World& world, const CarState& car, const double R[9], int id, double L,
                             double angle);

// Height of a point (game units) above the plane of element record id, the y
// origin from the tile origin word ds::kGroundHeight; for ids below 4 just y - origin.
double element_plane_height(const World& world, int id, const Vec3& p);

// Wall record of one wheel.
struct WheelWall {
    bool hit = false;
    Vec3 normal{};
    double steepness = 0;  // 0 < steepness <= 1 when hit
};

// What the wheel contact needs of the classic car logic's sub-step.
struct WheelTrackContext {
    World& world;
    int record;
    CarState& car;
    Vec3* points;            // the wheel points P[0..7], classic units, changed in place
    const double* R;         // the car's orientation matrix, row-major
    Vec3 up;                 // its up vector
    const VehicleDef* body;  // the car's custom vehicle body or null
    double share;            // sub-step scale S
    int fps;                 // frame-rate byte of the sub-step
    int* settled;            // per-wheel settle flags (8)
    WheelWall* walls;        // per-wheel wall records (8)
};

// The landing test of wheel i of the car being moved: hard-landing bits, an
// impact event or a crash by the wheel's vertical speed, which is then cleared.
void landing_impact(World& world, int record, CarState& car, int i);

// The cylinder of wheel i at its current point: radius, width and margin of
// the custom body's wheel (8, 6 and 0.9 without one), axle along the car's x
// axis turned by a quarter of the steering angle for a steered wheel.
Shape make_wheel_cylinder(const WheelTrackContext& ctx, int i);

// The contact of wheel i with the track collider under it; false when the
// tile has no collider (the classic logic then handles the wheel itself).
bool collide_wheel_with_track(WheelTrackContext& ctx, int i);

// The ground a bike probe found: fine units.
struct BikeGround {
    Vec3 point{};
    Vec3 normal{};
    std::int32_t surface = 0;
};

// The World's contact query under a bike point q (fine units) with the up
// vector passed on: the ground into `out` (true when found); the obstacle
// into the World's bikeContact record, whose hit flag it sets.
bool bike_ground_query(World& world, const Vec3& q, const Vec3& up, BikeGround& out);

// The bike model's callback: point p in metres; the ground and the obstacle
// near it in metres. True when ground was found, else the obstacle's hit.
// Only installed while the World has a bike model.
bool bike_contact_callback(World& world, const Vec3& p, const Vec3& up, BikeHit& out);

}  // namespace rivlox
