// Reference files: what the reader takes from each member, how hashes are
// compared, and that a written reference reads back as it was written.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "race/reference_write.hpp"
#include "rivlox/reference_file.hpp"
#include "rivlox/replay_run.hpp"

namespace {

// The function returns a value, so it cannot use the ASSERT macros, which need a void function. A
// failed parse is reported here with its text, and the calling test goes on with what the
// reference then holds.
race::Reference parse(const std::string& text) {
    race::Reference r;
    std::string error;
    EXPECT_TRUE(race::parse_reference(text, r, error)) << text << ": " << error;
    return r;
}

// A missing end hash reads as 0, not as an empty optional; the empty optional is kept for values
// that give no 32-bit hash. A missing hash array has its own flag, because an empty array is a
// valid one.
TEST(ReferenceFile, AbsentMembersGiveTheirDefaults) {
    const race::Reference r = parse("{}");
    EXPECT_EQ(r.track, "TEST");
    EXPECT_FALSE(r.coreStart);
    EXPECT_EQ(r.request.car, "");
    EXPECT_FALSE(r.request.manual);
    EXPECT_EQ(r.request.opponent, 0);
    EXPECT_EQ(r.trig, 0);
    EXPECT_FALSE(r.hasHashes);
    EXPECT_EQ(r.endHash, std::optional<std::uint32_t>(0u));
    EXPECT_EQ(r.source, "");
}

TEST(ReferenceFile, StartMembers) {
    // "CoRe" shows that the start kind is matched without regard to case. Fractions are cut, not
    // rounded: 1.9 gives opponent 1 and 2.7 gives 2. An opponent without a car gets the default
    // one.
    race::Reference r = parse(R"({"start":"CoRe","track":"VELKA","car":"SRNA","manual":true,"trig":2.7,
                                  "opp":{"type":1.9},"source":"here"})");
    EXPECT_TRUE(r.coreStart);
    EXPECT_EQ(r.request.track, "VELKA");
    EXPECT_EQ(r.request.car, "SRNA");
    EXPECT_TRUE(r.request.manual);
    EXPECT_EQ(r.request.opponent, 1);
    EXPECT_EQ(r.request.oppCar, race::kDefaultOpponentCar);
    EXPECT_EQ(r.trig, 2);
    EXPECT_EQ(r.source, "here");

    EXPECT_TRUE(parse(R"({"manual":1})").request.manual);
    EXPECT_FALSE(parse(R"({"manual":false})").request.manual);
    EXPECT_FALSE(parse(R"({"start":"snapshot"})").coreStart);
    // The word must match as a whole; a longer word that begins with "core" is not a core start.
    EXPECT_FALSE(parse(R"({"start":"cores"})").coreStart);
    EXPECT_EQ(parse(R"({"opp":{"type":0,"car":"ZUBR"}})").request.opponent, 0);
    // A negative type gives 0, the same as no opponent.
    EXPECT_EQ(parse(R"({"opp":{"type":-3}})").request.opponent, 0);
    r = parse(R"({"opp":{"type":2,"car":"ZUBR"}})");
    EXPECT_EQ(r.request.opponent, 2);
    EXPECT_EQ(r.request.oppCar, "ZUBR");
    // Out of the int32 range: the truncating conversion's -2147483648.
    EXPECT_EQ(parse(R"({"trig":1e20})").trig, INT32_MIN);
}

TEST(ReferenceFile, HashNumbersAreTruncatedTo64BitsAndCutTo32) {
    // 4294967301 is 2^32 + 5, so its low 32 bits are 5; -1 becomes 0xFFFFFFFF and 7.9 becomes 7.
    // 1e300 does not fit 64 bits, and a text or null is no number. Such elements stay in the list
    // as empty entries, so the index of each later hash is still its frame number.
    const race::Reference r = parse(R"({"hash":[4294967295, 4294967301, -1, 7.9, 1e300, "5", null], "endHash": 12})");
    ASSERT_TRUE(r.hasHashes);
    const std::vector<std::optional<std::uint32_t>> expected = {0xFFFFFFFFu,  5u,           0xFFFFFFFFu, 7u,
                                                                std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(r.hashes, expected);
    EXPECT_EQ(r.endHash, std::optional<std::uint32_t>(12u));
    EXPECT_EQ(parse(R"({"endHash":-1e300})").endHash, std::nullopt);
}

TEST(ReferenceFile, TextsThatAreNoObjectAreRefused) {
    // "[1,2]" and "42" are valid JSON and are refused for their type, the other two for their
    // syntax. All four must also give a message.
    for (const char* text : {"", "[1,2]", "{\"hash\":[1,}", "42"}) {
        race::Reference r;
        std::string error;
        EXPECT_FALSE(race::parse_reference(text, r, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

rivlox::ReplayRun run_of(std::vector<std::uint32_t> hashes, std::uint32_t endHash) {
    rivlox::ReplayRun run;
    run.ok = true;
    // The count has to be taken before the next line moves the vector away; afterwards its size
    // could no longer be relied on.
    run.framesRun = std::int32_t(hashes.size());
    run.frameHashes = std::move(hashes);
    run.endHash = endHash;
    return run;
}

// A first differing frame is given only where the frame counts agree. The run {5, 2} differs from
// frame 0 on, but has two frames against three and reports -1. A wrong end hash also gives -1, as
// it belongs to no frame.
TEST(ReferenceFile, Comparison) {
    const race::Reference ref = parse(R"({"hash":[1,2,3],"endHash":9})");
    struct Case {
        const char* what;
        rivlox::ReplayRun run;
        bool match;
        std::int32_t first;
    };
    // The hashes equal the reference's, so only the cleared flag can make this row a mismatch.
    rivlox::ReplayRun failed = run_of({1, 2, 3}, 9);
    failed.ok = false;
    const Case cases[] = {
        {"equal", run_of({1, 2, 3}, 9), true, -1},
        {"first frame differs", run_of({0, 2, 3}, 9), false, 0},
        {"last frame differs", run_of({1, 2, 4}, 9), false, 2},
        {"one frame more than the reference", run_of({1, 2, 3, 4}, 9), false, -1},
        {"one frame fewer, and different", run_of({5, 2}, 9), false, -1},
        {"end hash differs", run_of({1, 2, 3}, 8), false, -1},
        {"failed run", failed, false, -1},
    };
    for (const Case& c : cases) {
        const race::Comparison r = race::compare_with_reference(ref, c.run);
        EXPECT_EQ(r.match, c.match) << c.what;
        EXPECT_EQ(r.firstDifference, c.first) << c.what;
    }
    EXPECT_FALSE(race::compare_with_reference(parse(R"({"endHash":9})"), run_of({}, 9)).match)
        << "without a hash array nothing matches";
    // An empty array does count as hashes: no frames agree with no frames, and the missing end
    // hash reads as 0, which is the run's.
    EXPECT_TRUE(race::compare_with_reference(parse(R"({"hash":[]})"), run_of({}, 0)).match);
}

TEST(ReferenceFile, WrittenReferenceReadsBack) {
    race::RaceRequest request;
    request.track = "VELKA";
    request.car = "SRNA";
    request.manual = true;
    request.opponent = 1;
    request.oppCar = "ZUBR";
    std::vector<std::uint32_t> hashes;
    // The values start at 4294967295 and go down by 66051 each, so all lie above the signed 32-bit
    // range. A writer that took them as signed would print negative numbers.
    for (std::uint32_t i = 0; i < 23; ++i) hashes.push_back(0xFFFFFFFFu - i * 0x10203u);
    const std::string text = race::write_reference(request, 3, "a \"quoted\" source", hashes, 0x80000000u);
    // The text itself is searched, here for "4294967295, 4294901244", because reading it back
    // would also accept hashes written with a fraction or an exponent.
    EXPECT_NE(text.find(std::to_string(hashes[0]) + ", " + std::to_string(hashes[1])), std::string::npos)
        << "hashes are written as whole numbers";

    const race::Reference r = parse(text);
    EXPECT_TRUE(r.coreStart);
    // The quotes inside the source come back only if the writer escapes them.
    EXPECT_EQ(r.source, "a \"quoted\" source");
    EXPECT_EQ(r.request.track, "VELKA");
    EXPECT_EQ(r.request.car, "SRNA");
    EXPECT_TRUE(r.request.manual);
    EXPECT_EQ(r.request.opponent, 1);
    EXPECT_EQ(r.request.oppCar, "ZUBR");
    EXPECT_EQ(r.trig, 3);
    EXPECT_TRUE(race::compare_with_reference(r, run_of(hashes, 0x80000000u)).match);

    // Without an opponent there is no "opp" member.
    request.opponent = 0;
    EXPECT_EQ(race::write_reference(request, 0, "", {}, 0).find("\"opp\""), std::string::npos);
}

}  // namespace
