// The opponent's target speeds and its route over the track's path.
#include <cstdint>
#include <vector>

#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "start/game_state.hpp"

namespace rivlox {

namespace {

constexpr int kNoIndex = 0xFFFF;
constexpr std::int64_t kNoRoute = 999999;
// The route table holds route[0 .. L + 1] and two closing words, so a route
// can have at most kRouteTableWords - 4 steps after the start.
constexpr int kMaxRouteLength = int(kRouteTableWords) - 4;
// The depth-first search is cut off after this many pieces. Every route of a
// track the check accepts is far shorter than the cut; it only bounds the
// time on a grid full of forks, keeping the best route found by then.
constexpr long kMaxSearchSteps = 1L << 22;

std::uint8_t res_byte(const std::vector<std::uint8_t>& res, std::int64_t at) {
    return (at >= 0 && at < std::int64_t(res.size())) ? res[std::size_t(at)] : 0;
}

// A path index of the successor tables: 0 .. 900, or none.
bool is_path_index(int v) { return v >= 0 && v < kMaxPathPieces; }

struct Pending {
    int u;
    int length;
    std::int64_t cost;
};

}  // namespace

void setup_opponent_data(Image& mem, const std::vector<std::uint8_t>& oppRes, int spedOffset) {
    for (int k = 0; k < int(kSpeedItemSize); ++k)
        ds_set(mem, ds::kTargetSpeeds[k], res_byte(oppRes, std::int64_t(spedOffset) + k));

    const FarPtr successors = ds_get(mem, ds::kSuccessors);
    const FarPtr alternatives = ds_get(mem, ds::kAlternatives);
    const FarPtr elements = ds_get(mem, ds::kPathElements);
    const FarPtr table = ds_get(mem, ds::kOpponentRoute);

    int u = 0;
    int length = 0;
    std::int64_t cost = 0;
    std::int64_t best = kNoRoute;
    std::vector<int> route(std::size_t(kMaxRouteLength) + 2, 0);
    // Position of each path index on the current route, for the loop test.
    std::vector<int> position(kMaxPathPieces, -1);
    std::vector<Pending> stack;

    for (long steps = 0; steps < kMaxSearchSteps; ++steps) {
        const int w = far_word(mem, successors, 2u * std::uint32_t(u));
        const bool finish = w == 0;
        bool ended = finish || w == kNoIndex || !is_path_index(w);
        const int seen = position[std::size_t(u)];
        const bool loop = length >= 1 && seen >= 0 && seen < length && route[std::size_t(seen)] == u;
        if (loop) ended = true;

        route[std::size_t(length)] = u;
        // The first place of an index on the route stays its known place.
        if (!loop) position[std::size_t(u)] = length;
        cost += 1 + res_byte(oppRes, std::int64_t(spedOffset) + far_byte(mem, elements, std::uint32_t(u)));

        if (finish && cost < best) {
            route[std::size_t(length) + 1] = 0;
            std::uint32_t at = 0;
            for (int i = 0; i <= length + 1; ++i, at += 2)
                set_far_word(mem, table, at, std::uint16_t(route[std::size_t(i)]));
            set_far_word(mem, table, at, 0);
            set_far_word(mem, table, at + 2, 1);
            best = cost;
        }
        // A branch that already costs as much as the best route cannot
        // replace it; one that would outgrow the route table cannot be stored.
        if (ended || cost >= best || length >= kMaxRouteLength) {
            if (stack.empty()) return;
            const Pending p = stack.back();
            stack.pop_back();
            u = p.u;
            length = p.length;
            cost = p.cost;
            continue;
        }
        const int alt = far_word(mem, alternatives, 2u * std::uint32_t(u));
        if (alt != kNoIndex && is_path_index(alt)) stack.push_back(Pending{alt, length + 1, cost});
        u = w;
        length += 1;
    }
}

}  // namespace rivlox
