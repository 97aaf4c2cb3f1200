// Warm starting: each contact of the step takes over the impulses of the
// same contact in the previous step, found by feature or by the nearest
// stored point on the first body; pairs that sleep keep their old contacts.
#include <algorithm>

#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

constexpr std::size_t kStored = 10;  // doubles per stored contact

// The packed cache value of a contact range. The count has 8 bits: a pair
// with more contacts keeps only its first 255 for warm starting.
std::int32_t pack_range(std::int32_t start, std::int32_t count) {
    return (start << 8) + std::min(count, kPairContactLimit);
}

// The old contact that continues contact i: for a point or plane contact with
// the track the first one of the same feature, else the one whose stored
// local point lies nearest, closer than one world unit. -1 when none.
std::int32_t matching_contact(const ContactCache& old, std::int32_t start, std::int32_t count, bool by_feature,
                              double feature, const Vec3& local) {
    if (by_feature) {
        for (std::int32_t m = start; m < start + count; ++m)
            if (old.contacts[kStored * static_cast<std::size_t>(m)] == feature) return m;
        return -1;
    }
    std::int32_t best_index = -1;
    double best = 1.0;
    for (std::int32_t m = start; m < start + count; ++m) {
        const double* c = &old.contacts[kStored * static_cast<std::size_t>(m)];
        const double dx = c[1] - local.x, dy = c[2] - local.y, dz = c[3] - local.z;
        const double d = (dx * dx + dy * dy) + dz * dz;
        if (d < best) {
            best = d;
            best_index = m;
        }
    }
    return best_index;
}

// Sets key's range in the cache, listing a new key in order.
void set_range(ContactCache& cache, std::int32_t key, std::int32_t value) {
    if (cache.pairs.assign(key, value)) cache.keys.push_back(key);
}

}  // namespace

void RigidWorld::match_warm_start(const ContactCache& old, ContactCache& fresh, std::int32_t n) {
    SolverScratch& s = scratch;
    const std::int32_t body_count = static_cast<std::int32_t>(bodies.size());
    std::int32_t j = 0;
    while (j < n) {
        // A run: consecutive contacts of one first body with one partner.
        const RawContact& head = s.raw[static_cast<std::size_t>(j)];
        std::int32_t k = j + 1;
        while (k < n && s.raw[static_cast<std::size_t>(k)].first == head.first &&
               s.raw[static_cast<std::size_t>(k)].other == head.other)
            ++k;
        if (k - j > kPairContactLimit) ++pair_contact_overflows;

        const std::int32_t key = (head.first << 12) + head.other;
        const RigidBody& a = bodies[static_cast<std::size_t>(head.first)];
        const bool track = head.other == kTrackId;
        Vec3 partner{};
        if (head.other < body_count)
            partner = bodies[static_cast<std::size_t>(head.other)].position;
        else if (head.other < kTrackId)
            partner = car_position;

        // The pair's contacts of the last step.
        const std::int32_t v = old.find(key);
        const std::int32_t start = v >= 0 ? v >> 8 : 0;
        const std::int32_t count = v >= 0 ? v & 0xFF : 0;

        for (std::int32_t i = j; i < k; ++i) {
            const RawContact& c = s.raw[static_cast<std::size_t>(i)];
            ContactArms& arms = s.arms[static_cast<std::size_t>(i)];
            WarmStart& warm = s.warm[static_cast<std::size_t>(i)];
            const rigid::Mat3& r = a.rotation;
            arms.arm_a = rigid::sub(c.position, a.position);
            // The track has no centre: its arm stays zero, which is all an
            // immovable partner needs.
            arms.arm_b = track ? Vec3{} : rigid::sub(c.position, partner);
            const Vec3& ra = arms.arm_a;
            arms.local = Vec3{(rigid::at(r, 0, 0) * ra.x + rigid::at(r, 1, 0) * ra.y) + rigid::at(r, 2, 0) * ra.z,
                              (rigid::at(r, 0, 1) * ra.x + rigid::at(r, 1, 1) * ra.y) + rigid::at(r, 2, 1) * ra.z,
                              (rigid::at(r, 0, 2) * ra.x + rigid::at(r, 1, 2) * ra.y) + rigid::at(r, 2, 2) * ra.z};
            warm = WarmStart{};
            if (count == 0) continue;
            const std::int32_t m =
                matching_contact(old, start, count, track && !c.from_shape_test, c.feature, arms.local);
            if (m < 0) continue;
            const double* stored = &old.contacts[kStored * static_cast<std::size_t>(m)];
            warm.impulses = {stored[4], stored[5], stored[6]};
            warm.tangent = Vec3{stored[7], stored[8], stored[9]};
            warm.matched = 1.0;
        }

        // The pair's range in the new cache.
        const std::int32_t present = fresh.find(key);
        if (present < 0) set_range(fresh, key, pack_range(j, k - j));
        j = k;
    }
    fresh.contact_count = n;
}

void RigidWorld::carry_sleeping_contacts(const ContactCache& old, ContactCache& fresh) {
    const std::int32_t body_count = static_cast<std::int32_t>(bodies.size());
    auto asleep = [&](std::int32_t i) { return !bodies[static_cast<std::size_t>(i)].awake; };
    for (const std::int32_t key : old.keys) {
        if (fresh.find(key) >= 0) continue;
        const std::int32_t a = key >> 12, b = key & 0xFFF;
        if (!(a >= 0 && a < body_count && asleep(a))) continue;
        if (!(b >= kCarBoxIdBase || b >= body_count || asleep(b))) continue;
        const std::int32_t v = old.find(key);
        if (v < 0) continue;
        const std::int32_t start = v >> 8, count = v & 0xFF;
        fresh.reserve_contacts(fresh.contact_count + count);
        std::copy_n(old.contacts.begin() + static_cast<std::ptrdiff_t>(kStored * static_cast<std::size_t>(start)),
                    kStored * static_cast<std::size_t>(count),
                    fresh.contacts.begin() + static_cast<std::ptrdiff_t>(kStored * std::size_t(fresh.contact_count)));
        set_range(fresh, key, pack_range(fresh.contact_count, count));
        fresh.contact_count += count;
    }
}

void ContactCache::store_contacts(const SolverScratch& s, std::int32_t n) {
    reserve_contacts(n);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        double* c = &contacts[kStored * k];
        const ContactArms& arms = s.arms[k];
        const ContactRow& row = s.rows[k];
        const Vec3& t = s.tangent[k];
        c[0] = s.raw[k].feature;
        c[1] = arms.local.x;
        c[2] = arms.local.y;
        c[3] = arms.local.z;
        c[4] = row.impulses[0];
        c[5] = row.impulses[1];
        c[6] = row.impulses[2];
        c[7] = t.x;
        c[8] = t.y;
        c[9] = t.z;
    }
}

}  // namespace rivlox
