// The bike model's ground-contact callback: the World's contact query in
// metres, bound to the World that holds the bike, also in a copy.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "classic/tile_grid.hpp"
#include "contact/bike_contact.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

constexpr double kFine = 1049.8687664041995;

// The VELKA start with a default bike model on the player's car.
std::unique_ptr<World> velka_with_bike() {
    const Image image = world_step_test::sample_start("VELKA", "ZUBR");
    auto w = std::make_unique<World>(image.data(), image.size(), PhysConfig{});
    load_car_state(*w, kPlayerRecord, w->player);
    w->bikeModel = std::make_unique<BikeModel>(BikeModel::init_state(BikeParams{}, BikeOptions{}));
    custom_bike_hook(*w);
    return w;
}

// A point 1 m above the car's start position, in metres.
Vec3 above_start(const World& w) {
    const auto& c = w.player.carPosition;
    return Vec3{c[0] / kFine, c[1] / kFine + 1, c[2] / kFine};
}

TEST(BikeContact, TheRoadUnderTheStartAnswersInMetres) {
    auto w = velka_with_bike();
    const Vec3 p = above_start(*w);
    w->bikeModel->pos = p;
    BikeHit hit;
    ASSERT_TRUE(w->bikeModel->probe(p, Vec3{0.0, 1.0, 0.0}, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_LT(hit.point.y, p.y);
    EXPECT_GT(hit.point.y, p.y - 3);
    EXPECT_NEAR(hit.normal.y, 1.0, 1e-9);
    // The callback is the World's query in fine units, scaled.
    BikeGround g;
    ASSERT_TRUE(bike_ground_query(*w, Vec3{p.x * kFine, p.y * kFine, p.z * kFine}, Vec3{0.0, 1.0, 0.0}, g));
    EXPECT_EQ(hit.point.y, g.point.y / kFine);
    EXPECT_EQ(hit.surface, g.surface);
    EXPECT_TRUE(w->bikeContact.positionKnown);
    EXPECT_EQ(w->bikeContact.bikePosition.x, p.x * kFine);
}

TEST(BikeContact, NoGroundClearsTheHit) {
    auto w = world_step_test::zero_world();
    w->bikeModel = std::make_unique<BikeModel>();
    custom_bike_hook(*w);
    BikeHit hit;
    hit.hit = true;
    EXPECT_FALSE(w->bikeModel->probe(Vec3{1.0, 1.0, 1.0}, Vec3{0.0, 1.0, 0.0}, hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(hit.obstacleHit);
}

TEST(BikeContact, ACopyAnswersThroughItsOwnWorld) {
    auto source = velka_with_bike();
    const Vec3 p = above_start(*source);
    const std::unique_ptr<World> copy = World::clone(*source);
    source.reset();
    copy->bikeModel->pos = p;
    BikeHit hit;
    EXPECT_TRUE(copy->bikeModel->probe(p, Vec3{0.0, 1.0, 0.0}, hit));
    EXPECT_TRUE(copy->bikeContact.positionKnown);
}

}  // namespace
