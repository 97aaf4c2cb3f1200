// The vehicle description of the chassis model, the player's mass numbers
// for the engine side, and the placement of the chassis body from the
// classic car state.
#include <cmath>
#include <cstddef>
#include <optional>

#include "math/model_units.hpp"
#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"

namespace rivlox {

namespace {

// Turns a car record or a custom body into the chassis description, and places the chassis body to
// match the car's classic state. The build keeps a fixed order because later stages read earlier
// ones: wheels give the axles, axles and gravity feed the centre of mass, that gives the load
// shares, and the shares with the final mass give the spring, damper and anti-roll rates.
// Placement reads nothing but the centre of mass from the description, so the description must be
// built first. Positions are in world units, and this constant converts them to metres.
constexpr double kUnitsPerMetre = 1049.8687664041995;

// Simulation-block fields (byte offsets from the block start).
// The box of the car's shape descriptor (coarse units) and the wheel table
// (lateral x, longitudinal z).
constexpr auto kBoxHalfWidth = sim_block::kShape[shape_desc::kHalfX];
constexpr auto kBoxHeight = sim_block::kShape[shape_desc::kHeight];
constexpr auto kBoxHalfLength = sim_block::kShape[shape_desc::kHalfZ];

// The four gravity words and the frame-rate byte.

// Gauss-Jordan elimination of the 3 x 3 load-share system with partial
// pivoting (ties keep the earlier row). False when a pivot's magnitude is
// below 1e-9; A is then left partly reduced.
bool reduce_3x3(double A[3][3], double b[3]) {
    // Each pivot row is cleared from the rows above as well as below, so A ends diagonal and
    // unknown k is simply b[k] / A[k][k].
    for (int k = 0; k < 3; ++k) {
        int p = k;
        for (int i = k + 1; i < 3; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[p][k])) p = i;
        if (std::fabs(A[p][k]) < 1e-9) return false;
        if (p != k) {
            for (int j = 0; j < 3; ++j) std::swap(A[k][j], A[p][j]);
            std::swap(b[k], b[p]);
        }
        for (int i = 0; i < 3; ++i) {
            if (i == k) continue;
            // f must be taken before the row changes, because the loop over j overwrites A[i][k].
            const double f = A[i][k] / A[k][k];
            for (int j = 0; j < 3; ++j) A[i][j] -= f * A[k][j];
            b[i] -= f * b[k];
        }
    }
    return true;
}

// Finds the shares with the smallest sum of squares that add up to 1 and balance about the centre
// of mass, by solving for one multiplier each of 1, x and z. With four wheels at z = +-1000,
// symmetric in x, and the centre at z = 100, a front wheel gets 0.25 + 100 * 1000 / 4000000 =
// 0.275 and a rear one 0.225.
void fill_load_shares(VehicleDesc& out, int n) {
    double A[3][3] = {};
    for (int i = 0; i < n; ++i) {
        const double row[3] = {1, out.wheels[std::size_t(i)].x, out.wheels[std::size_t(i)].z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) A[r][c] += row[r] * row[c];
    }
    double b[3] = {1, out.centreOfMass[0], out.centreOfMass[2]};
    const bool solved = reduce_3x3(A, b);

    double shares[8] = {};
    for (int i = 0; i < n; ++i) {
        const VehicleDesc::Wheel& w = out.wheels[std::size_t(i)];
        // Wheels that all lie on one line leave the system singular; they then share the load
        // equally.
        shares[i] = solved ? ((b[1] * w.x) / A[1][1] + b[0] / A[0][0]) + (b[2] * w.z) / A[2][2] : 1.0 / n;
        // The negated test also catches NaN. Raising a share breaks the sum of 1, which the
        // division by sum restores.
        if (!(shares[i] > 0.02)) shares[i] = 0.02;
    }
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += shares[i];
    out.frontLoadShare = 0;
    for (int i = 0; i < n; ++i) {
        VehicleDesc::Wheel& w = out.wheels[std::size_t(i)];
        w.loadShare = shares[i] / sum;
        if (w.front) out.frontLoadShare += w.loadShare;
    }
}

}  // namespace

void build_vehicle_desc(World& world, VehicleDesc& out, CarState& car, int simBlock, const VehicleDef* body) {
    const PhysConfig& phys = world.phys;
    const Image& mem = world.memory;
    const DsRecord<SimBlock> sim = ds_record_at<SimBlock>(simBlock);
    auto s16 = [&](DsField<SimBlock, std::int16_t> field) -> double { return ds_get(mem, sim[field]); };

    // Defaults, the mass with the driver and the car's table row.
    out = VehicleDesc{};
    const std::array<double, 4> massRecord = car_mass_with_driver(car, phys);
    // The same 0 to 200 kg clamp as in car_mass_with_driver, repeated because a custom body and
    // the scene override add the driver to a mass of their own.
    const double d = js_max(0.0, js_min(200.0, phys.drvKg));
    const std::optional<CarSpec> row = car_spec_find(car.carId);

    // A body's wheel count is held to the 8 wheel slots.
    int n = 4;
    if (body) {
        out.mass = d + body->kg;
        n = body->N < 0 ? 0 : (body->N > 8 ? 8 : body->N);
    } else {
        out.mass = massRecord[0];
    }
    out.wheelCount = n;

    // Wheels.
    double minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    for (int i = 0; i < n; ++i) {
        VehicleDesc::Wheel& w = out.wheels[std::size_t(i)];
        if (body) {
            // A body with fewer wheel records than wheels gives the rest the record defaults.
            const VehicleWheel src =
                std::size_t(i) < body->wheels.size() ? body->wheels[std::size_t(i)] : VehicleWheel{};
            w.x = src.x;
            w.z = src.z;
            w.R = src.R;
            w.w = src.w;
            w.r = src.r;
            w.drive = src.drive;
            w.brake = src.brake;
            w.steered = src.steer != 0;
            w.rear = src.hb != 0;
            // Front means steered here, so an unsteered wheel of a body counts towards the rear
            // axle below, wherever it sits.
            w.front = src.steer != 0;
        } else {
            w.x = s16(sim_block::kWheels[i][point3::kX]);
            w.z = s16(sim_block::kWheels[i][point3::kZ]);
            w.steered = w.front = i < 2;
            w.rear = i >= 2;
            w.drive = (i < 2 && !(row && row->allWheelDrive != 0)) ? 0.0 : 1.0;
            // The two factors always add up to 2: bb = 2 gives 1.12 in front and 0.88 at the back.
            w.brake = i < 2 ? 1.08 + phys.bb * 0.02 : 0.92 - phys.bb * 0.02;
            w.R = 8;
            w.w = 6;
            w.r = 0.9;
        }
        minX = js_min(minX, w.x);
        maxX = js_max(maxX, w.x);
        minZ = js_min(minZ, w.z);
        maxZ = js_max(maxZ, w.z);
    }

    // Axles.
    double frontSum = 0, rearSum = 0;
    int frontCount = 0, rearCount = 0;
    for (int i = 0; i < n; ++i) {
        const VehicleDesc::Wheel& w = out.wheels[std::size_t(i)];
        if (w.front) {
            frontSum += w.z;
            ++frontCount;
        } else {
            rearSum += w.z;
            ++rearCount;
        }
    }
    // Without a front wheel the foremost z stands in for the axle, and without a rear one the
    // hindmost.
    out.frontAxle = frontCount > 0 ? frontSum / frontCount : maxZ;
    out.rearAxle = rearCount > 0 ? rearSum / rearCount : minZ;

    // Gravity.
    const int fps = std::uint8_t(ds_get(mem, ds::kFramesPerSecond));
    double sum = 0;
    for (std::uint32_t k = 0; k < 4; ++k) sum += ds_get(mem, ds::kGravityWords[k]);
    // A mean word of 18 at a rate other than 10 gives 18 * 400 / 1049.87 = 6.86. Results of 0.5 or
    // less, such as from zeroed words, take the fixed value instead.
    double g = sum * 0.25 * (fps == 10 ? 200 : 400) / kUnitsPerMetre;
    if (g <= 0.5) g = 6.86;
    // A configured gravity wins over the 9.81 of the simulation mode, and both win over the memory
    // words. gravityGiven records which case held, since the height below depends on it.
    if (phys.grav > 0) {
        out.gravity = phys.grav;
        out.gravityGiven = true;
    } else if (phys.gphys && phys.sim) {
        out.gravity = 9.81;
        out.gravityGiven = true;
    } else {
        out.gravity = g;
    }
    out.gripGravity = phys.grav > 0 ? phys.grav : 9.81;
    out.chassisVariant = phys.chassis >= 2 ? 2 : 1;

    // Centre of gravity.
    if (body) {
        out.centreOfMass[0] = body->cgJ[0];
        out.centreOfMass[2] = body->cgJ[1];
    } else {
        out.centreOfMass[0] = 0;
        // The front share slides the centre from the rear axle to the front one: axles at +-1300
        // and a share of 0.45 give 2600 * 0.45 - 1300 = -130.
        out.centreOfMass[2] = (out.frontAxle - out.rearAxle) * massRecord[1] + out.rearAxle;
    }
    // The floor of 640 also covers a body with no wheels, where maxX - minX is minus infinity.
    const double width = js_max(640, maxX - minX);
    double h;
    if (phys.chassis < 2) {
        h = width * 0.3;
    } else {
        if (body && body->h > 0)
            h = body->h * (body->scale > 0 ? body->scale : 25) * 64;
        else
            h = width * ((phys.rh * 0.06 + 1) * (row ? row->cgHeight : 1.0) * 0.3);
        // Scaling by gravity keeps the ratio of height to gravity at what it would be under 9.81.
        if (!out.gravityGiven) h = h * out.gravity / 9.81;
    }
    // h is measured from a plane 384 below the car's origin, so a height of 384 puts the centre
    // level with the origin.
    out.centreOfMass[1] = h - 384;

    // Box and inertia.
    out.blockWords = {s16(kBoxHalfWidth) * 64, s16(kBoxHalfLength) * 64, s16(kBoxHeight) * 64};
    const double W = js_max(8, s16(kBoxHalfWidth)) * 64 / kUnitsPerMetre;
    const double L = js_max(20, s16(kBoxHalfLength)) * 64 / kUnitsPerMetre;
    const double H = (js_max(8, s16(kBoxHeight)) + 6) * 64 / kUnitsPerMetre;
    const double k = out.mass / 12 * 0.8;
    // Solid-box inertia about the x, y and z axes, reduced to 80 percent. W and L are half
    // extents, so L * 4 * L is the full length squared; H is already a full height.
    out.inertia = {(H * H + L * 4 * L) * k, (L * 4 * L + W * 4 * W) * k, (H * H + W * 4 * W) * k};

    // Scene override of mass and inertias.
    const auto entry = world.chassisParams.find(car.carId);
    if (entry != world.chassisParams.end()) {
        const std::array<double, 4>& c = entry->second;
        // Must come before the suspension, whose rates use out.mass. Entries of zero or less keep
        // the computed value.
        if (c[0] > 0) out.mass = c[0] + d;
        const double M = c[0] > 0 ? c[0] + d : out.mass;
        for (std::size_t a = 0; a < 3; ++a)
            if (c[a + 1] > 0) out.inertia[a] = out.mass / js_max(1, M) * c[a + 1];
    }

    // Load shares.
    fill_load_shares(out, n);

    // Suspension.
    const double omega = (phys.susp * 0.08 + 1) * 1.8 * kTwoPi;
    out.restLengths = {384.0, 384.0};
    // Each wheel's spring rate is its share of the mass times omega squared, so one static
    // deflection fits all wheels. With susp = 0 and gravity 9.81, omega is 11.31 and the springs
    // settle by 0.0767 m, about 80.5 units.
    out.staticDeflection = out.gravity / (omega * omega) * kUnitsPerMetre;
    for (int i = 0; i < n; ++i) {
        VehicleDesc::Wheel& w = out.wheels[std::size_t(i)];
        w.springRate = w.loadShare * out.mass * omega * omega;
        // Critical damping would be 2 * mass * omega, so 0.8 gives a damping ratio of 0.4.
        w.damping = out.mass * 0.8 * w.loadShare * omega;
    }

    // Anti-roll partners: opposite wheels of one axle.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            VehicleDesc::Wheel& a = out.wheels[std::size_t(i)];
            VehicleDesc::Wheel& b = out.wheels[std::size_t(j)];
            // -1 marks a wheel without a partner. The first match in index order wins, and a wheel
            // joins one pair at most.
            if (a.partner != -1 || b.partner != -1) continue;
            if (!(std::fabs(a.z - b.z) < 64 && a.x * b.x < 0)) continue;
            a.partner = j;
            b.partner = i;
            // arb moves the two axles in opposite directions: 0 gives 0.6 and 0.3, 5 gives 0.9 and
            // 0.225. Large settings would turn a factor negative, hence the floor at 0.
            const double kr = a.front ? (phys.arb * 0.1 + 1) * 0.6 : (1 - phys.arb * 0.05) * 0.3;
            const double rate = js_max(0, (a.springRate + b.springRate) * kr * 0.5);
            a.antiRoll = rate;
            b.antiRoll = rate;
        }
    }
}

// Returns the number of values written: 7, or 0 with out left untouched while the chassis is
// inactive. The description is rebuilt on every call.
int player_mass_properties(World& world, double out[7]) {
    if (!world.player.chassisActive) return 0;
    VehicleDesc desc;
    const VehicleDef* body = world.player.customBody ? custom_body_of(world, world.player) : nullptr;
    build_vehicle_desc(world, desc, world.player, kPlayerSimBlock, body);
    out[0] = desc.mass;
    out[1] = desc.inertia[0];
    out[2] = desc.inertia[1];
    out[3] = desc.inertia[2];
    out[4] = desc.centreOfMass[0];
    out[5] = desc.centreOfMass[1];
    out[6] = desc.centreOfMass[2];
    return 7;
}

// Only the centre of mass is read from desc. The old orientation and velocity are copied first
// because both are overwritten before the vertical speed is worked out.
void init_chassis_from_car(World&, CarState& car, const VehicleDesc& desc, bool wasActive) {
    const bool active = car.chassisActive;
    const Quat oldOrientation = car.chassisOrientation;
    const Vec3 oldVelocity = car.chassisVelocity;

    const Quat q = quat_from_car_angles(car.carAngles[0], car.carAngles[1], car.carAngles[2]);
    car.chassisOrientation = q;

    // The chassis position is that of the centre of mass, so the rotated offset is added to the
    // car's origin.
    const Vec3 com = quat_rotate(q, Vec3{desc.centreOfMass[0], desc.centreOfMass[1], desc.centreOfMass[2]});
    car.chassisPosition = Vec3{car.carPosition[0] + com.x, car.carPosition[1] + com.y, car.carPosition[2] + com.z};

    const Vec3 up = quat_rotate(q, Vec3{0, 1, 0});
    const double a = car.car_wheelAngle * kClassicAngleToRad;
    const double s = car.car_speed2 * 0.00174625;
    const Vec3 v = quat_rotate(q, Vec3{quick_sin(a) * -s, 0, quick_cos(a) * s});

    if (wasActive && active) {
        // Keep the body's motion along its up axis across the re-initialisation.
        const Vec3 oldUp = quat_rotate(oldOrientation, Vec3{0, 1, 0});
        // Measured along the old up axis but applied along the new one. This branch leaves the
        // wheel contacts and the angular velocity as they were.
        const double vertical = (oldUp.x * oldVelocity.x + oldUp.y * oldVelocity.y) + oldUp.z * oldVelocity.z;
        car.chassisVelocity = Vec3{v.x + up.x * vertical, v.y + up.y * vertical, v.z + up.z * vertical};
    } else {
        car.chassisVelocity = v;
        // A fresh body has no wheel down yet: its first touches are landings.
        car.chassisWheelContact.fill(0);
        // An unset or NaN yaw rate starts the body without spin, which keeps NaN out of the
        // angular velocity.
        const double yaw = (car.yawRate.set && !std::isnan(car.yawRate.value)) ? car.yawRate.value : 0.0;
        car.chassisAngularVelocity = Vec3{up.x * -yaw, up.y * -yaw, up.z * -yaw};
    }
    car.chassisActive = true;
}

}  // namespace rivlox
