// The box-box test on hand-worked set-ups: a face contact, an edge contact,
// separation, the edge bias and the four-point reduction.
#include <gtest/gtest.h>

#include <cmath>

#include "rigid/box_box.hpp"

namespace rivlox {
namespace {

using rigid::Mat3;

const Mat3 kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Rotation by angle t about world axis `axis` (0 x, 1 y, 2 z), column by column.
Mat3 about(int axis, double t) {
    const double c = std::cos(t), s = std::sin(t);
    if (axis == 0) return Mat3{1, 0, 0, 0, c, s, 0, -s, c};
    if (axis == 1) return Mat3{c, 0, -s, 0, 1, 0, s, 0, c};
    return Mat3{c, s, 0, -s, c, 0, 0, 0, 1};
}

TEST(BoxBox, FaceContactOfTwoUnitBoxesGivesFourPointsMidway) {
    SolverScratch scratch;
    const std::int32_t n =
        box_box_contact(scratch, Vec3{0, 0, 0}, kIdentity, Vec3{1, 1, 1}, Vec3{1.5, 0, 0}, kIdentity, Vec3{1, 1, 1});
    ASSERT_EQ(n, 4);
    const BoxManifold& m = scratch.manifold;
    EXPECT_EQ(m.count, 4);
    EXPECT_EQ(m.normal.x, -1.0);
    EXPECT_EQ(m.normal.y, 0.0);
    EXPECT_EQ(m.normal.z, 0.0);
    int corners = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.points[i].x, 0.75);
        EXPECT_EQ(std::fabs(m.points[i].y), 1.0);
        EXPECT_EQ(std::fabs(m.points[i].z), 1.0);
        EXPECT_EQ(m.depths[i], 0.5);
        EXPECT_EQ(m.features[i], 0.0);
        corners |= 1 << ((m.points[i].y > 0 ? 2 : 0) + (m.points[i].z > 0 ? 1 : 0));
    }
    EXPECT_EQ(corners, 0xF);  // each corner once
}

TEST(BoxBox, SeparationBeyondTheMarginGivesNoPoints) {
    struct Case {
        Vec3 centre_b;
        double margin;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{2.1, 0, 0}, 0.0, 0},    // apart along A's x face
        {{0, 0, -2.3}, 0.2, 0},   // beyond the margin
        {{0, 0, -2.1}, 0.2, 4},   // within it: points with negative depth
        {{2.2, 2.2, 0}, 0.0, 0},  // apart diagonally
    };
    for (const Case& c : cases) {
        SolverScratch scratch;
        scratch.box_margin = c.margin;
        scratch.manifold.count = 7;
        EXPECT_EQ(
            box_box_contact(scratch, Vec3{0, 0, 0}, kIdentity, Vec3{1, 1, 1}, c.centre_b, kIdentity, Vec3{1, 1, 1}),
            c.expected);
        EXPECT_EQ(scratch.manifold.count, c.expected);
        if (c.expected == 4) {
            EXPECT_NEAR(scratch.manifold.depths[0], -0.1, 1e-12);
        }
    }
}

TEST(BoxBox, CrossedEdgesGiveOnePointWithTheirFeature) {
    // A turned 45 degrees about z (a top edge along z), B turned 45 degrees
    // about x (a bottom edge along x), overlapping by 0.1 where they cross.
    const double r2 = std::sqrt(2.0);
    SolverScratch scratch;
    const std::int32_t n = box_box_contact(scratch, Vec3{0, 0, 0}, about(2, M_PI / 4), Vec3{1, 1, 1},
                                           Vec3{0, 2 * r2 - 0.1, 0}, about(0, M_PI / 4), Vec3{1, 1, 1});
    ASSERT_EQ(n, 1);
    const BoxManifold& m = scratch.manifold;
    EXPECT_EQ(m.features[0], 100.0 + 3 * 2 + 0);
    EXPECT_NEAR(m.depths[0], 0.1, 1e-12);
    EXPECT_NEAR(m.normal.x, 0.0, 1e-12);
    EXPECT_NEAR(m.normal.y, -1.0, 1e-12);
    EXPECT_NEAR(m.normal.z, 0.0, 1e-12);
    EXPECT_NEAR(m.points[0].x, 0.0, 1e-12);
    EXPECT_NEAR(m.points[0].y, r2 - 0.05, 1e-12);
    EXPECT_NEAR(m.points[0].z, 0.0, 1e-12);
}

TEST(BoxBox, AnEdgeAxisMustBeatTheBestFaceByTheBias) {
    // B's corner edge dips 0.01 below A's top face: the edge separation is
    // better than the face's, but not by 0.05 + 0.05 |f|, so the face wins.
    SolverScratch scratch;
    const double r2 = std::sqrt(2.0);
    const std::int32_t n = box_box_contact(scratch, Vec3{0, 0, 0}, kIdentity, Vec3{2, 1, 2}, Vec3{0, 1 + r2 - 0.01, 0},
                                           about(0, M_PI / 4), Vec3{1, 1, 1});
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(scratch.manifold.features[i], 0.0);
    EXPECT_NEAR(scratch.manifold.normal.y, -1.0, 1e-12);
    EXPECT_NEAR(scratch.manifold.depths[0], 0.01, 1e-9);
}

TEST(BoxBox, ReductionOfSixPointsKeepsFour) {
    SolverScratch scratch;
    const Vec3 pts[6] = {{1, 0, 0}, {0.5, 0, 1}, {-0.5, 0, 1}, {-1.2, 0, 0}, {-0.5, 0, -1}, {0.5, 0, -1.1}};
    const double depths[6] = {0.2, 0.3, 0.1, 0.2, 0.1, 0.9};
    for (int i = 0; i < 6; ++i) {
        scratch.box.candidates[i] = pts[i];
        scratch.box.candidate_depths[i] = depths[i];
    }
    reduce_manifold(scratch, 6);
    // Deepest (5), farthest from it (2), largest triangle (3), farthest on
    // the other side of the line 5-2 (0).
    const int expected[4] = {5, 2, 3, 0};
    ASSERT_EQ(scratch.manifold.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scratch.manifold.points[i].x, pts[expected[i]].x);
        EXPECT_EQ(scratch.manifold.points[i].z, pts[expected[i]].z);
        EXPECT_EQ(scratch.manifold.depths[i], depths[expected[i]]);
    }

    // Collinear candidates leave no fourth point on the other side.
    for (int i = 0; i < 5; ++i) {
        scratch.box.candidates[i] = Vec3{double(i), 0, 0};
        scratch.box.candidate_depths[i] = 0.1;
    }
    reduce_manifold(scratch, 5);
    EXPECT_EQ(scratch.manifold.count, 3);
}

}  // namespace
}  // namespace rivlox
