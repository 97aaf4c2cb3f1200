// The triangles of a track collider's cells under an x/z rectangle.
#include <algorithm>
#include <cmath>

#include "math/vec_math.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

// The clamped cell of a coordinate; a value that is not a number gives cell
// 0 rather than an undefined conversion.
std::int32_t clamped_cell(double q, double origin, double size, std::int32_t n) {
    const double c = js_max(0.0, js_min(double(n - 1), std::floor((q - origin) / size)));
    return std::isnan(c) ? 0 : static_cast<std::int32_t>(c);
}

}  // namespace

void triangles_in_rect(const TrackCollider& t, SolverScratch& scratch, double x0, double z0, double x1, double z1) {
    std::vector<std::int32_t>& out = scratch.triangles;
    out.clear();
    const double c = t.cell_size;
    if (t.origin_x > x1 || t.origin_z > z1 || c * t.nx + t.origin_x < x0 || c * t.nz + t.origin_z < z0) return;
    if (t.nx < 1 || t.nz < 1) return;
    const std::int32_t iz0 = clamped_cell(z0, t.origin_z, c, t.nz), iz1 = clamped_cell(z1, t.origin_z, c, t.nz);
    const std::int32_t ix0 = clamped_cell(x0, t.origin_x, c, t.nx), ix1 = clamped_cell(x1, t.origin_x, c, t.nx);
    for (std::int32_t iz = iz0; iz <= iz1; ++iz) {
        for (std::int32_t ix = ix0; ix <= ix1; ++ix) {
            const std::size_t cell = static_cast<std::size_t>(iz) * static_cast<std::size_t>(t.nx) + std::size_t(ix);
            if (cell >= t.cells.size()) continue;
            const std::vector<std::int32_t>& list = t.cells[cell];
            out.insert(out.end(), list.begin(), list.end());
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace rivlox
