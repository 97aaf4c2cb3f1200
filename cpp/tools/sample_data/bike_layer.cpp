// The layer of the SKOK start (data/start/SKOK.layer.json): the custom-track
// scene that makes the car id OREL a JSON-defined motorbike.
//
// OREL is a middleweight sport bike of our own design, lighter and a little
// weaker than the model's built-in bike: 180 kg with a 75 kg rider, 1.42 m
// between the axles, a 17-inch-class front wheel of 0.30 m rolling radius and
// a 0.31 m rear, 24.5 degrees of rake. Its engine idles at 1400 rpm and pulls
// to 10500 (cut at 11000) with a broad curve peaking at 95 N m near 8500
// rpm; six gears from 2.70 to 1.10 with a final drive of 6.3 give some
// 33 m/s at the redline in top gear. The brakes are a little softer than the
// defaults (1800 / 600 N m) and the tyres a little less grippy (mu 1.1).
// Every key not given keeps the bike model's default.
#include <string>

#include "sample_parts.hpp"

namespace sample {

namespace {

constexpr const char* kLayer = R"({
  "bikes": {
    "OREL": {
      "wheelbase": 1.42,
      "rake": 24.5,
      "trail": 0.1,
      "offset": 0.03,
      "mass": {"bike": 180, "rider": 75},
      "cg": [0, 0.55, 0.04],
      "riderCg": [0, 0.97, -0.17],
      "wheels": {
        "front": {"pos": [0, 0.3, 0.71], "R": 0.3, "w": 0.12, "mass": 8.5, "I": 0.42, "crown": 0.06},
        "rear": {"pos": [0, 0.31, -0.71], "R": 0.31, "w": 0.18, "mass": 12, "I": 0.7, "crown": 0.09}
      },
      "engine": {
        "power": 98, "idle": 1400, "redline": 10500, "limit": 11000, "inertia": 0.11,
        "torque": [[1000, 50], [3500, 78], [6500, 92], [8500, 95], [10000, 88], [11000, 74]]
      },
      "gears": [2.7, 2.0, 1.62, 1.38, 1.22, 1.1],
      "final": 6.3,
      "brakes": {"front": 1800, "rear": 600},
      "tyre": {"mu": 1.1, "cornering": 14, "camber": 0.9, "relax": 0.25},
      "lean": {"max": 52}
    }
  }
}
)";

}  // namespace

SampleFile build_bike_layer() {
    const std::string text = kLayer;
    return {"data/start/SKOK.layer.json", std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace sample
