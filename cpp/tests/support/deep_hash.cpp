/*
 * Folds the state of a world, or of one car, into a single 64-bit number by feeding it field by
 * field to a running hash. Overloads of one function take structs apart until only numbers and
 * string bytes are left, and these reach the hash through a single byte loop. The hash depends on
 * the order and the width of what is fed, so two results can be compared only when the same build
 * made both. A field added to one of the hashed types has no effect on the result until a line
 * here feeds it.
 */
#include "support/deep_hash.hpp"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "records/world.hpp"

namespace rivlox::test {

namespace {

// Carries the running hash from one call to the next; each object serves for one result. The
// overloads call each other freely whatever their order in the class, because member bodies are
// compiled once the whole class is known, so a vector or array can hold a type whose overload
// stands further down.
class Hasher {
public:
    std::uint64_t value() const { return hash_; }

    // Everything ends up here. Bytes are taken in memory order, so the result also depends on the
    // machine's byte order. A length of zero leaves the hash as it was.
    void bytes(const void* data, std::size_t length) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < length; ++i) {
            // The byte goes in before the multiplication, which then spreads it to the higher
            // bits; the product wraps modulo 2^64, as unsigned arithmetic does.
            hash_ ^= p[i];
            hash_ *= 0x100000001B3ull;
        }
    }

    // The constraint keeps this template to plain numbers and bools, so a struct or a pointer
    // cannot slip in as raw bytes. The width counts: a 32-bit 1 feeds four bytes and a 64-bit 1
    // feeds eight, giving different hashes.
    template <class T>
    requires std::is_arithmetic_v<T>
    void add(T v) { bytes(&v, sizeof v); }
    void add(const Vec3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    // The value is hashed even when the flag is false, so a different leftover in an unset field
    // counts as a difference.
    void add(const OptDouble& v) {
        add(v.set);
        add(v.value);
    }
    // The length goes first to mark where the text ends: without it "ab" followed by "c" would
    // feed the same bytes as "a" followed by "bc".
    void add(const std::string& s) {
        add(std::uint64_t(s.size()));
        bytes(s.data(), s.size());
    }
    // No length is needed, since N is part of the type and the same for both sides of a
    // comparison.
    template <class T, std::size_t N>
    void add(const std::array<T, N>& a) {
        for (const T& e : a) add(e);
    }
    // The count keeps neighbouring vectors apart: {1}, {2, 3} feeds 1, 1, 2, 2, 3 while {1, 2},
    // {3} feeds 2, 1, 2, 1, 3. An empty vector still feeds its zero.
    template <class T>
    void add(const std::vector<T>& v) {
        add(std::uint64_t(v.size()));
        for (const T& e : v) add(e);
    }
    // A std::map iterates in key order, so two maps with equal contents hash alike whatever the
    // order of insertion.
    template <class K, class V, class C>
    void add(const std::map<K, V, C>& m) {
        add(std::uint64_t(m.size()));
        for (const auto& [k, v] : m) {
            add(k);
            add(v);
        }
    }
    // Structs are fed member by member and not as one block of memory, because padding bytes have
    // unspecified values and could differ between equal states.
    void add(const SubStepPose& p) {
        add(p.position);
        add(p.angles);
        add(p.steering);
        add(p.wheelValues);
        add(p.contactCount);
        add(p.contactPoints);
        add(p.contactFlags);
        add(p.contactNormals);
        add(p.trailerValid);
        add(p.trailerPose);
    }
    void add(const StepEvent& e) {
        add(e.kind);
        add(e.value);
        add(e.a);
        add(e.b);
        add(e.n);
    }
    // Unlike a StepEvent, this includes the frame, so the same event recorded one frame later
    // changes the hash.
    void add(const CoreEvent& e) {
        add(e.frame);
        add(e.kind);
        add(e.value);
        add(e.a);
        add(e.b);
        add(e.n);
    }
    // The point, normal and surface are hashed whether or not hit is set.
    void add(const ProbeHit& h) {
        add(h.hit);
        add(h.fromCollider);
        add(h.twoSided);
        add(h.point);
        add(h.normal);
        add(h.surface);
    }
    // The bounds go in even while bounds_valid is false, so two bodies match only if these stored
    // values agree as well.
    void add(const RigidBody& b) {
        add(b.id);
        add(b.kind);
        add(b.margin);
        add(b.position);
        add(b.orientation);
        add(b.velocity);
        add(b.angular_velocity);
        add(b.rotation);
        add(b.inverse_inertia_world);
        add(b.friction);
        add(b.restitution);
        add(b.tag);
        add(b.awake);
        add(b.sleep_timer);
        add(b.bounds_min);
        add(b.bounds_max);
        add(b.bounds_valid);
        add(b.is_box);
        add(b.half_extents);
        add(b.bounding_radius);
        add(b.radius);
        add(b.half_height);
        add(b.hull_points);
        add(b.contact_points);
        add(b.max_point_depth);
        add(b.mass);
        add(b.inverse_mass);
        add(b.inverse_mass_axes);
        add(b.inverse_inertia_local);
        add(b.drag);
        add(b.piece);
        add(b.solid);
        add(b.fixed);
    }
    // The cache's pairs in the order of its key list, never in the order of
    // its hash table.
    void add(const ContactCache& c) {
        add(c.keys);
        // Feeds what the lookup yields for each key, so two caches with equal key lists but
        // different lookups still differ.
        for (std::int32_t key : c.keys) add(c.find(key));
        add(c.contacts);
        add(c.contact_count);
    }
    // Because sweep_order, step_count and solver_work are included, worlds whose bodies agree
    // exactly still differ if one of these does not.
    void add(const RigidWorld& r) {
        add(r.bodies);
        add(r.gravity);
        add(r.scale);
        add(r.ground_plane);
        add(r.ground_height);
        add(r.max_iterations);
        add(r.old_contacts);
        add(r.new_contacts);
        add(r.sweep_order);
        add(r.car_present);
        add(r.car_rotation);
        add(r.car_position);
        add(r.car_velocity);
        add(r.car_angular_velocity);
        add(r.car_mass);
        add(r.car_inverse_mass);
        add(r.car_inverse_mass_axes);
        add(r.car_inverse_inertia);
        add(r.car_restitution);
        add(r.car_bounds_min);
        add(r.car_bounds_max);
        add(r.car_velocity_in);
        add(r.car_angular_velocity_in);
        add(r.step_count);
        add(r.solver_work);
    }
    void add(const TowState& t) {
        add(t.hitchAngles);
        add(t.wheelLoads);
        add(t.wheelProbes);
        add(t.wheelSideProbes);
        add(t.bodyProbes);
        add(t.bodySideProbes);
        add(t.probeValid);
        add(t.massCentre);
        add(t.subStepTime);
        add(t.timeDone);
        add(t.gravity);
        add(t.gripGravity);
        add(t.hitchLift);
        add(t.chassisSubStep);
        add(t.wheelDown);
        add(t.wheelSkid);
        add(t.towPosition);
        add(t.towRotation);
    }
    void add(const BikeContactState& b) {
        add(b.hit);
        add(b.twoSided);
        add(b.obstaclePoint);
        add(b.obstacleNormal);
        add(b.positionKnown);
        add(b.bikePosition);
    }
    void add(const CarState& c);

private:
    // The standard FNV-1a starting value. It is not zero, so leading zero bytes count too: from a
    // zero start they would leave the hash at zero, while here a single zero byte gives
    // 0xAF63BD4C8601B7DF.
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// The members named as states or counts are hashed beside the values they accompany and never
// decide whether those values are fed.
void Hasher::add(const CarState& c) {
    add(c.chassisActive);
    add(c.chassisPosition);
    add(c.chassisVelocity);
    add(c.chassisAngularVelocity);
    add(c.chassisOrientation);
    add(c.chassisWheelContact);
    add(c.previousPosition);
    add(c.previousAngles);
    add(c.previousSpeed2);
    add(c.previousWheelAngle);
    // A braced list in a range-for needs elements of one type, so a member of a different type
    // does not compile here and has to be added on a line of its own.
    for (const double v : {c.car_speed,
                           c.car_speed2,
                           c.car_lastspeed,
                           c.car_currpm,
                           c.car_lastrpm,
                           c.car_idlerpm2,
                           c.car_gearratio,
                           c.car_gearratioshr8,
                           c.car_knob_x,
                           c.car_knob_y,
                           c.car_knob_x2,
                           c.car_knob_y2,
                           c.car_wheelAngle,
                           c.car_steeringAngle,
                           c.car_angle_z,
                           c.car_40MfrontWhlAngle,
                           c.field_42,
                           c.car_demandedGrip,
                           c.car_surfacegrip_sum,
                           c.car_pseudoGravity,
                           c.car_current_gear,
                           c.car_changing_gear,
                           c.car_fpsmul2,
                           c.car_engineLimiterTimer,
                           c.car_is_braking,
                           c.car_is_accelerating,
                           c.car_transmission,
                           c.car_sumSurfFrontWheels,
                           c.car_sumSurfRearWheels,
                           c.car_sumSurfAllWheels,
                           c.car_slidingFlag,
                           c.car_crashBmpFlag,
                           c.field_CF})
        add(v);
    add(c.wheelSurface);
    add(c.carAngles);
    add(c.carPosition);
    add(c.wheelWord76);
    add(c.wheelWord84);
    add(c.wheelWord100);
    add(c.wheelWord108);
    add(c.wheelVec116);
    add(c.wheelVec140);
    add(c.wheelCount);
    add(c.wheelArrayCounts);
    add(c.recordByte200);
    // Pointers avoid copying the elements into the list; each is dereferenced so that the
    // OptDouble overload feeds both flag and value.
    for (const OptDouble* v : {&c.speedChange, &c.brakeRamp, &c.smoothedLongAccel, &c.smoothedLatAccel, &c.latAccel,
                               &c.yawRate, &c.forwardSpeed, &c.downforceLevel, &c.slideFactor})
        add(*v);
    add(c.handbrake);
    add(c.reversing);
    add(c.loadShareState);
    add(c.loadShares);
    add(c.loadShareCount);
    add(c.gForceState);
    add(c.longG);
    add(c.latG);
    add(c.wheelContactState);
    add(c.wheelContact);
    add(c.wheelContactCount);
    add(c.customBody);
    add(c.accelFilterState);
    add(c.accelFilter);
    add(c.tipInit);
    add(c.tipAngle);
    add(c.tipRate);
    add(c.tipEdge);
    add(c.tipContactState);
    add(c.tipLift);
    add(c.tipLiftCount);
    add(c.tipOver);
    add(c.hasTrailer);
    for (const double v :
         {c.trailerAngle, c.trailerYawRate, c.trailerPitch, c.trailerPitchRate, c.trailerRoll, c.trailerRollRate})
        add(v);
    add(c.trailerWheelLoadState);
    add(c.trailerWheelLoad);
    add(c.trailerCompression);
    add(c.trailerSlideState);
    add(c.trailerSliding);
    add(c.trailerSurfaceState);
    add(c.trailerSurface);
    add(c.hitchLoad);
    add(c.trailerLoad);
    add(c.trailerJointActive);
    add(c.trailerPos);
    add(c.trailerVel);
    add(c.trailerAngVel);
    add(c.trailerRot);
    add(c.trailerWheelDown);
    add(c.trailerProbeCell);
    add(c.classicFlagsState);
    add(c.classicFlags);
    add(c.previousHeading);
    add(c.wheelSpinState);
    add(c.wheelEngine);
    add(c.wheelStateSize);
    add(c.bikeStateVector);
    add(c.carId);
}

}  // namespace

// Starts from a fresh hash, so the result depends on this car alone. The carId is part of it: two
// cars alike in everything else still differ.
std::uint64_t deep_state_hash(const CarState& car) {
    Hasher h;
    h.add(car);
    return h.value();
}

// All fields go into one running hash, so a difference in any fed field carries through to the
// end, but the result does not tell which field it was. To narrow down a mismatch between cars,
// hash them singly with the overload above.
std::uint64_t deep_state_hash(const World& w) {
    Hasher h;
    h.add(w.memory);
    h.add(w.subStepPoses);
    h.add(w.stepEvents);
    h.add(w.contactValid);
    h.add(w.wheelContacts);
    h.add(w.contactFlags);
    h.add(w.contactNormals);
    h.add(w.contactCount);
    h.add(w.contactPoints);
    h.add(w.publishedContactFlags);
    h.add(w.publishedContactNormals);
    h.add(w.trailerPoseValid);
    h.add(w.trailerAngle);
    h.add(w.trailerPose);
    // Only the model's presence is fed, not its address, which may differ between equal worlds.
    // The flag also separates a world without a model from one whose model data follows.
    h.add(bool(w.bikeModel));
    if (w.bikeModel) {
        // The model writes its state into this vector, whose length is then hashed with the
        // contents; telemetry and impactPeak are fed separately.
        std::vector<double> state;
        w.bikeModel->get_state(state);
        h.add(state);
        h.add(w.bikeModel->telemetry);
        h.add(w.bikeModel->impactPeak);
    }
    h.add(w.bikeModelCarId);
    h.add(w.bikeControl);
    h.add(w.bikeVariant);
    h.add(w.bikeOptionBits);
    h.add(w.bikeActive);
    h.add(w.bikeResets);
    h.add(w.bikeState);
    h.add(w.chassisDiagnostics);
    h.add(w.rigidWorld);
    h.add(w.rigidBuilt);
    h.add(w.rigidActive);
    h.add(w.bodyStepAccumulator);
    // The player and its snapshot are fed separately, as are the opponent's below, so a divergence
    // confined to a snapshot shows as well.
    h.add(w.player);
    h.add(w.playerLoaded);
    h.add(w.playerSnapshot);
    h.add(w.probeValuesA);
    h.add(w.probeValuesB);
    h.add(w.probeCounts);
    h.add(w.impactHoldOff);
    h.add(w.currentCar);
    h.add(w.opponent);
    h.add(w.opponentLoaded);
    h.add(w.opponentSnapshot);
    h.add(w.opponentHalted);
    h.add(w.opponentWritten);
    h.add(w.opponentCrashAtStart);
    h.add(w.recoveryCountdown);
    h.add(w.recoveryDirection);
    h.add(w.reverseCountdown);
    h.add(w.opponentPoses);
    h.add(w.opponentContactValid);
    h.add(w.opponentWheelContacts);
    h.add(w.opponentFinish);
    h.add(w.maxWheelSlip);
    h.add(w.wheelSlipValid);
    h.add(w.eventFrame);
    h.add(w.stepEventBits);
    h.add(w.wheelSlip);
    h.add(w.wheelSlipCount);
    h.add(w.elementContacts);
    h.add(w.impactsAtStepStart);
    h.add(w.stepEventsAtStepStart);
    h.add(w.eventHistory);
    h.add(w.sceneProblemCount);
    h.add(w.firstSceneProblem);
    h.add(w.impactCount);
    h.add(w.customElementCount);
    h.add(w.longitudinalG);
    h.add(w.lateralG);
    h.add(w.contactQueryParams);
    h.add(w.bikeContact);
    h.add(w.exactBuffers);
    h.add(w.exactScratch);
    h.add(w.tow);
    return h.value();
}

}  // namespace rivlox::test
