#pragma once
// Writing fixture values into data-segment places: the value cut to the
// place's type, as the classic code's stores do.

#include <cstdint>

#include "rivlox/memory_map.hpp"

namespace rivlox::test {

template <class T>
void put(Image& mem, DsVar<T> var, std::int64_t v) {
    ds_set(mem, var, T(v));
}

// A shape descriptor: half extents along x and z, height, reach.
inline void put_shape(Image& mem, DsRecord<ShapeDesc> shape, int halfX, int height, int halfZ, int reach) {
    put(mem, shape[shape_desc::kHalfX], halfX);
    put(mem, shape[shape_desc::kHeight], height);
    put(mem, shape[shape_desc::kHalfZ], halfZ);
    put(mem, shape[shape_desc::kReach], reach);
}

inline void put_point(Image& mem, DsRecord<Point3> point, int x, int y, int z) {
    put(mem, point[point3::kX], x);
    put(mem, point[point3::kY], y);
    put(mem, point[point3::kZ], z);
}

// Free data-segment places the classic tests put fixture shapes and tables at.
inline constexpr DsRecord<ShapeDesc> kScratchShapeA{0x1000};
inline constexpr DsRecord<ShapeDesc> kScratchShapeB{0x1010};
inline constexpr DsTable<std::int16_t, 8> kScratchWordsA{0x3000};
inline constexpr DsTable<std::int16_t, 8> kScratchWordsB{0x3010};

}  // namespace rivlox::test
