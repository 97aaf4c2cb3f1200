// Triangles of a loaded shape mesh that name vertices the mesh lacks.
#include <cstdint>
#include <vector>

#include "collision/shape_mesh.hpp"

namespace rivlox {

namespace {

// Keeps the entries of `values` (per triangle, `width` each) whose triangle
// is kept; an array of another length is not per triangle and is emptied,
// so that it cannot come to look like one.
template <class T>
void keep_rows(std::vector<T>& values, const std::vector<bool>& keep, std::size_t width) {
    if (values.size() != keep.size() * width) {
        values.clear();
        return;
    }
    std::size_t out = 0;
    for (std::size_t t = 0; t < keep.size(); ++t) {
        if (!keep[t]) continue;
        for (std::size_t k = 0; k < width; ++k) values[out * width + k] = values[t * width + k];
        ++out;
    }
    values.resize(out * width);
}

}  // namespace

std::size_t drop_triangles_outside_vertices(ShapeMesh& mesh) {
    const std::int64_t vertices = std::int64_t(mesh.v.size() / 3);
    const std::size_t triangles = mesh.t.size() / 3;
    std::vector<bool> keep(triangles, true);
    std::size_t dropped = 0;
    for (std::size_t t = 0; t < triangles; ++t)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int64_t index = mesh.t[t * 3 + k];
            if (index < 0 || index >= vertices) keep[t] = false;
        }
    for (bool k : keep) dropped += k ? 0 : 1;
    if (dropped == 0) return 0;
    mesh.t.resize(triangles * 3);
    keep_rows(mesh.t, keep, 3);
    keep_rows(mesh.s, keep, 1);
    keep_rows(mesh.f, keep, 1);
    keep_rows(mesh.n, keep, 9);
    return dropped;
}

}  // namespace rivlox
