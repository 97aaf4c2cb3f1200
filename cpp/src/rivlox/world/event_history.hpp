#pragma once
// The World's history of the last 64 events.
//
// At the end of every frame the world step turns what the frame raised (the
// impacts the car logic queued, the crash and roll-over bits, the impact and
// element-contact counters) into history entries stamped with the event
// frame counter, and trims the history to its newest 64 entries.

#include <cstddef>

namespace rivlox {

struct World;

// Entries the history keeps.
inline constexpr std::size_t kEventHistoryLimit = 64;

// Counts the frame and appends the frame's events to the history.
void collect_events(World& world);

}  // namespace rivlox
