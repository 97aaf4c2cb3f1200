// The drivetrain set-up of one call of the wheel level: engine data from the
// simulation block, the drive type, the pedals and the reverse state, the
// gear ratio and the brake torques; and the tuning numbers as the wheel
// level uses them.
#include <cmath>
#include <cstddef>
#include <optional>

#include "drivetrain/drivetrain.hpp"
#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "vehicle/step_limits.hpp"

namespace rivlox {

namespace {

using namespace sim_block;

// Reverse runs on the first gear's ratio.
constexpr int kReverseRatioGear = 1;

// Mass of a car without a table row.
constexpr double kDefaultMass = 1300.0;
// Front drive share of the all-wheel-drive cars of the car table, in the
// order of their rows; any other car drives its front axle with 0.4.
constexpr double kAwdFrontShares[4] = {0.4, 0.47, 0.5, 0.31};
constexpr double kDefaultAwdFrontShare = 0.4;

// Pedal thresholds of the reverse state, in the 0 .. 1 pedal range.
constexpr double kPedalPressed = 0.05;

template <class T>
double block_value(const World& world, int simBlock, DsField<SimBlock, T> field) {
    return ds_get(world.memory, ds_record_at<SimBlock>(simBlock)[field]);
}

double awd_front_share(const std::string& carId) {
    std::size_t awdRow = 0;
    for (const CarSpec& row : kCarSpecs) {
        if (row.allWheelDrive == 0) continue;
        if (row.id.size() == carId.size() && row.id == carId) return kAwdFrontShares[awdRow];
        ++awdRow;
    }
    return kDefaultAwdFrontShare;
}

// The largest torque-curve byte from 0 rpm up to the maximum rpm.
double curve_maximum(const World& world, int simBlock, double E) {
    double peak = 0;
    for (int rpm = 0; rpm <= E && rpm < int(kTorqueCurve.kCount) * 128; rpm += 128)
        peak = js_max(peak, block_value(world, simBlock, kTorqueCurve[rpm / 128]));
    return peak;
}

// "F" front drive, "R" rear drive, "A" all-wheel drive; otherwise the car
// table's all-wheel-drive flag decides.
void choose_drive_type(const PhysConfig& phys, const CarState& car, DriveSetup& d) {
    const std::optional<CarSpec> row = car_spec_find(car.carId);
    char type;
    if (phys.simDrive == "F")
        type = 'F';
    else if (phys.simDrive == "R")
        type = 'R';
    else if (phys.simDrive == "A")
        type = 'A';
    else
        type = (row && row->allWheelDrive != 0) ? 'A' : 'R';
    d.driveType = type;
    d.frontShare = type == 'F' ? 1.0 : (type == 'R' ? 0.0 : awd_front_share(car.carId));
}

// Throttle and brake between 0 and 1 from the analog pedals or the pedal
// bits; the digital brake follows the progressive brake ramp when "ab" is on.
void pedal_values(const PhysConfig& phys, const CarState& car, int inputBits, const SubStepInput* analog,
                  double& throttle, double& brake) {
    throttle = 0;
    brake = 0;
    if (car.handbrake == 1) return;
    const int pedals = inputBits & 3;
    const bool analogPedals = analog && analog->pedalsGiven;
    throttle = analogPedals ? analog->throttle : (pedals == 1 ? 1.0 : 0.0);
    if (analogPedals) {
        brake = analog->brake;
    } else if (pedals == 2) {
        const double ramp = (car.brakeRamp.set && !std::isnan(car.brakeRamp.value)) ? car.brakeRamp.value : 0.0;
        brake = phys.ab ? ramp : 1.0;
    }
}

void update_reverse_state(CarState& car, double vx, double speed, double throttle, double brake) {
    const bool reversing = car.reversing == 1;
    if (vx < -0.3 || (brake > kPedalPressed && !reversing && vx < 0.4 && speed <= 128.0))
        car.reversing = 1;
    else if (vx > 0.3 || (throttle > kPedalPressed && vx > -0.05))
        car.reversing = 0;
}

// A tuning number the models divide by, made positive.
double positive_or(double value, double fallback) { return value > 0 ? value : fallback; }

}  // namespace

DriveTuning drive_tuning(const SimTuning& simP) {
    const SimTuning defaults;
    DriveTuning t;
    t.p = simP;
    t.p.RW = positive_or(simP.RW, defaults.RW);
    t.p.IW = positive_or(simP.IW, defaults.IW);
    t.p.IE = positive_or(simP.IE, defaults.IE);
    t.p.KPK = positive_or(simP.KPK, defaults.KPK);
    t.p.VMIN = positive_or(simP.VMIN, defaults.VMIN);
    t.p.XP = positive_or(simP.XP, defaults.XP);
    t.p.CLON = positive_or(simP.CLON, defaults.CLON);
    t.p.ABSD = positive_or(simP.ABSD, defaults.ABSD);
    t.p.ABSU = positive_or(simP.ABSU, defaults.ABSU);
    t.p.TCD = positive_or(simP.TCD, defaults.TCD);
    t.stateSize = wheel_state_size(simP.N);
    t.lockPasses = lock_pass_limit(simP.PASS);
    return t;
}

DriveSetup drivetrain_setup(World& world, CarState& car, int simBlock, double vx, double speed, int inputBits,
                            const SubStepInput* analog, double m0, double g1) {
    const PhysConfig& phys = world.phys;
    const DriveTuning tuning = drive_tuning(phys.simP);
    const SimTuning& p = tuning.p;
    DriveSetup d;

    // Engine data: idle and maximum rpm, torque scale, peak torque.
    d.idleRpm = block_value(world, simBlock, kIdleRpm);
    d.maxRpm = block_value(world, simBlock, kRevLimit);
    const std::optional<CarSpec> row = car_spec_find(car.carId);
    const double M = row ? row->mass : kDefaultMass;
    d.torqueScale = (M + 90) * 0.11648 / js_max(1, block_value(world, simBlock, kWeight));
    d.peakTorque = curve_maximum(world, simBlock, d.maxRpm) * d.torqueScale;

    // Drive type and the drive share of each wheel.
    choose_drive_type(phys, car, d);
    d.driveShare = {d.frontShare * 0.5, d.frontShare * 0.5, (1 - d.frontShare) * 0.5, (1 - d.frontShare) * 0.5};

    // Pedals and the reverse state.
    double throttle, brake;
    pedal_values(phys, car, inputBits, analog, throttle, brake);
    update_reverse_state(car, vx, speed, throttle, brake);
    d.reversing = car.reversing == 1;
    d.handbrake = car.handbrake == 1;

    // Backwards the brake pedal drives (up to the reverse speed limit) and the throttle brakes.
    d.gear = car.car_current_gear;
    if (d.reversing) {
        d.driveInput = vx < -p.REVV ? 0.0 : brake;
        d.brakeInput = throttle;
        d.gearRatioWord = block_value(world, simBlock, kGearRatios[kReverseRatioGear]);
    } else {
        d.driveInput = throttle;
        d.brakeInput = brake;
        // The gear passes ToUint32 and the word's offset wraps in the data segment.
        d.gearRatioWord = d.gear > 0 ? block_value(world, simBlock, kGearRatios[js_to_uint32(d.gear)]) : 0.0;
    }

    // Ratio, slip scale, brake torques, launch rpm.
    d.ratio = (d.reversing ? -1 : 1) * d.gearRatioWord * p.RW * (phys.fd * 0.02 + 1) * 0.00091504;
    d.slipScale = p.KPK / g1;
    const double P = block_value(world, simBlock, kBrakeStrength) * 0.00174625 / 0.05 * (m0 * p.BRK) * p.RW;
    const double O = phys.bb * 0.02 + p.BF;
    d.frontBrakeTorque = O * P * 0.5;
    d.rearBrakeTorque = (1 - O) * P * 0.5;
    d.handbrakeTorque = d.handbrake ? P * p.HBK : 0.0;
    d.launchRpm = (d.maxRpm - d.idleRpm) * p.LAUNCH + d.idleRpm;
    d.mass = m0;

    // A gear change opens the clutch.
    if (car.wheelSpinState == 2 && car.wheelStateSize == tuning.stateSize && !d.reversing &&
        car.car_current_gear != car.wheelEngine[kLastGear])
        car.wheelEngine[kClutchEngage] = 0;
    return d;
}

}  // namespace rivlox
