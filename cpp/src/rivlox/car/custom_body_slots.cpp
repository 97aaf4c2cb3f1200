// The custom body's wheels in the car's per-wheel arrays: the classic
// record's four wheels are spread onto the body's N wheels by its slot list.
#include "car/custom_body_slots.hpp"

#include <array>
#include <cstddef>

#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "scene/body_support.hpp"

namespace rivlox {

namespace {

// Body wheel j takes record wheel k, the first position of j in the slot
// list (0 when j is not in it), triple by triple.
void reorder_points_by_slots(std::array<Vec3, 8>& points, std::int32_t& count, int N, const VehicleDef& body) {
    if (count == N) return;
    std::array<Vec3, 8> tmp{};
    for (int j = 0; j < N; ++j) {
        std::size_t k = 0;
        for (std::size_t p = 0; p < body.slots.size(); ++p) {
            if (body.slots[p] == j) {
                k = p;
                break;
            }
        }
        tmp[std::size_t(j)] = points[k < points.size() ? k : 0];
    }
    for (int j = 0; j < N; ++j) points[std::size_t(j)] = tmp[std::size_t(j)];
    count = N;
}

}  // namespace

void apply_custom_body(World& world, CarState& car) {
    const VehicleDef* body = custom_body_of(world, car);
    if (!body) return;
    const int N = body_wheel_count(*body);

    reorder_by_slots(car.wheelWord76.data(), car.wheelArrayCounts[0], N, *body);
    reorder_by_slots(car.wheelWord84.data(), car.wheelArrayCounts[1], N, *body);
    reorder_by_slots(car.wheelWord100.data(), car.wheelArrayCounts[2], N, *body);
    reorder_by_slots(car.wheelWord108.data(), car.wheelArrayCounts[3], N, *body);
    reorder_by_slots(car.wheelSurface.data(), car.wheelCount, N, *body);
    reorder_points_by_slots(car.wheelVec116, car.wheelArrayCounts[4], N, *body);

    // The track-shape contact factors start at 1.0 for every body wheel.
    if (car.wheelContactState == 2 && car.wheelContactCount != N) {
        for (int j = 0; j < N; ++j) car.wheelContact[std::size_t(j)] = 1.0;
        car.wheelContactCount = N;
    }
}

void reorder_by_slots(double values[8], int& previousCount, int N, const VehicleDef& body) {
    // Per-wheel arrays hold 8 entries; a body claiming more is held to them.
    const int n = N < 0 ? 0 : (N > 8 ? 8 : N);
    if (n == previousCount) return;
    std::array<double, 8> tmp{};
    for (int i = 0; i < n; ++i) {
        std::size_t j = 0;
        for (std::size_t p = 0; p < body.slots.size(); ++p) {
            if (body.slots[p] == i) {
                j = p;
                break;
            }
        }
        // A slot list longer than the arrays maps the wheel to entry 0.
        tmp[std::size_t(i)] = values[j < 8 ? j : 0];
    }
    for (int i = 0; i < n; ++i) values[i] = tmp[std::size_t(i)];
    previousCount = n;
}

}  // namespace rivlox
