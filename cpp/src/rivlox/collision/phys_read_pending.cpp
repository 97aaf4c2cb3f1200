// Least bodies of the physics-data readers until they are built: no
// triangles, solids or curved surfaces.
#include "collision/phys_collider.hpp"

namespace rivlox {

std::vector<MeshTriangle> read_phys(const Json&, double, PhysReadProblems*) { return {}; }
std::vector<Shape> read_phys_solids(const Json&, std::int32_t, const Vec3&) { return {}; }
std::vector<CurvedSurface> read_curved_surfaces(const Json&, std::int32_t, const Vec3&) { return {}; }

}  // namespace rivlox
