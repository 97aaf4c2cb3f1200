#pragma once
// Layout of the chassis telemetry record (World::chassisDiagnostics, 260
// doubles), written whole by every call of the chassis model and read by the
// engine side's physics view.
//
//   [0, 50)     summary: 0 is 1.0 while the record is valid; the summary
//               indices below;
//   [50, 162)   8 wheel records of 14 doubles, wheel order (kWheelBase +
//               14 * wheel + kWheel*); wheels beyond the wheel count stay 0;
//   [162, 258)  16 body-source records of 6 doubles (kSourceBase + 6 * source
//               + kSource*): sources 0..7 are the ground contacts of corners
//               0..7, sources 8..15 their wall contacts;
//   [258, 260)  reserved, always 0.
//
// Forces are N, moments N m, lengths m, angles degrees, averages over the
// call's internal steps where the entry says so.

#include <cstddef>

namespace rivlox::chassis_telemetry {

inline constexpr std::size_t kSize = 260;
inline constexpr std::size_t kSummarySize = 50;
inline constexpr std::size_t kWheelBase = 50;
inline constexpr std::size_t kWheelStride = 14;
inline constexpr std::size_t kSourceBase = kWheelBase + 8 * kWheelStride;  // 162
inline constexpr std::size_t kSourceStride = 6;
inline constexpr std::size_t kReservedBase = kSourceBase + 16 * kSourceStride;  // 258
static_assert(kReservedBase + 2 == kSize);

// Summary.
enum Summary : std::size_t {
    kValid = 0,
    kWheelCount = 1,
    kDt = 2,
    kMass = 3,
    kGravity = 4,
    kInertiaF = 5,  // about the forward axis (roll)
    kInertiaR = 6,
    kInertiaU = 7,
    kComHeight = 8,
    kRideHeight = 9,  // -1 with no wheel on the ground
    kFrontTrack = 10,
    kRearTrack = 11,
    kWheelbase = 12,
    kFrontStability = 13,
    kRearStability = 14,
    kStability = 15,
    kLongAccel = 16,
    kLatAccel = 17,
    kVertAccel = 18,
    kBankDeg = 19,
    kPitchDeg = 20,
    kRollRateDeg = 21,
    kForwardSpeed = 22,
    kAeroFactor = 23,
    kGripMu0 = 24,
    kSteerDeg = 25,
    kRollTyre = 26,
    kRollSpring = 27,
    kRollDamper = 28,
    kRollBump = 29,
    kRollAntiRoll = 30,
    kRollBody = 31,
    kRollWheel = 32,
    kRollGyro = 33,
    kRollSum = 35,
    kRollNet = 36,
    kRollDemand = 37,
    kRollCapacity = 38,
    kLateralSum = 39,
    kSuspensionSum = 40,
    kWeight = 41,
    kWheelsInContact = 42,
    kRollCentre = 43,
    kLongitudinalSum = 44,
    kFrontDownforce = 45,
    kRearDownforce = 46,
    kAeroMode = 47,
    kComHeightScaled = 48,
    kGravityGiven = 49,
};

// A wheel record.
enum Wheel : std::size_t {
    kInContact = 0,
    kSuspension = 1,
    kSpring = 2,
    kDamper = 3,
    kBump = 4,
    kAntiRoll = 5,
    kCompression = 6,
    kLateral = 7,
    kLongitudinal = 8,
    kHeight = 9,
    kOffset = 10,
    kStaticLoad = 11,
    kGroundForce = 12,
    kWallForce = 13,
};

// A body-source record.
enum Source : std::size_t {
    kSourceForce = 0,
    kSourceRoll = 1,
    kSourceX = 2,
    kSourceY = 3,
    kSourceZ = 4,
    kSourceDepth = 5,
};

inline constexpr std::size_t wheel_at(std::size_t wheel, Wheel field) {
    return kWheelBase + kWheelStride * wheel + field;
}
inline constexpr std::size_t source_at(std::size_t source, Source field) {
    return kSourceBase + kSourceStride * source + field;
}

}  // namespace rivlox::chassis_telemetry
