// RigidWorld::restore_state: the non-fixed bodies and the warm-start cache
// from two saved arrays of numbers. Both arrays are checked whole before
// anything changes, so a short or impossible array leaves the world as it was.
#include <cmath>
#include <cstdint>
#include <limits>

#include "rigid/rigid_math.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

constexpr std::int64_t kBodyValues = 15;
constexpr std::int64_t kStored = 10;
// Largest pair key a step can make: body 2999 with the track.
constexpr double kMaxPairKey = double((2999 << 12) + kTrackId);

// A saved count or key as an int: whole numbers in range only.
bool whole_in(double v, double lo, double hi) { return v >= lo && v <= hi && std::floor(v) == v; }

// The contact array holds what it announces: every entry's key a pair key,
// its count within the cache's 8 bits, and all of it inside the array.
bool contacts_fit(const double* contacts, std::int32_t contacts_count) {
    if (contacts_count <= 0) return true;
    if (!contacts) return false;
    const std::int64_t size = contacts_count;
    if (!(contacts[0] >= 0.0 && contacts[0] <= double(std::numeric_limits<std::int32_t>::max()))) return false;
    const std::int64_t entries = static_cast<std::int64_t>(contacts[0]);
    std::int64_t i = 1, total = 0;
    for (std::int64_t e = 0; e < entries; ++e) {
        if (i + 2 > size) return false;
        if (!whole_in(contacts[i], 0.0, kMaxPairKey) || !whole_in(contacts[i + 1], 0.0, kPairContactLimit))
            return false;
        const std::int64_t c = static_cast<std::int64_t>(contacts[i + 1]);
        if (i + 2 + kStored * c > size) return false;
        total += c;
        if (total > kRawContactLimit) return false;
        i += kStored * c + 2;
    }
    return true;
}

}  // namespace

bool RigidWorld::restore_state(const double* saved_bodies, std::int32_t bodies_count, const double* saved_contacts,
                               std::int32_t contacts_count, std::int32_t saved_step_count) {
    // The non-fixed bodies, which the saved state covers.
    std::vector<std::size_t> movable;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (!bodies[i].fixed) movable.push_back(i);
    const std::int64_t b_count = static_cast<std::int64_t>(movable.size());
    if (!saved_bodies || bodies_count < 1 || saved_bodies[0] != double(b_count)) return false;
    if (bodies_count < 1 + kBodyValues * b_count) return false;
    if (!contacts_fit(saved_contacts, contacts_count)) return false;

    // Bodies.
    for (std::int64_t k = 0; k < b_count; ++k) {
        RigidBody& b = bodies[movable[static_cast<std::size_t>(k)]];
        const double* v = saved_bodies + 1 + kBodyValues * k;
        b.position = Vec3{v[0], v[1], v[2]};
        b.orientation = Quat{v[3], v[4], v[5], v[6]};
        b.velocity = Vec3{v[7], v[8], v[9]};
        b.angular_velocity = Vec3{v[10], v[11], v[12]};
        b.awake = v[13] == 1.0;
        b.sleep_timer = v[14];
        b.rotation = rotation_from_quat(b.orientation);
        b.inverse_inertia_world = world_inverse_inertia(b.rotation, b.inverse_inertia_local);
        b.bounds_valid = false;
    }

    // The warm-start cache.
    old_contacts = ContactCache{};
    if (contacts_count > 0) {
        const std::int64_t entries = static_cast<std::int64_t>(saved_contacts[0]);
        std::int64_t i = 1;
        for (std::int64_t e = 0; e < entries; ++e) {
            const std::int32_t key = static_cast<std::int32_t>(saved_contacts[i]);
            const std::int32_t c = static_cast<std::int32_t>(saved_contacts[i + 1]);
            ContactCache& cache = old_contacts;
            cache.reserve_contacts(cache.contact_count + c);
            for (std::int64_t m = 0; m < kStored * c; ++m)
                cache.contacts[static_cast<std::size_t>(kStored * cache.contact_count + m)] = saved_contacts[i + 2 + m];
            if (cache.pairs.assign(key, (cache.contact_count << 8) + c)) cache.keys.push_back(key);
            cache.contact_count += c;
            i += kStored * c + 2;
        }
    }

    sweep_order.clear();
    for (const RigidBody& b : bodies) sweep_order.push_back(b.id);
    step_count = saved_step_count;
    return true;
}

}  // namespace rivlox
