#pragma once
// The built-in element shapes: 96 named triangle meshes of the classic track
// elements, in coarse units of the element frame.

#include <cstdint>

#include "collision/shape_mesh.hpp"

namespace rivlox {

// One row of the built-in table: every shape carries its triangles.
struct BuiltinShape {
    const char* name;
    const double* vertices;  // 3 per vertex
    std::int32_t vertexCount;
    const std::int32_t* indices;  // 3 per triangle
    std::int32_t triangleCount;
    const double* cornerNormals;  // 9 per triangle
    std::int32_t kind;            // 3 for every built-in shape
    std::int32_t solidFlag;
    std::int32_t hasWalls;
    std::int32_t minCollLevel;
};

inline constexpr int kBuiltinShapeCount = 96;

// The table, in its fixed order.
const BuiltinShape* builtin_shape_table();

// The finished geometry of a built-in shape by exact name, with its floor
// grid, 3D index, wall flags and wall index built; null for any other name.
// The geometries are made once per process (thread-safely) and never change.
const ShapeGeometry* builtin_shape_geometry(const char* name);

}  // namespace rivlox
