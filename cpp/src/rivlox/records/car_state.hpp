#pragma once
// The floating-point state of one car.
//
// `CarState` holds the values that the classic game keeps as words and bytes
// in the car's 208-byte record in the memory image, as doubles, together with
// the state that only the floating-point models have (chassis body, tyres and
// drivetrain, trailer, tilt, bike state). The world step loads it from the
// record at the start of a frame, the models of the sub-steps work on the
// doubles, and the frame's end writes it back (car_mirror.hpp). Rounding
// happens only at the write-back.
//
// Conventions: a per-wheel array has room for 8 wheels and a count (4 unless
// a custom vehicle body says otherwise); an optional value is a set flag and
// a double; a block of results carries an int state that is 2 while current.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/vehicle_desc.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// An optional value: readers treat an unset pair as absent.
struct OptDouble {
    bool set = false;
    double value = 0.0;
    friend bool operator==(const OptDouble&, const OptDouble&) = default;
};

// Places in the wheel-and-engine block of the drivetrain model.
enum WheelEngineSlot : int {
    kWheelSpin = 0,  // 4 values
    kEngineSpin = 4,
    kClutchEngage = 5,
    kTcCut = 6,
    kAbsFactor = 7,  // 4 values
    kDriveRatio = 11,
    kWheelSlipRatio = 12,  // 4 values
    kWheelSlipAngle = 16,  // 4 values
    kWheelLoadN = 20,      // 4 values
    kWheelForceX = 24,     // 4 values
    kWheelForceY = 28,     // 4 values
    kEngineTorque = 32,
    kClutchTorque = 33,
    kLastGear = 34,
    kAbsActiveBits = 35,
    kDriveType = 36,
    kEngineRpm = 37,
    kThrottle = 38,
    kBrakeInput = 39,
    kWheelEngineFurther = 40,  // 8 further values
    kWheelEngineSize = 48,
};

struct CarState {
    bool chassisActive = false;                                    // the chassis body below is current
    Vec3 chassisPosition{};                                        // centre of mass, classic units
    Vec3 chassisVelocity{};                                        // m/s
    Vec3 chassisAngularVelocity{};                                 // rad/s
    std::array<double, 4> chassisOrientation{1.0, 0.0, 0.0, 0.0};  // w, x, y, z
    // Per wheel: in contact in the chassis model's last internal step (1 or 0);
    // a freshly initialised chassis starts with all 0, so every first touch lands.
    std::array<std::uint8_t, 8> chassisWheelContact{};
    // What the chassis model left in the classic fields at the end of its last
    // call; a difference means the classic logic moved the car since.
    std::array<double, 3> previousPosition{};
    std::array<double, 3> previousAngles{};
    double previousSpeed2 = 0.0;
    double previousWheelAngle = 0.0;

    // The 20 word fields, in the order of the word table (car_mirror.hpp).
    double car_speed = 0.0;
    double car_speed2 = 0.0;
    double car_lastspeed = 0.0;
    double car_currpm = 0.0;
    double car_lastrpm = 0.0;
    double car_idlerpm2 = 0.0;
    double car_gearratio = 0.0;
    double car_gearratioshr8 = 0.0;
    double car_knob_x = 0.0;
    double car_knob_y = 0.0;
    double car_knob_x2 = 0.0;
    double car_knob_y2 = 0.0;
    double car_wheelAngle = 0.0;
    double car_steeringAngle = 0.0;
    double car_angle_z = 0.0;
    double car_40MfrontWhlAngle = 0.0;
    double field_42 = 0.0;
    double car_demandedGrip = 0.0;
    double car_surfacegrip_sum = 0.0;
    double car_pseudoGravity = 0.0;

    // The 13 byte fields, in the order of the byte table.
    double car_current_gear = 0.0;
    double car_changing_gear = 0.0;
    double car_fpsmul2 = 0.0;
    double car_engineLimiterTimer = 0.0;
    double car_is_braking = 0.0;
    double car_is_accelerating = 0.0;
    double car_transmission = 0.0;
    double car_sumSurfFrontWheels = 0.0;
    double car_sumSurfRearWheels = 0.0;
    double car_sumSurfAllWheels = 0.0;
    double car_slidingFlag = 0.0;
    double car_crashBmpFlag = 0.0;
    double field_CF = 0.0;

    std::array<double, 8> wheelSurface{};  // classic surface code under each wheel
    std::array<double, 3> carAngles{};     // 1024 units per turn; the first is the heading
    std::array<double, 3> carPosition{};   // x, y, z, classic units
    std::array<double, 8> wheelWord76{};
    std::array<double, 8> wheelWord84{};  // the four wheel values of each sub-step pose
    std::array<double, 8> wheelWord100{};
    std::array<double, 8> wheelWord108{};
    std::array<Vec3, 8> wheelVec116{};
    std::array<Vec3, 4> wheelVec140{};  // no wheel-slot mapping
    std::int32_t wheelCount = 4;        // also the length of wheelSurface
    // Lengths of wheelWord76, wheelWord84, wheelWord100, wheelWord108, wheelVec116.
    std::array<std::int32_t, 5> wheelArrayCounts{4, 4, 4, 4, 4};
    double recordByte200 = 0.0;  // set by the classic code when two cars touch

    OptDouble speedChange;        // speed change of the sub-step, mph x 256
    OptDouble brakeRamp;          // progressive value of the digital brake
    OptDouble smoothedLongAccel;  // g
    OptDouble smoothedLatAccel;   // g
    OptDouble latAccel;           // yaw rate x forward speed
    OptDouble yawRate;            // rad/s
    OptDouble forwardSpeed;       // m/s
    OptDouble downforceLevel;     // set flag: set once the car data initialised it
    OptDouble slideFactor;

    std::int32_t handbrake = -1;
    std::int32_t reversing = -1;
    std::int32_t loadShareState = 0;
    std::array<double, 8> loadShares{};
    std::int32_t loadShareCount = 4;
    std::int32_t gForceState = 0;
    double longG = 0.0;
    double latG = 0.0;
    std::int32_t wheelContactState = 0;
    std::array<double, 8> wheelContact{};  // contact factors, 1.0 by default
    std::int32_t wheelContactCount = 4;
    bool customBody = false;  // the car id has a custom vehicle body
    std::int32_t accelFilterState = 0;
    std::array<double, 2> accelFilter{};  // m/s^2
    bool tipInit = false;
    double tipAngle = 0.0;  // rad, 0 .. pi/2
    double tipRate = 0.0;   // rad/s
    double tipEdge = -1.0;  // support edge, -1 for none
    std::int32_t tipContactState = 0;
    std::array<double, 8> tipLift{};  // classic units
    std::int32_t tipLiftCount = 0;
    OptDouble tipOver;

    bool hasTrailer = false;
    double trailerAngle = 0.0;
    double trailerYawRate = 0.0;
    double trailerPitch = 0.0;
    double trailerPitchRate = 0.0;
    double trailerRoll = 0.0;
    double trailerRollRate = 0.0;
    std::int32_t trailerWheelLoadState = 1;
    std::array<double, 2> trailerWheelLoad{};    // N
    std::array<double, 2> trailerCompression{};  // m
    std::int32_t trailerSlideState = 0;
    std::array<bool, 2> trailerSliding{};
    std::int32_t trailerSurfaceState = 0;
    std::array<double, 2> trailerSurface{};
    OptDouble hitchLoad;    // N
    OptDouble trailerLoad;  // kg
    bool trailerJointActive = false;
    Vec3 trailerPos{};                                     // classic units
    Vec3 trailerVel{};                                     // m/s
    Vec3 trailerAngVel{};                                  // rad/s
    std::array<double, 4> trailerRot{1.0, 0.0, 0.0, 0.0};  // w, x, y, z
    std::array<bool, 2> trailerWheelDown{};
    std::array<std::array<double, 3>, 2> trailerProbeCell{};
    // The six-degree-of-freedom trailer body as a fresh one: off the hitch,
    // at the origin, at rest and upright.
    void clear_trailer_body() {
        trailerJointActive = false;
        trailerPos = Vec3{};
        trailerVel = Vec3{};
        trailerAngVel = Vec3{};
        trailerRot = {1.0, 0.0, 0.0, 0.0};
        trailerWheelDown = {};
        trailerProbeCell = {};
    }

    std::int32_t classicFlagsState = 0;
    std::array<bool, 3> classicFlags{};
    OptDouble previousHeading;
    std::int32_t wheelSpinState = 0;
    std::array<double, kWheelEngineSize> wheelEngine{};  // indexed by WheelEngineSlot
    std::int32_t wheelStateSize = 0;

    std::vector<double> bikeStateVector;  // the bike model's state, to place it again
    std::string carId;                    // four bytes, zero bytes included

    CarState() = default;
    CarState(const CarState&) = default;
    CarState(CarState&& other) noexcept;
    CarState& operator=(const CarState&) = default;
    // Copies every number and takes over the bike state vector and the car id,
    // leaving the source's empty.
    CarState& operator=(CarState&& other) noexcept;
    ~CarState() = default;
};

}  // namespace rivlox
