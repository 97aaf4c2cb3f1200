// The World's event history: the frame's events, stamped with the event
// frame counter, newest 64 kept.
#include "world/event_history.hpp"

#include <algorithm>
#include <cstddef>

#include "records/world.hpp"

namespace rivlox {

namespace {

// History kinds.
constexpr std::int32_t kImpact = 1;
constexpr std::int32_t kCrash = 2;
constexpr std::int32_t kRollOver = 3;
constexpr std::int32_t kImpactsCounted = 4;
constexpr std::int32_t kElementContacts = 5;

// Step-event kind of an impact, and the crash bits of the step.
constexpr std::int32_t kStepImpact = 2;
constexpr std::int32_t kCrashBit = 0x10;
constexpr std::int32_t kRollOverBit = 0x20;

}  // namespace

void collect_events(World& world) {
    world.eventFrame += 1;
    const std::int32_t frame = world.eventFrame;
    std::vector<CoreEvent>& history = world.eventHistory;

    const std::size_t first = world.stepEventsAtStepStart < 0 ? 0 : std::size_t(world.stepEventsAtStepStart);
    for (std::size_t i = first; i < world.stepEvents.size(); ++i) {
        const StepEvent& e = world.stepEvents[i];
        if (e.kind == kStepImpact) history.push_back(CoreEvent{frame, kImpact, e.value, e.a, e.b, e.n});
    }
    if (world.stepEventBits & kCrashBit) history.push_back(CoreEvent{frame, kCrash, 1.0, 0, 0, 0});
    if (world.stepEventBits & kRollOverBit) history.push_back(CoreEvent{frame, kRollOver, 1.0, 0, 0, 0});
    if (world.impactCount > world.impactsAtStepStart)
        history.push_back(
            CoreEvent{frame, kImpactsCounted, double(world.impactCount - world.impactsAtStepStart), 0, 0, 0});
    if (world.elementContacts > 0)
        history.push_back(CoreEvent{frame, kElementContacts, double(world.elementContacts), 0, 0, 0});

    // Trimmed in place: the newest entries move to the front, the capacity stays.
    if (history.size() > kEventHistoryLimit) {
        const std::size_t drop = history.size() - kEventHistoryLimit;
        std::move(history.begin() + std::ptrdiff_t(drop), history.end(), history.begin());
        history.resize(kEventHistoryLimit);
    }
}

}  // namespace rivlox
