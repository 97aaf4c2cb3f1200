// The bike parameters JSON format and the quantities derived from it.
#include <cmath>

#include "bike/bike_model.hpp"
#include "math/model_units.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// Degrees to radians for the five angle keys.

// A number gives its value, a boolean 1 or 0, anything else 0.
double element_value(const Json& v) { return v.number_or(0.0); }

// Only a number overrides: a boolean is not taken for a scalar key.
void json_read_named_number(const Json& object, const char* key, double& destination, double scale = 1.0) {
    // An absent key or a value of another type leaves destination as it was, so the default
    // already there survives. Only a value read from the JSON is scaled: the default must already
    // be in the model's unit.
    const Json& v = object.get(key);
    if (v.is_number()) destination = v.number * scale;
}

// The fallback is used whole or not at all. A non-array or fewer than three entries returns it;
// otherwise a non-number entry becomes 0 or 1 and entries past the third are ignored, so ["a", 2,
// true] gives (0, 2, 1).
Vec3 json_vec3_or(const Json& v, const Vec3& fallback) {
    if (!v.is_array() || v.elements.size() < 3) return fallback;
    return Vec3{element_value(v.elements[0]), element_value(v.elements[1]), element_value(v.elements[2])};
}

void read_bike_wheel(const Json& wheel, BikeWheelParams& w) {
    w.pos = json_vec3_or(wheel.get("pos"), w.pos);
    json_read_named_number(wheel, "R", w.R);
    json_read_named_number(wheel, "w", w.w);
    json_read_named_number(wheel, "mass", w.mass);
    json_read_named_number(wheel, "I", w.I);
    json_read_named_number(wheel, "crown", w.crown);
}

void read_engine(const Json& engine, BikeParams& p) {
    json_read_named_number(engine, "power", p.enginePower);
    json_read_named_number(engine, "idle", p.engineIdle);
    json_read_named_number(engine, "redline", p.engineRedline);
    json_read_named_number(engine, "limit", p.engineLimit);
    json_read_named_number(engine, "inertia", p.engineInertia);
    // The points keep the array's order; a short entry gives 0 for what it lacks.
    const Json& torque = engine.get("torque");
    // The length is tested before the clear, so a missing curve or one with a single point keeps
    // the curve already in p, and given points never mix with default ones.
    if (torque.is_array() && torque.elements.size() >= 2) {
        p.torqueCurve.clear();
        for (const Json& e : torque.elements) p.torqueCurve.push_back({element_value(e.at(0)), element_value(e.at(1))});
    }
}

Vec3 minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Shared by set_params, which divides by the result, and repair_bike_params, which tests it.
// Keeping one function with one order of summing means the tested length is the length used.
double swing_length_of(const Vec3& swingPivotRel, const Vec3& rearRel) {
    const double dx = rearRel.x - swingPivotRel.x, dy = rearRel.y - swingPivotRel.y, dz = rearRel.z - swingPivotRel.z;
    return std::sqrt((dy * dy + dx * dx) + dz * dz);
}

// The isfinite test matters for infinity, which would pass the comparison alone.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }
bool non_negative(double v) { return std::isfinite(v) && v >= 0.0; }

// rpm must rise from above zero: the lookup divides by the first rpm and by
// the spacing of neighbouring points.
bool torque_curve_usable(const std::vector<std::array<double, 2>>& curve) {
    // A single point is enough here, since the loop below then has nothing to compare. Torque
    // values need only be finite, so zero or negative torque is accepted.
    if (curve.empty() || !positive(curve[0][0]) || !std::isfinite(curve[0][1])) return false;
    // The rise must be strict: two points both at 3000 rpm fail, because their spacing would be 0.
    for (std::size_t i = 1; i < curve.size(); ++i)
        if (!std::isfinite(curve[i][0]) || !std::isfinite(curve[i][1]) || !(curve[i][0] > curve[i - 1][0]))
            return false;
    return true;
}

}  // namespace

// Starts from the defaults of BikeParams and lets each key that is present override its field, so
// a partial JSON still gives a full set. Ranges are not checked here; repair_bike_params does
// that. Keys read with kDegree are in degrees in the JSON and in radians in p.
BikeParams BikeModel::read_params(const Json& v) {
    BikeParams p;
    json_read_named_number(v, "wheelbase", p.wheelbase);
    json_read_named_number(v, "rake", p.rake, kDegree);
    json_read_named_number(v, "trail", p.trail);
    json_read_named_number(v, "offset", p.offset);
    json_read_named_number(v, "steerLock", p.steerLock, kDegree);
    if (v.has("steerAxis")) {
        const Json& s = v.get("steerAxis");
        p.steerPivot = json_vec3_or(s.get("pivot"), p.steerPivot);
        // The axis is kept at the length given; set_params normalizes it into steerAxisUnit.
        p.steerAxis = json_vec3_or(s.get("axis"), p.steerAxis);
    }
    if (v.has("wheels")) {
        const Json& w = v.get("wheels");
        read_bike_wheel(w.get("front"), p.front);
        read_bike_wheel(w.get("rear"), p.rear);
    }
    if (v.has("fork")) {
        const Json& f = v.get("fork");
        json_read_named_number(f, "travel", p.forkTravel);
        json_read_named_number(f, "sag", p.forkSag);
        json_read_named_number(f, "k", p.forkK);
        json_read_named_number(f, "c", p.forkC);
        json_read_named_number(f, "preload", p.forkPreload);
    }
    if (v.has("swingarm")) {
        const Json& s = v.get("swingarm");
        p.swingPivot = json_vec3_or(s.get("pivot"), p.swingPivot);
        json_read_named_number(s, "length", p.swingLength);
        json_read_named_number(s, "travel", p.swingTravel);
        json_read_named_number(s, "sag", p.swingSag);
        json_read_named_number(s, "k", p.swingK);
        json_read_named_number(s, "c", p.swingC);
        json_read_named_number(s, "ratio", p.swingRatio);
    }
    if (v.has("mass")) {
        const Json& m = v.get("mass");
        json_read_named_number(m, "bike", p.massBike);
        json_read_named_number(m, "rider", p.massRider);
    }
    p.cg = json_vec3_or(v.get("cg"), p.cg);
    p.riderCg = json_vec3_or(v.get("riderCg"), p.riderCg);
    if (v.has("inertia")) {
        const Json& i = v.get("inertia");
        json_read_named_number(i, "roll", p.inertiaRoll);
        json_read_named_number(i, "pitch", p.inertiaPitch);
        json_read_named_number(i, "yaw", p.inertiaYaw);
    }
    if (v.has("engine")) read_engine(v.get("engine"), p);
    const Json& gears = v.get("gears");
    // A non-empty list replaces the default gears as a whole. An entry that is not a number still
    // takes a place, as 0 or 1, so the gears after it keep their numbers.
    if (gears.is_array() && !gears.elements.empty()) {
        p.gears.clear();
        for (const Json& g : gears.elements) p.gears.push_back(element_value(g));
    }
    json_read_named_number(v, "final", p.finalDrive);
    if (v.has("brakes")) {
        const Json& b = v.get("brakes");
        json_read_named_number(b, "front", p.brakeFront);
        json_read_named_number(b, "rear", p.brakeRear);
    }
    if (v.has("tyre")) {
        const Json& t = v.get("tyre");
        json_read_named_number(t, "mu", p.tyreMu);
        json_read_named_number(t, "cornering", p.tyreCornering);
        json_read_named_number(t, "camber", p.tyreCamber);
        json_read_named_number(t, "relax", p.tyreRelax);
    }
    if (v.has("aero")) {
        const Json& a = v.get("aero");
        json_read_named_number(a, "CdA", p.aeroCdA);
        json_read_named_number(a, "ClA", p.aeroClA);
    }
    if (v.has("lean")) json_read_named_number(v.get("lean"), "max", p.leanMax, kDegree);
    if (v.has("rider")) {
        const Json& r = v.get("rider");
        p.riderPegs = json_vec3_or(r.get("pegs"), p.riderPegs);
        p.riderGrips = json_vec3_or(r.get("grips"), p.riderGrips);
        json_read_named_number(r, "hang", p.riderHang);
        json_read_named_number(r, "lean", p.riderLean, kDegree);
        json_read_named_number(r, "tuck", p.riderTuck, kDegree);
        json_read_named_number(r, "shift", p.riderShift);
    }
    return p;
}

// Stores the parameters and works out everything in derived from them, so a direct write to params
// leaves derived out of date. It divides by the total mass, the axle spacing and the swingarm
// length, which must all be non-zero; repair_bike_params sees to these divisors. The motion state
// is not touched.
void BikeModel::set_params(const BikeParams& p) {
    params = p;
    BikeDerived& d = derived;
    d.totalMass = p.massBike + p.massRider;
    const double M = d.totalMass;
    // Mean of the two centres weighted by mass: a 180 kg bike at y 0.5 with a 75 kg rider at y 1.0
    // gives (90 + 75) / 255 = 0.647.
    d.massCentre = Vec3{(p.massBike * p.cg.x + p.massRider * p.riderCg.x) / M,
                        (p.massBike * p.cg.y + p.massRider * p.riderCg.y) / M,
                        (p.massBike * p.cg.z + p.massRider * p.riderCg.z) / M};
    // The Rel points are measured from the mass centre because pos is the mass centre's place in
    // the world; pose() rotates them and adds pos.
    d.frontRel = minus(p.front.pos, d.massCentre);
    d.rearRel = minus(p.rear.pos, d.massCentre);
    d.pivotRel = minus(p.steerPivot, d.massCentre);
    d.steerAxisUnit = vec3_normalize(p.steerAxis);
    d.swingPivotRel = minus(p.swingPivot, d.massCentre);
    d.forkSag = p.forkSag;
    d.swingSag = p.swingSag;
    // The ratio counts twice, once for the spring's travel and once for its leverage, which turns
    // the rates into rates at the wheel. A ratio of 0.5 leaves a quarter of k and c.
    d.swingK = p.swingK * p.swingRatio * p.swingRatio;
    d.swingC = p.swingC * p.swingRatio * p.swingRatio;
    // Measured from the pivot to the rear axle, not taken from p.swingLength, so that it agrees
    // with the geometry pose() turns.
    d.swingLength = swing_length_of(d.swingPivotRel, d.rearRel);

    // Static loads: the front's share of the weight by the mass centre's place
    // between the axles, with g = 9.81 whatever gravity the model runs with.
    const double share = [&] {
        // With the mass centre 0.6 ahead of the rear axle and the axles 1.5 apart, the share is
        // 0.4. A mass centre behind the rear axle gives 0, not a negative front load.
        const double x = d.massCentre.z - p.rear.pos.z;
        const double c = x < 0.0 ? 0.0 : js_min(1e9, x);
        return c / (p.front.pos.z - p.rear.pos.z);
    }();
    d.frontStaticLoad = M * 9.81 * share;
    // The part of the static load along the steering axis that the spring does not carry at its
    // sag. A load of 1000 N, an axis y of 0.9, k 9000 and sag 0.03 leave 900 - 270 = 630 N.
    d.forkStaticForce = d.frontStaticLoad * d.steerAxisUnit.y - p.forkK * d.forkSag;
    // The swingarm's static angle is 0.
    const double dy = d.rearRel.y - d.swingPivotRel.y, dz = d.rearRel.z - d.swingPivotRel.z;
    // At angle 0 this comes to -dz / swingLength, positive for an axle behind its pivot. With dy
    // -0.3 and dz -0.4 the length is 0.5 and the direction 0.8.
    const double direction = ((-dy) * det_sin(0.0) - dz * det_cos(0.0)) / d.swingLength;
    d.swingStaticForce = ((1 - share) * M * 9.81) * direction - d.swingSag * d.swingK;
    // The wheel's mass at its offset from the axis, plus half its spin inertia, as a thin ring has
    // about its diameter, plus a constant that keeps the sum above zero. Offset 0.03, mass 12 and
    // I 0.5 give 0.0108 + 0.25 + 0.06 = 0.3208.
    d.steerInertia = (p.offset * p.front.mass) * p.offset + p.front.I * 0.5 + 0.06;
}

// Works on p in place and returns the key of the first fault in the order of the checks, or null
// when there was none. Later faults are repaired too but not reported. The result points to a
// string literal, so the caller does not free it.
const char* repair_bike_params(BikeParams& p) {
    const BikeParams defaults;
    const char* fault = nullptr;
    const auto repair = [&](bool usable, auto& field, const auto& fallback, const char* key) {
        if (usable) return;
        field = fallback;
        if (!fault) fault = key;
    };
    repair(positive(p.wheelbase), p.wheelbase, defaults.wheelbase, "wheelbase");
    repair(positive(p.massBike), p.massBike, defaults.massBike, "mass.bike");
    // Zero is allowed for a bike without a rider: the bike's own mass is positive by now, so the
    // total stays above zero.
    repair(non_negative(p.massRider), p.massRider, defaults.massRider, "mass.rider");
    repair(positive(p.front.R), p.front.R, defaults.front.R, "wheels.front.R");
    repair(positive(p.rear.R), p.rear.R, defaults.rear.R, "wheels.rear.R");
    repair(positive(p.front.I), p.front.I, defaults.front.I, "wheels.front.I");
    repair(positive(p.rear.I), p.rear.I, defaults.rear.I, "wheels.rear.I");
    repair(non_negative(p.front.mass), p.front.mass, defaults.front.mass, "wheels.front.mass");
    repair(positive(p.forkC), p.forkC, defaults.forkC, "fork.c");
    repair(positive(p.swingC), p.swingC, defaults.swingC, "swingarm.c");
    repair(positive(p.swingRatio), p.swingRatio, defaults.swingRatio, "swingarm.ratio");
    repair(positive(p.inertiaRoll), p.inertiaRoll, defaults.inertiaRoll, "inertia.roll");
    repair(positive(p.inertiaPitch), p.inertiaPitch, defaults.inertiaPitch, "inertia.pitch");
    repair(positive(p.inertiaYaw), p.inertiaYaw, defaults.inertiaYaw, "inertia.yaw");
    repair(positive(p.engineInertia), p.engineInertia, defaults.engineInertia, "engine.inertia");
    repair(positive(p.tyreMu), p.tyreMu, defaults.tyreMu, "tyre.mu");
    repair(positive(p.tyreCornering), p.tyreCornering, defaults.tyreCornering, "tyre.cornering");
    repair(positive(p.tyreRelax), p.tyreRelax, defaults.tyreRelax, "tyre.relax");
    repair(positive(p.leanMax), p.leanMax, defaults.leanMax, "lean.max");
    repair(torque_curve_usable(p.torqueCurve), p.torqueCurve, defaults.torqueCurve, "engine.torque");
    // The static loads divide by the axles' spacing along the bike and by the
    // swingarm's length (the pivot's distance from the rear axle, measured
    // from the mass centre as the model does); a bad geometry goes back to
    // the default one whole.
    const double M = p.massBike + p.massRider;
    // Needs the masses already repaired above, since it divides by their sum.
    const Vec3 mc{(p.massBike * p.cg.x + p.massRider * p.riderCg.x) / M,
                  (p.massBike * p.cg.y + p.massRider * p.riderCg.y) / M,
                  (p.massBike * p.cg.z + p.massRider * p.riderCg.z) / M};
    // Positive, not just non-zero: the front axle must lie ahead of the rear one along z.
    const bool spacing = positive(p.front.pos.z - p.rear.pos.z);
    const bool swing = positive(swing_length_of(minus(p.swingPivot, mc), minus(p.rear.pos, mc)));
    if (!spacing || !swing) {
        // When both tests fail, the axle spacing is the one named.
        if (!fault) fault = spacing ? "swingarm.pivot" : "wheels.pos";
        p.front.pos = defaults.front.pos;
        p.rear.pos = defaults.rear.pos;
        p.swingPivot = defaults.swingPivot;
    }
    return fault;
}

}  // namespace rivlox
