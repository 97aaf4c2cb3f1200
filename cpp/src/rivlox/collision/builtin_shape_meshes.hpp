#pragma once
// Vertex, index and corner-normal arrays of the built-in shapes this program
// carries (see builtin_shape_meshes.cpp).

#include <cstdint>

namespace rivlox::builtin_mesh {

struct MeshArrays {
    const double* vertices;
    std::int32_t vertexCount;
    const std::int32_t* indices;
    std::int32_t triangleCount;
    const double* cornerNormals;
};

extern const MeshArrays kBank;
extern const MeshArrays kRoad;
extern const MeshArrays kRamp;
extern const MeshArrays kTurn;

}  // namespace rivlox::builtin_mesh
