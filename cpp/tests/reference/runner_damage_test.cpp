// Damaged replays and start images, made from a seeded sequence: whatever
// bytes are changed, the runner either races and reproduces the race (exit
// status 0) or refuses the input (exit 2). A difference of hashes (exit 1) would
// say the core does not reproduce its own race, which damage to the input
// must never make it report; a signal or a hang is a fault of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner_fixture.hpp"

namespace runnertest {
namespace {

// SplitMix64: a fixed sequence, so a failing case can be made again from its seed.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }

private:
    std::uint64_t state_;
};

// Changes one to three bytes of `bytes`; with `hot` offsets given, half of the
// changes fall on one of them (the fields a reader acts on).
std::string damaged(std::string bytes, Sequence& seq, const std::vector<std::size_t>& hot) {
    const std::size_t changes = 1 + seq.below(3);
    for (std::size_t i = 0; i < changes && !bytes.empty(); ++i) {
        const std::size_t at = !hot.empty() && seq.below(2) == 0 ? hot[seq.below(hot.size())] : seq.below(bytes.size());
        if (at < bytes.size()) bytes[at] = char(bytes[at] ^ char(1 + seq.below(255)));
    }
    return bytes;
}

void expect_refused_or_reproduced(const Outcome& r, const std::string& what) {
    EXPECT_FALSE(r.timedOut) << what;
    EXPECT_EQ(r.signal, 0) << what;
    EXPECT_LT(r.peakKiB, kCasePeakKiB) << what;
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 2) << what << ": exit " << r.exitCode << "\n" << r.out << r.err;
    if (r.exitCode == 0) {
        EXPECT_NE(r.out.find("result: MATCH"), std::string::npos) << what << "\n" << r.out;
    }
}

using RunnerDamage = RunnerTest;

TEST_F(RunnerDamage, DamagedReplaysAreRefusedOrReproduced) {
    ASSERT_NO_FATAL_FAILURE(save_short_race("PLAIN"));
    ASSERT_NO_FATAL_FAILURE(save_short_race("OPP", {"--opponent", "1", "--manual"}));
    // The header's fields, the first track bytes and both halves' seams.
    std::vector<std::size_t> hotRpl;
    for (std::size_t i = 0; i < 26; ++i) hotRpl.push_back(i);
    for (std::size_t i : {26u, 27u, 926u, 927u, 1827u, 1828u}) hotRpl.push_back(i);

    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        Sequence seq(seed);
        const std::string base = seed % 2 ? "PLAIN" : "OPP";
        std::string rpl = read(base + ".RPL");
        std::string rpx = read(base + ".RPX");
        std::string what = "seed " + std::to_string(seed) + " of " + base;
        switch (seq.below(4)) {
            case 0:
                rpl = damaged(rpl, seq, hotRpl);
                what += ": .RPL bytes";
                break;
            case 1:
                rpx = damaged(rpx, seq, {});
                what += ": .RPX bytes";
                break;
            case 2:
                rpl.resize(seq.below(rpl.size() + 1));
                what += ": .RPL cut";
                break;
            default:
                rpx.resize(seq.below(rpx.size() + 1));
                what += ": .RPX cut";
                break;
        }
        write("D.RPL", rpl);
        write("D.RPX", rpx);
        expect_refused_or_reproduced(run({"--replay", path("D")}), what);
    }
}

TEST_F(RunnerDamage, DamagedStartImagesAreRefusedOrReproduced) {
    const std::string root = copy_data_root("root");
    const fs::path image = fs::path(root) / "data/start/DEFAULT.mem";
    const std::string original = slurp(image);
    // The far pointers and words of the data segment that the classic start
    // reads (each pointer's four bytes).
    constexpr std::size_t kDataSegment = 0x2D870;
    std::vector<std::size_t> hot;
    for (std::size_t ds : {0x95D2u, 0x8C86u, 0x95CEu, 0x95DAu, 0x95DEu, 0x81D2u, 0x75B2u, 0x8178u, 0x9264u, 0x9D60u,
                           0x9D44u, 0xA644u, 0x926Cu, 0x72C0u, 0x9D66u, 0x9ECCu, 0xA26Au, 0xAC6Cu, 0xA6E6u, 0xACEEu})
        for (std::size_t k = 0; k < 4; ++k) hot.push_back(kDataSegment + ds + k);

    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        Sequence seq(seed * 7919);
        write_file(image, damaged(original, seq, hot));
        const std::string what = "image seed " + std::to_string(seed);
        expect_refused_or_reproduced(
            run({"--root", root, "--script", path("short.script"), "--settings", path("fast.json"), "--opponent", "1"}),
            what);
    }
}

}  // namespace
}  // namespace runnertest
