// The classic race start: counters, frame-rate constants, camera and the two
// cars on the start line.
#include <cstdint>

#include "classic/classic_trig.hpp"
#include "start/fatal.hpp"
#include "start/game_state.hpp"

namespace rivlox {

namespace {

// v / 65536 rounded with halves upward: (v >> 16) + bit 15 of v, 16-bit.
int round16(std::int32_t v) { return wrap16((v >> 16) + ((v >> 15) & 1)); }

// The product counts in 1/65536 units. A sine word of 100 with scale 840 gives 84000, which is
// 1.28 and rounds to 1; a sine word of -100 gives -1.
int scaled_sin(const Image& mem, int angle, int scale) {
    return round16(std::int32_t(classic_sin(mem, angle)) * scale);
}

// The start tile and heading as the track check left them.
struct StartTile {
    int heading;  // unsigned word
    int col;
    int onHill;
    int row;
    int height;
};

// Needs a finished track check, because column, row, heading and hill flag are read back from the
// words its start search writes.
StartTile start_tile(const Image& mem) {
    StartTile s;
    s.heading = ds_get(mem, ds::kStartHeading);
    s.col = ds_get(mem, ds::kStartColumn);
    s.onHill = ds_get(mem, ds::kStartOnHill);
    s.row = ds_get(mem, ds::kStartRow);
    // The hill flag, 0 or 1, is the index into the ground heights, so it has to be read before
    // this line.
    s.height = ds_get(mem, ds::kGroundHeights[s.onHill]);
    return s;
}

// Clears the flag bytes of the records at the far pointer ds::kObjectBlocks: 110 of
// them at D000:0000, else 20, 1120 bytes apart, the offset carried into the
// segment.
void clear_object_flags(Image& mem) {
    const FarPtr p = ds_get(mem, ds::kObjectBlocks);
    const int n = (p.segment == 0xD000 && p.offset == 0) ? 110 : 20;
    for (int i = 0; i < n; ++i) {
        // The flag byte lies 1012 bytes into its record. With a start offset of 0, record 57 is at
        // 64852 and still fits the segment; record 58 comes to 65972, so the offset becomes 436
        // and the segment rises by 0x1000.
        const std::uint32_t o = std::uint32_t(p.offset) + 1012u + 1120u * std::uint32_t(i);
        const std::uint16_t segment = std::uint16_t(p.segment + (o >> 16) * 0x1000u);
        set_lin_byte(mem, FarPtr{std::uint16_t(o), segment}.linear(), 0);
    }
}

}  // namespace

// The simulation block must be filled before the call, since the idle speed, gear ratio and knob
// position are copied out of it. The other fields get fixed start values or come from the
// arguments.
void write_car_start_fields(Image& mem, DsRecord<CarRecord> record, DsRecord<SimBlock> block, int gearbox,
                            std::int32_t x64, std::int32_t y64, std::int32_t z64, int heading) {
    namespace cr = car_record;
    // Casts to the type the field is stored in, so plain int values can be passed for byte and
    // word fields alike.
    auto put = [&](auto field, int v) {
        const auto var = record[field];
        ds_set(mem, var, static_cast<decltype(ds_get(mem, var))>(v));
    };
    // The entries with index 1 in the gear tables belong to the gear that kCurrentGear is set to
    // further down; change both together.
    const int idleRpm = ds_get(mem, block[sim_block::kIdleRpm]);
    const int gearRatio = ds_get(mem, block[sim_block::kGearRatios[1]]);
    const int knobX = std::uint16_t(ds_get(mem, block[sim_block::kKnobX[1]]));
    const int knobY = std::uint16_t(ds_get(mem, block[sim_block::kKnobY[1]]));

    ds_set(mem, record[cr::kPosition[0]], x64);
    // The live position is raised by 512, which is 8 units after the x 64 scale, while the copy
    // below keeps the unraised height. Adding as unsigned avoids signed overflow.
    ds_set(mem, record[cr::kPosition[1]], std::int32_t(std::uint32_t(y64) + 512u));
    ds_set(mem, record[cr::kPosition[2]], z64);
    ds_set(mem, record[cr::kPositionCopy[0]], x64);
    ds_set(mem, record[cr::kPositionCopy[1]], y64);
    ds_set(mem, record[cr::kPositionCopy[2]], z64);
    put(cr::kHeading, heading);
    put(cr::kPitch, 0);
    put(cr::kRoll, 0);
    put(cr::kPseudoGravity, 0);
    put(cr::kSteeringAngle, 0);
    put(cr::kCurrRpm, idleRpm);
    put(cr::kLastRpm, idleRpm);
    put(cr::kIdleRpm2, idleRpm);
    put(cr::kWord40, 0);
    put(cr::kSpeed, 0);
    put(cr::kSpeed2, 0);
    put(cr::kLastSpeed, 0);
    put(cr::kGearRatio, gearRatio);
    // Holds the high part of the ratio just written, 0x12 for 0x1234, so the two fields have to
    // change together.
    put(cr::kGearRatioShr8, gearRatio >> 8);
    put(cr::kKnobX, knobX);
    put(cr::kWheelAngle, 0);
    put(cr::kKnobY, knobY);
    put(cr::kKnobX2, knobX);
    put(cr::kKnobY2, knobY);
    put(cr::kAngleZ, 0);
    put(cr::kFrontWheelAngle, 0);
    put(cr::kField42, 0);
    put(cr::kDemandedGrip, 0);
    put(cr::kSurfaceGripSum, 1000);
    // Aim heading, route position and the four per-wheel word groups.
    put(cr::kAimHeading, 0);
    // With position 0 the first target is looked up at path index 0 for the player and at the
    // first route entry for the opponent.
    put(cr::kRoutePosition, 0);
    for (int k = 0; k < 4; ++k) {
        put(cr::kWheelWord76[k], 0);
        put(cr::kWheelWord84[k], 0);
    }
    for (int k = 0; k < 4; ++k) {
        put(cr::kWords92[k], 0);
        put(cr::kWheelWord100[k], 0);
        put(cr::kWheelWord108[k], 0);
    }
    // The eight per-wheel vectors start at the car's position.
    const int x = wrap16(x64 >> 6), y = wrap16(y64 >> 6), z = wrap16(z64 >> 6);
    // The shift by 6 undoes the x 64 scale. The height comes from y64, so the extra 512 of the
    // live position is not part of these vectors.
    for (int k = 0; k < 8; ++k) {
        const DsRecord<Point3> v = record[cr::kWheelVectors[k]];
        ds_set(mem, v[point3::kX], std::int16_t(x));
        ds_set(mem, v[point3::kY], std::int16_t(y));
        ds_set(mem, v[point3::kZ], std::int16_t(z));
    }
    put(cr::kIsBraking, 0);
    put(cr::kIsAccelerating, 0);
    put(cr::kCurrentGear, 1);
    // The three sums agree with the surface value 1 given to each of the four wheels below: 2 in
    // front, 2 at the rear, 4 in all.
    put(cr::kSumSurfFrontWheels, 2);
    put(cr::kSumSurfRearWheels, 2);
    put(cr::kSumSurfAllWheels, 4);
    for (int k = 0; k < 4; ++k) put(cr::kWheelSurface[k], 1);
    put(cr::kEngineLimiterTimer, 0);
    put(cr::kSlidingFlag, 0);
    put(cr::kHitMarker, 0);
    put(cr::kCrashBmpFlag, 0);
    put(cr::kChangingGear, 0);
    put(cr::kFpsMul2, 0);
    put(cr::kTransmission, gearbox);
    put(cr::kLaps, 0);
    put(cr::kAimStep, 0);
    put(cr::kFieldCF, 1);
}

// From the tile's coordinates the car is moved 840 along the heading's axis and 144 across it. At
// heading 0 the 840 goes into z and the 144 into x. The side angles 0x100 and 0x300 are half a
// turn apart, so the two cars stand on opposite sides of the same line.
void place_start_car(Image& mem, DsRecord<CarRecord> record, DsRecord<SimBlock> block, int gearbox, int sideAngle) {
    const StartTile s = start_tile(mem);
    const int a = s.heading;
    const int x = wrap16(std::uint16_t(ds_get(mem, ds::kColumnX[s.col])) + scaled_sin(mem, a + 0x200, 840) +
                         scaled_sin(mem, a + sideAngle, 144));
    const int z = wrap16(std::uint16_t(ds_get(mem, ds::kRowZ[s.row])) + scaled_sin(mem, a + 0x300, 840) +
                         scaled_sin(mem, a + sideAngle + 0x100, 144));
    const int y = wrap16(s.height);
    // The record stores the negated heading as a 16-bit word: 0x100 becomes 0xFF00. After wrap16
    // the coordinates fit 16 bits, so the product with 64 cannot overflow an int.
    write_car_start_fields(mem, record, block, gearbox, x * 64, y * 64, z * 64, (-a) & 0xFFFF);
}

// The order matters: the track check must have left its start tile and path, and both simulation
// blocks must be filled. Each car is placed before its first target is worked out, because the
// placing resets the step counter and route position which the target lookup reads.
void init_game_state(Image& mem) {
    ds_set(mem, ds::kTimeBonus, 0);
    clear_object_flags(mem);

    const int f = std::int16_t(ds_get(mem, ds::kFramesPerSecond));
    // Just the 16-bit offset of the chosen table is stored. Any rate other than 10 takes the table
    // for 20.
    ds_set(mem, ds::kSteeringTable, (f == 10 ? ds::kSteeringTable10 : ds::kSteeringTable20).offset);
    // Frames in 30 seconds: 600 at a rate of 20.
    ds_set(mem, ds::kRaceFrames, std::uint16_t(f * 30));
    // This has to stand before the division below. By now the time bonus, object flags, steering
    // table and race frames are already written.
    if (f == 0) throw Fatal(kNoFrameRateText);
    // Hundredths of a second per frame, rounded down: 5 at 20 frames, 10 at 10 frames.
    ds_set(mem, ds::kFrameTime, std::uint16_t(100 / f));

    ds_set(mem, ds::kByte931A, 1);
    ds_set(mem, ds::kByte9DBF, 2);
    ds_set(mem, ds::kWord7592, 0);
    ds_set(mem, ds::kByte926A, 0);
    ds_set(mem, ds::kByte81CC, 0);
    ds_set(mem, ds::kWord965A, 0);
    ds_set(mem, ds::kByte9118, 1);
    ds_set(mem, ds::kEndTimer, 1);
    ds_set(mem, ds::kFloatWorld, 0);
    ds_set(mem, ds::kFirstEventKind, 0);
    ds_set(mem, ds::kRaceOver, 0);
    ds_set(mem, ds::kWord9018, 0);
    ds_set(mem, ds::kByte911B, 0);
    ds_set(mem, ds::kByte911C, 0);
    for (std::uint32_t k = 0; k < ds::kObjectFlags.kCount; ++k) ds_set(mem, ds::kObjectFlags[k], 0);
    for (std::uint32_t k = 0; k < ds::kDebrisHeight.kCount; ++k) ds_set(mem, ds::kDebrisHeight[k], 0);

    // Camera start: behind and beside the start tile.
    const StartTile s = start_tile(mem);
    const int a = s.heading;
    ds_set(mem, ds::kCamera[0],
           std::int16_t(scaled_sin(mem, a + 0x200, 16384) + scaled_sin(mem, a + 0x300, 2048) + s.col * 1024));
    ds_set(mem, ds::kCamera[1], std::int16_t(s.height + 960));
    ds_set(mem, ds::kCamera[2],
           std::int16_t(scaled_sin(mem, a + 0x300, 16384) + scaled_sin(mem, a + 0x400, 2048) +
                        std::uint16_t(ds_get(mem, ds::kRowZ2[s.row]))));
    // The copies lie one after another, three words each, so component 1 of the last copy is index
    // 7. The camera itself must be complete before this loop.
    for (std::uint32_t copy = 0; copy < 3; ++copy)
        for (std::uint32_t k = 0; k < ds::kCamera.kCount; ++k)
            ds_set(mem, ds::kCameraCopies[3 * copy + k], ds_get(mem, ds::kCamera[k]));
    const DsRecord<RaceStatus> status = ds::kRaceStatus;
    for (std::uint32_t k = 0; k < race_status::kFlags.kCount; ++k) ds_set(mem, status[race_status::kFlags[k]], 0);
    for (const auto word : {race_status::kRaceTime, race_status::kPlayerFinishTime, race_status::kOpponentFinishTime,
                            race_status::kPlayerEventTime, race_status::kOpponentEventTime, race_status::kPenaltyTime,
                            race_status::kStopSpeed, race_status::kTopSpeed, race_status::kJumpCounter})
        ds_set(mem, status[word], 0);

    place_start_car(mem, ds::kPlayerRecord, ds::kPlayerSimBlock, ds_get(mem, ds::kRaceSetup[race_setup::kGearbox]),
                    0x100);

    ds_set(mem, ds::kWord9016, 0);
    ds_set(mem, ds::kByte9181, 0);
    ds_set(mem, ds::kOvertakingSide, 0);
    ds_set(mem, ds::kByte917F, 0);
    ds_set(mem, ds::kByte9180, 0);
    ds_set(mem, ds::kStartTiles[0], std::uint16_t(s.col));
    ds_set(mem, ds::kStartTiles[1], std::uint16_t(s.col));
    ds_set(mem, ds::kStartTiles[2], std::uint16_t(s.row));
    ds_set(mem, ds::kStartTiles[3], std::uint16_t(s.row));

    // The player's first target from its step counter and path position.
    const DsRecord<CarRecord> player = ds::kPlayerRecord;
    // The lookup gets the step as it was before the increment, so the first call sees 0 while the
    // record already holds 1.
    const int playerStep = ds_get(mem, player[car_record::kAimStep]);
    ds_set(mem, player[car_record::kAimStep], std::uint8_t(playerStep + 1));
    // The player's route position serves directly as the path index, and no target speed is asked
    // for.
    opponent_waypoint(mem, ds_get(mem, player[car_record::kRoutePosition]), player[car_record::kAimTarget], playerStep,
                      std::nullopt);

    // The car is placed even when no opponent is chosen; just its first target is skipped then.
    // Its transmission is fixed at 1 instead of coming from the race set-up.
    place_start_car(mem, ds::kOpponentRecord, ds::kOpponentSimBlock, 1, 0x300);

    if (ds_get(mem, ds::kRaceSetup[race_setup::kOpponent]) != 0) {
        const DsRecord<CarRecord> opponent = ds::kOpponentRecord;
        const int step = ds_get(mem, opponent[car_record::kAimStep]);
        ds_set(mem, opponent[car_record::kAimStep], std::uint8_t(step + 1));
        const std::uint32_t position = ds_get(mem, opponent[car_record::kRoutePosition]);
        // The opponent's position counts entries of its own route, a table of 16-bit path indices,
        // hence the factor 2 and the extra lookup compared with the player.
        const int entry = far_word(mem, ds_get(mem, ds::kOpponentRoute), 2 * position);
        opponent_waypoint(mem, entry, opponent[car_record::kAimTarget], step, ds::kTargetSpeed);
    }
    ds_set(mem, ds::kCrashFlag, 0);
}

}  // namespace rivlox
