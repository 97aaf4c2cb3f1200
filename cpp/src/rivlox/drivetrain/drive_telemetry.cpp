// The drive telemetry of the wheel level: engine speed and limiter, the
// World's wheel slip and the drive fields of the car's wheel state.
#include <cstddef>

#include "drivetrain/drivetrain.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"

namespace rivlox {

// The engine spin is read from the car's own wheelEngine block rather than from t, so the spin to
// be reported must be stored there before the call.
void store_drive_telemetry(World& world, CarState& car, const DriveSetup& d, const DriveTelemetry& t) {
    const double engineRpm = car.wheelEngine[kEngineSpin] * kRpmPerRadPerSecond;
    // Only this value is held up to idle; the kEngineRpm slot keeps the raw one. At 50 rad/s and
    // an idle of 800, they are 800 and about 477.
    car.car_currpm = js_max(d.idleRpm, engineRpm);
    // Raises the timer to at least 2 without shortening a longer one: 0.5 becomes 2, 5 stays 5.
    if (t.limiterHit) car.car_engineLimiterTimer = js_max(car.car_engineLimiterTimer, 2.0);
    world.wheelSlipValid = true;
    world.maxWheelSlip = t.maxSlip;
    car.wheelEngine[kDriveRatio] = d.ratio;
    for (std::size_t i = 0; i < 4; ++i) {
        // Each slot constant is the base of four consecutive entries, wheel i at base + i.
        car.wheelEngine[std::size_t(kWheelSlipRatio) + i] = t.slipRatio[i];
        car.wheelEngine[std::size_t(kWheelSlipAngle) + i] = t.slipAngle[i];
        car.wheelEngine[std::size_t(kWheelLoadN) + i] = t.loadN[i];
        car.wheelEngine[std::size_t(kWheelForceX) + i] = t.forceX[i];
        car.wheelEngine[std::size_t(kWheelForceY) + i] = t.forceY[i];
    }
    car.wheelEngine[kEngineTorque] = t.engineTorque;
    car.wheelEngine[kLastGear] = d.reversing ? -1.0 : d.gear;
    car.wheelEngine[kAbsActiveBits] = t.absBits;
    // Any letter other than 'A' or 'F' is stored as 0.
    car.wheelEngine[kDriveType] = d.driveType == 'A' ? 2.0 : (d.driveType == 'F' ? 1.0 : 0.0);
    car.wheelEngine[kEngineRpm] = engineRpm;
    car.wheelEngine[kThrottle] = t.throttle;
    car.wheelEngine[kBrakeInput] = d.brakeInput;
}

}  // namespace rivlox
