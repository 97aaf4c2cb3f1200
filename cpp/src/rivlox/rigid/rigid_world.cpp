/*
 * Moves, searches and grows the contact cache, and derives a world's speeds and gravity from its
 * scale. RigidWorld::step swaps its two caches through three moves, so a moved-from cache must
 * remain usable as an empty one.
 */
#include "rigid/rigid_world.hpp"

#include <utility>

namespace rivlox {

ContactCache::ContactCache(ContactCache&& other) noexcept
    : pairs(std::move(other.pairs)),
      keys(std::move(other.keys)),
      contacts(std::move(other.contacts)),
      contact_count(other.contact_count) {
    other.pairs = PairMap{};
    other.keys.clear();
    other.contacts.clear();
    other.contact_count = 0;
}

ContactCache& ContactCache::operator=(ContactCache&& other) noexcept {
    // Without this return, a self-move would go on to clear its own lists.
    if (this == &other) return *this;
    pairs = std::move(other.pairs);
    keys = std::move(other.keys);
    contacts = std::move(other.contacts);
    contact_count = other.contact_count;
    other.pairs = PairMap{};
    other.keys.clear();
    other.contacts.clear();
    other.contact_count = 0;
    return *this;
}

std::int32_t ContactCache::find(std::int32_t key) const { return pairs.find(key); }

void ContactCache::reserve_contacts(std::int32_t n) {
    // Ten doubles per contact: n = 3 needs 30, so an empty list grows to 60.
    const std::size_t needed = 10 * static_cast<std::size_t>(n < 0 ? 0 : n);
    if (contacts.size() < needed) contacts.resize(2 * needed);
}

RigidWorld::RigidWorld(double s) : RigidWorld() {
    scale = s;
    max_correction_speed = s;
    bounce_speed = s;
    gravity = s * -9.81;
}

}  // namespace rivlox
