#pragma once
// The physics configuration of one world.
//
// `PhysConfig` says which vehicle models and aids run, holds the car set-up
// numbers, the rigid-body rate, the trigonometry mode and the 28 tuning
// numbers of the tyre and drivetrain model ("simP"). The session builds it
// from the compact physics text (mode_settings.hpp) whenever it builds or
// updates a world, and the World keeps a copy that the world step reads.
// Every field is read from the JSON key of its own name; keys the text lacks
// keep the defaults given here.

#include <cstdint>
#include <string>
#include <string_view>

#include "rivlox/json.hpp"
#include "rivlox/tuning_fields.hpp"

namespace rivlox {

// The tuning object "simP" of the tyre and drivetrain model; keys as named.
struct SimTuning {
    double RW = 0.33;     // wheel radius in m
    double IW = 1.2;      // wheel inertia
    double IE = 0.2;      // engine inertia
    double KPK = 0.1;     // peak slip ratio
    double VMIN = 1.0;    // slip-speed floor in m/s
    double H = 0.001;     // internal integration step in s
    double XP = 1.845;    // tyre shape stiffness
    double CLT = 1.6;     // clutch torque factor
    double LAUNCH = 0.7;  // launch-rpm fraction
    double CLON = 0.2;    // clutch closing time in s
    double FR0 = 0.06;    // engine drag
    double FR1 = 0.2;     // engine drag
    double BRK = 1.6;     // brake factor
    double BF = 0.62;     // front brake share
    double HBK = 0.35;    // handbrake factor
    double K = 20000.0;   // lock stiffness
    double LSDK = 1.5;    // limited-slip torque factor
    double LSDP = 150.0;  // limited-slip torque offset
    double ABSD = 0.04;   // anti-lock release time in s
    double ABSU = 0.12;   // anti-lock re-apply time in s
    double ABSV = 2.0;    // anti-lock minimum speed in m/s
    double SLIP0 = 0.5;   // initial slip threshold of a lock in rad/s
    double PASS = 4.0;    // lock iterations
    double TCK = 1.3;     // traction control threshold
    double TCD = 0.3;     // traction control decay time in s
    double TCR = 20.0;    // traction control rate
    double REVV = 6.7;    // reverse speed limit in m/s
    double N = 40.0;      // size of the wheel state

    friend bool operator==(const SimTuning&, const SimTuning&) = default;
};

struct PhysConfig : TuningValues {
    bool tm = true;         // tyre model: the default car model instead of the classic model
    bool lt = true;         // load transfer
    bool wg = true;         // wheel grip per wheel and axle
    bool df = true;         // downforce
    bool eb = true;         // engine braking
    bool tc = true;         // traction and stability control
    bool ab = true;         // progressive brake
    bool ss = true;         // speed-sensitive steering
    bool body = false;      // body contact
    double steerK = 1.0;    // gain of the digital steering
    double drvKg = 90.0;    // driver weight in kg
    bool drvRight = false;  // the driver sits on the right side
    std::string tyres = "medium";
    // the tuning values (TuningValues, the base)
    std::int32_t crash = 4;  // crash level
    bool wall2 = true;       // wall flag of the classic car motion
    bool wall3 = true;       // wall flag of the classic car motion
    double grav = 0.0;       // gravity setting (0 or less: not set)
    bool gphys = false;
    bool wreck = false;  // a crash does not end the car's motion for the frame
    // Active physics features: 0x02, 0x08 engine and gearbox; 0x20 pedal speed
    // change; 0x04 spirals, 0x10 loops, 0x40 half-pipes, 0x80 banked turns.
    std::int32_t physActive = 0;
    bool cyOn = true;
    bool exactOn = true;  // exact element collision buffers
    bool exactAll = false;
    bool noCars = false;       // no collisions between cars
    std::int32_t coll = 0;     // collision setting
    double trl = 0.0;          // trailer load in kg; 0: no trailer
    bool trl6 = false;         // full trailer dynamics
    bool dynOn = true;         // the rigid-body world of free objects is built
    std::int32_t dynHz = 250;  // rigid-body steps per second
    std::int32_t chassis = 0;  // 0 none, 1 and above the chassis model
    bool sim = false;          // simulation model (wheels, engine, clutch, differential)
    std::string simDrive;      // driven axles of the chassis model: "F", "R" or "A"
    SimTuning simP;
    std::int32_t trig = 0;  // trigonometry mode, copied into the stepping thread's trig_mode

    friend bool operator==(const PhysConfig&, const PhysConfig&) = default;
};

// `out` becomes the defaults, then the keys of `root` apply. Never fails.
PhysConfig& read_phys_config(PhysConfig& out, const Json& root);

// A present key sets `field` to the value's truth (null, strings, arrays and
// objects give false).
void json_read_bool(const Json& object, std::string_view key, bool& field);

}  // namespace rivlox
