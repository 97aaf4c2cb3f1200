#pragma once
// A library mesh being built: a triangle soup in game space (Y up, game
// units), three vertices per triangle, each with a normal and an sRGB colour,
// and per triangle its material class, outward offset and collision surface.
//
// Winding: a triangle (a, b, c) faces the side its normal points to, and
// (b - a) x (c - a) points the same way (counter-clockwise seen from the
// front). The game's mesh appenders swap the second and third index when they
// turn game space into engine space, so that this stays the front face there.

#include <cstdint>
#include <string>
#include <vector>

#include "json_text.hpp"

namespace gamedata {

struct V3 {
    double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 v);

// An sRGB colour with components 0 .. 1.
struct Colour {
    double r = 0, g = 0, b = 0;
};
// A colour from 8-bit sRGB values.
constexpr Colour rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Surface ids of the collision meshes: 0 keeps a triangle out of them.
inline constexpr int kNoCollision = 0;
inline constexpr int kSurfaceRoad = 1;
inline constexpr int kSurfaceGrass = 4;
inline constexpr int kSurfaceWater = 5;

// What a triangle carries besides its corners.
struct TriangleLook {
    Colour colour;
    int material = 0;   // class of the car materials ("m")
    double offset = 0;  // outward offset in engine units ("o")
    int surface = kNoCollision;
    int paintZone = 0;  // car bodies: 1 body colour, 2 roof colour of a paint variant
};

class MeshSoup {
public:
    // A triangle with its flat normal; `road` gives the lateral road
    // coordinates of its corners (-1 .. 1) or none.
    void triangle(V3 a, V3 b, V3 c, const TriangleLook& look, const double* road = nullptr);
    // The same, turned so that it faces `towards` (its normal has a positive
    // component along it).
    void facing(V3 a, V3 b, V3 c, V3 towards, const TriangleLook& look, const double* road = nullptr);
    // A quad a b c d (in order round its edge) as the triangles a b c and a c d.
    void quad(V3 a, V3 b, V3 c, V3 d, V3 towards, const TriangleLook& look, const double* road = nullptr);

    void append(const MeshSoup& other);

    std::size_t triangle_count() const { return looks_.size(); }
    V3 corner(std::size_t tri, int k) const;
    V3 normal(std::size_t tri) const;
    const TriangleLook& look(std::size_t tri) const { return looks_[tri]; }
    TriangleLook& look(std::size_t tri) { return looks_[tri]; }
    bool has_road() const { return hasRoad_; }

    // Writes the mesh object of meshes.json: "v", "n", "c", then "ru" when a
    // triangle has road coordinates, and for car parts "ns" (smooth normals
    // over edges whose faces meet at less than `creaseDegrees`), "m" and "o".
    void write(JsonText& json, bool carPart, double creaseDegrees = 40) const;

private:
    std::vector<V3> corners_;   // 3 per triangle
    std::vector<V3> normals_;   // 1 per triangle (flat)
    std::vector<double> road_;  // 3 per triangle
    std::vector<TriangleLook> looks_;
    bool hasRoad_ = false;
};

}  // namespace gamedata
