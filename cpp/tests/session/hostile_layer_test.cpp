// Layers built to cost: each start stays within a bounded time and memory,
// and says in its warnings what of the scene it left out.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/session.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

constexpr std::size_t kLayerCap = std::size_t(16) << 20;  // the runner's and the game's layer cap

// `head` + `item` repeated (comma-separated) + `tail`, as long as fits in `bytes`.
std::string repeated(const std::string& head, const std::string& item, const std::string& tail, std::size_t bytes) {
    std::string s = head;
    s.reserve(bytes);
    for (bool first = true; s.size() + item.size() + 1 + tail.size() <= bytes; first = false) {
        if (!first) s += ',';
        s += item;
    }
    return s + tail;
}

// A piece whose one surface repeats the four corners of a square `times`
// times, placed on `tiles` tiles.
std::string repeated_polygon_layer(int times, int tiles) {
    std::string poly;
    for (int i = 0; i < times; ++i) poly += std::string(i ? "," : "") + "[-300,-300],[300,-300],[300,300],[-300,300]";
    std::string placed;
    for (int t = 0; t < tiles; ++t)
        placed += std::string(t ? "," : "") + "{\"id\":\"p\",\"te\":" + std::to_string(t % 30) +
                  ",\"ts\":" + std::to_string(t / 30) + "}";
    // Lazy, so that 900 tiles do not run out of element slots first.
    return R"({"pieces":{"p":{"collision":{"lazy":true,"surfaces":[{"poly":[)" + poly +
           R"(],"plane":{"p":[0,3,0],"n":[0,1,0]}}]}}},"placed":[)" + placed + "]}";
}

// The race start of the sample ring under one layer.
struct StartResult {
    bool ok = false;
    std::string error;
    std::string warnings;
    double seconds = 0.0;
};

StartResult start_with(const std::string& layer) {
    static const Image image = world_step_test::sample_start("VELKA", "ZUBR");
    Session s;
    StartResult r;
    const auto begin = std::chrono::steady_clock::now();
    r.ok = s.start(image, layer, "", &r.error);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    r.warnings = s.warnings;
    return r;
}

// A polygon of 20,000 corners made the walls of its region test every
// segment against every corner: minutes. Its border is now cut at the cap,
// with the cut named. The time bound is generous; the start takes a few
// milliseconds.
TEST(HostileLayer, PolygonOfTwentyThousandCornersStartsQuickly) {
    for (const int tiles : {1, 900}) {
        SCOPED_TRACE(tiles);
        const StartResult r = start_with(repeated_polygon_layer(5000, tiles));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_LT(r.seconds, 20.0);
        // One tile cuts the piece's border; 900 copies of it pass the
        // numbers all placed pieces may copy first.
        EXPECT_NE(r.warnings.find(tiles == 1 ? "fyzikální data dílu příliš velká" : "díly příliš velké"),
                  std::string::npos)
            << r.warnings;
    }
    // Within the caps nothing is cut.
    const StartResult small = start_with(repeated_polygon_layer(1, 1));
    ASSERT_TRUE(small.ok) << small.error;
    EXPECT_EQ(small.warnings.find("příliš"), std::string::npos) << small.warnings;
}

// Each list a layer can hold is cut at its cap, with the cut noted.
TEST(HostileLayer, ListsPastTheirCapsAreCutAndNoted) {
    struct Case {
        const char* what;
        std::string layer;
        std::string problem;
    };
    std::string manyBodies = "{\"objBodies\":[";
    for (int i = 0; i < 3001; ++i) manyBodies += std::string(i ? "," : "") + "{}";
    manyBodies += "]}";
    std::string manyPlaced = "{\"pieces\":{\"p\":{\"collision\":{}}},\"placed\":[";
    for (int i = 0; i < 1801; ++i) manyPlaced += std::string(i ? "," : "") + "{\"id\":\"q\"}";
    manyPlaced += "]}";
    std::string bigHull = "{\"cars\":{\"ZUBR\":{\"hulls\":[{\"pts\":[";
    for (int i = 0; i < 1025; ++i) bigHull += std::string(i ? "," : "") + "[1,2,3]";
    bigHull += "]}]}}}";
    std::string manyCars = "{\"chassis\":{";
    for (int i = 0; i < 257; ++i) manyCars += std::string(i ? "," : "") + "\"C" + std::to_string(i) + "\":[1,1,1,1]";
    manyCars += "}}";
    // A 600 x 1 grid: 1,202 border segments, past the cap of one piece.
    std::string wideGrid = R"({"pieces":{"g":{"collision":{"grids":[{"x":[-300,300],"z":[-1,1],"nx":600,"nz":1,"h":[)";
    for (int i = 0; i < 1202; ++i) wideGrid += std::string(i ? "," : "") + "5";
    wideGrid += R"(]}]}}},"placed":[{"id":"g","te":3,"ts":3}]})";

    const std::vector<Case> cases = {
        {"3001 bodies", manyBodies, "víc než 3000 těles"},
        {"1801 placed entries", manyPlaced, "víc než 1800 umístěných dílů"},
        {"a hull of 1025 points", bigHull, "obal vozu má víc než 1024 bodů"},
        {"257 chassis entries", manyCars, "víc než 256 vozů"},
        {"a grid wider than a piece's border", wideGrid, "fyzikální data dílu příliš velká"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StartResult r = start_with(c.layer);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_NE(r.warnings.find(c.problem), std::string::npos) << r.warnings;
    }
}

// The peak memory of a child process that starts a race from `layer`, in
// KiB, or -1 when the child did not end normally.
long start_peak_kib(const std::string& layer) {
    const pid_t pid = fork();
    if (pid == 0) {
        const StartResult r = start_with(layer);
        (void)r;
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    return usage.ru_maxrss;
}

// A start from any layer under the 16 MiB cap stays under 1 GB: shapes that
// took 2 to 23 GB before (bare numbers, empty arrays and objects as bodies,
// a large grid on every tile, a long polygon on every tile). Each start runs
// in a child, whose peak the kernel reports.
TEST(HostileLayer, StartsFromSixteenMebibyteLayersStayUnderOneGigabyte) {
    std::string grid =
        R"({"pieces":{"g":{"collision":{"grids":[{"x":[-500,500],"z":[-500,500],"nx":500,"nz":500,"h":[)";
    for (int i = 0; i < 501 * 501; ++i) grid += std::string(i ? "," : "") + "5";
    grid += R"(]}]}}},"placed":[)";
    for (int t = 0; t < 900; ++t)
        grid += std::string(t ? "," : "") + "{\"id\":\"g\",\"te\":" + std::to_string(t % 30) +
                ",\"ts\":" + std::to_string(t / 30) + "}";
    grid += "]}";
    const std::vector<std::pair<const char*, std::string>> layers = {
        {"bodies of bare numbers", repeated("{\"objBodies\":[", "0", "]}", kLayerCap - 1)},
        {"bodies of empty arrays", repeated("{\"objBodies\":[", "[]", "]}", kLayerCap - 1)},
        {"bodies of empty objects", repeated("{\"objBodies\":[", "{}", "]}", kLayerCap - 1)},
        {"an unused array", repeated("{\"x\":[", "0", "]}", kLayerCap - 1)},
        {"bodies with a member each", repeated("{\"objBodies\":[", "{\"m\":1}", "]}", kLayerCap - 1)},
        {"a grid of 250,000 cells on every tile", grid},
        {"a polygon of 20,000 corners on every tile", repeated_polygon_layer(5000, 900)},
    };
    for (const auto& [what, layer] : layers) {
        SCOPED_TRACE(what);
        ASSERT_LT(layer.size(), kLayerCap);
        const long peak = start_peak_kib(layer);
        ASSERT_GT(peak, 0);
        std::printf("peak of a start from %s (%zu bytes): %ld MiB\n", what, layer.size(), peak / 1024);
        EXPECT_LT(peak, 1024 * 1024) << peak / 1024 << " MiB";
    }
}

}  // namespace
