#pragma once
// The figures of a car that the catalogue shows and the classic files do not
// hold as such: the 0 to 60 mph time, measured by racing the car, and the
// performance rating made from it.

#include "car_set.hpp"
#include "data_files.hpp"

namespace gamedata {

// Seconds from a standing start to 60 mph at full throttle with the
// automatic gearbox on a long straight, as the core's classic model drives
// it (in 0.05 s frames of 10 sub-steps); 0 when the car does not reach 60 mph
// within a minute or the start fails.
double zero_to_sixty(const Bytes& baseImage, const SampleCar& car);

// 0 .. 5 in quarters: half a point to start with, one point per 30 mph of top
// speed above 100 mph, one per 4 s that the 0 to 60 time is below 12 s.
double performance_rating(int topMph, double zeroToSixty);

}  // namespace gamedata
