// The classic start: the track and resource files written into a copy of
// the base image, the track check, the opponent's route and the race start.
#include "rivlox/track_setup.hpp"

#include <string>
#include <utility>

#include "rivlox/track_check.hpp"
#include "start/fatal.hpp"
#include "start/game_state.hpp"
#include "start/res_file.hpp"
#include "start/track_setup_layout.hpp"

namespace rivlox {

namespace {

// The set-up writes the first 8 bytes of the track name; its ninth stays 0.
constexpr std::uint32_t kTrackNameBytes = 8;
// Names are cut to 39 bytes and a zero.
constexpr std::uint32_t kNameArea = ds::kCarName.kCount;

// Returns `result` unchanged so that a caller can store the text and leave in one statement. A
// null `message` drops the text, and the result code still gets through.
int fail(std::string* message, std::string text, int result) {
    if (message) *message = std::move(text);
    return result;
}

// Any number outside 1 to 6 means a race without an opponent: write_race_setup then stores 0, and
// track_setup never looks at the opponent's resources.
bool has_opponent(const TrackSetupInput& in) { return in.opponent >= 1 && in.opponent <= 6; }

// A name from `at` up to its zero byte or the end of the resource, cut to
// leave room for the closing zero in the 40-byte name area.
void copy_name(Image& mem, DsTable<std::uint8_t, kNameArea> name, const std::vector<std::uint8_t>& res, int at) {
    std::uint32_t k = 0;
    // The limit of kNameArea - 1 keeps k at 39 or less, so the closing zero below still fits.
    // Bytes after that zero keep their old contents.
    for (std::size_t i = std::size_t(at); i < res.size() && res[i] != 0 && k < kNameArea - 1; ++i, ++k)
        ds_set(mem, name[k], res[i]);
    ds_set(mem, name[k], 0);
}

// Has no bounds check of its own: the caller must have made sure that a whole block follows `at`
// in `res`.
void copy_block(Image& mem, DsRecord<SimBlock> block, const std::vector<std::uint8_t>& res, int at) {
    const auto bytes = ds_bytes_of(block);
    for (std::uint32_t k = 0; k < SimBlock::kSize; ++k) ds_set(mem, bytes[k], res[std::size_t(at) + k]);
}

// The 64-entry speed table of a car: entry i = (E x i x i) >> 9, E the speed
// table factor of the car's simulation block.
void fill_speed_table(Image& mem, DsVar<FarPtr> pointer, DsRecord<SimBlock> block) {
    const std::uint32_t base = ds_get(mem, pointer).linear();
    // The factor is read from the block in the image, so copy_block must have filled that block
    // first. With E = 1000, entry 10 is 100000 >> 9 = 195; the shift drops the fraction and the
    // cast keeps the low 16 bits.
    const std::int32_t e = ds_get(mem, block[sim_block::kSpeedTableFactor]);
    for (std::int32_t i = 0; i < 64; ++i)
        set_lin_word(mem, base + 2u * std::uint32_t(i), std::uint16_t((e * i * i) >> 9));
}

void write_race_setup(Image& mem, const TrackSetupInput& in) {
    using namespace race_setup;
    const DsRecord<RaceSetup> setup = ds::kRaceSetup;
    for (std::uint32_t k = 0; k < 4; ++k) ds_set(mem, setup[kCarId[k]], std::uint8_t(in.car_id[k]));
    ds_set(mem, setup[kGearbox], in.manual ? 0 : 1);
    ds_set(mem, setup[kOpponent], std::uint8_t(has_opponent(in) ? in.opponent : 0));
    // Without an opponent these fields keep the values of the base image; only the opponent number
    // above is set to 0.
    if (has_opponent(in)) {
        for (std::uint32_t k = 0; k < 4; ++k) ds_set(mem, setup[kOpponentCarId[k]], std::uint8_t(in.opp_car_id[k]));
        ds_set(mem, setup[kOpponentValue], std::uint8_t(in.opp_value));
        ds_set(mem, setup[kOpponentGearbox], in.opp_manual ? 0 : 1);
    }
    // A short name is padded with zeros and a long one is cut: "ABC" gives three letters and five
    // zeros.
    for (std::uint32_t k = 0; k < kTrackNameBytes; ++k)
        ds_set(mem, setup[kTrackName[k]], k < in.track_name.size() ? std::uint8_t(in.track_name[k]) : 0);
    // The rest of the block after the written name is cleared.
    const auto bytes = ds_bytes_of(setup);
    for (std::uint32_t k = kTrackName.offset + kTrackNameBytes; k < RaceSetup::kSize; ++k) ds_set(mem, bytes[k], 0);
}

}  // namespace

// Returns 0 on success, -1 when the input or the base image is rejected, the track check's own
// status when that is not 0, and 2 when a Fatal is caught. `start` and `out` may be the same
// image, because `start` is copied before the work and `out` is assigned last.
int track_setup(const Image& start, const TrackSetupInput& in, Image& out, std::string* message) {
    if (start.size() < kMinImageSize) return fail(message, "základní paměť kratší než 110000h B", -1);
    if (in.track.size() < kTrackFileSize) return fail(message, ".TRK kratší než 1802 B", -1);
    if (in.car_id.size() != 4) return fail(message, "jméno auta musí mít 4 znaky", -1);
    const int simd = res_find_tag(in.car_res, "simd");
    const int gnam = res_find_tag(in.car_res, "gnam");
    // The tests for a missing tag must come first: a position of -1 cast to size_t would wrap in
    // the addition and pass the length test. The name needs no length test, since copy_name stops
    // at the end of the resource.
    if (simd < 0 || gnam < 0 || std::size_t(simd) + kSimBlockSize > in.car_res.size())
        return fail(message, "zdroj auta bez simd / gnam", -1);
    const bool opponent = has_opponent(in);
    int oppSimd = -1, oppName = -1, sped = -1;
    if (opponent) {
        if (in.opp_car_id.size() != 4) return fail(message, "jméno auta soupeře musí mít 4 znaky", -1);
        oppSimd = res_find_tag(in.opp_car_res, "simd");
        oppName = res_find_tag(in.opp_car_res, "gsna");
        sped = res_find_tag(in.opp_res, "sped");
        if (oppSimd < 0 || oppName < 0 || std::size_t(oppSimd) + kSimBlockSize > in.opp_car_res.size())
            return fail(message, "zdroj auta soupeře bez simd / gsna", -1);
        if (sped < 0 || std::size_t(sped) + kSpeedItemSize > in.opp_res.size())
            return fail(message, "zdroj soupeře (OPP<n>.RES) bez sped", -1);
    }
    // Must come before the first block write, since those writes go wherever the image's far
    // pointers lead. The opponent's buffers are checked only when they will be used.
    if (std::string damaged = setup_layout::check_base_image(start, opponent); !damaged.empty())
        return fail(message, std::move(damaged), -1);

    // All work on a copy: `out` changes only on success.
    Image mem = start;
    write_race_setup(mem, in);
    lin_write(mem, ds_get(mem, ds::kElementGrid).linear(), in.track.data(), kTrackFileSize);
    // Copied only after write_race_setup, so that the copy holds the new cars and track name.
    ds_copy_record(mem, ds::kRaceSetup, ds::kRaceSetupCopy);

    std::vector<std::uint8_t> track(kTrackFileSize);
    lin_read(mem, ds_get(mem, ds::kElementGrid).linear(), track.data(), track.size());
    const std::uint32_t bufferB = ds_get(mem, ds::kTrackBufferB).linear();
    lin_write(mem, bufferB, track.data(), track.size());
    // The two tails follow the track in buffer B without a gap: tail A starts right after the
    // kTrackFileSize bytes, and tail B kCount bytes later.
    for (std::uint32_t k = 0; k < ds::kTrackTailA.kCount; ++k) {
        set_lin_byte(mem, bufferB + kTrackFileSize + k, ds_get(mem, ds::kTrackTailA[k]));
        set_lin_byte(mem, bufferB + kTrackFileSize + ds::kTrackTailA.kCount + k, ds_get(mem, ds::kTrackTailB[k]));
    }
    for (const setup_layout::FarBuffer& region : setup_layout::kRegions)
        lin_fill(mem, ds_get(mem, region.pointer).linear(), 0, region.bytes);

    try {
        const int status = int(validate_track(mem));
        if (status != 0) return fail(message, std::string("track_setup: ") + track_status_text(status), status);

        copy_block(mem, ds::kPlayerSimBlock, in.car_res, simd);
        // The block copied from the resource has overwritten this pointer field, so it is set
        // again to the player's table in the image.
        ds_set(mem, ds::kPlayerSimBlock[sim_block::kSpeedTable], ds_get(mem, ds::kPlayerSpeedTable));
        fill_speed_table(mem, ds::kPlayerSpeedTable, ds::kPlayerSimBlock);
        // copy_name writes a single closing zero, so the area is cleared first to leave nothing of
        // a longer earlier name.
        for (std::uint32_t k = 0; k < kNameArea; ++k) ds_set(mem, ds::kCarName[k], 0);
        copy_name(mem, ds::kCarName, in.car_res, gnam);

        if (opponent) {
            copy_block(mem, ds::kOpponentSimBlock, in.opp_car_res, oppSimd);
            ds_set(mem, ds::kOpponentSimBlock[sim_block::kSpeedTable], ds_get(mem, ds::kOpponentSpeedTable));
            fill_speed_table(mem, ds::kOpponentSpeedTable, ds::kOpponentSimBlock);
            copy_name(mem, ds::kOpponentCarName, in.opp_car_res, oppName);
            // The array has no closing zero, hence the explicit length of 4 below. If the tag is
            // not found, that is no error and the driver name stays as it was in the base image.
            const char tag[4] = {char(ds_get(mem, ds::kDriverTagLetter)), 'n', 'a', 'm'};
            const int driver = res_find_tag(in.opp_res, std::string_view(tag, 4));
            if (driver >= 0) copy_name(mem, ds::kDriverName, in.opp_res, driver);
            setup_opponent_data(mem, in.opp_res, sped);
        }

        ds_set(mem, ds::kFramesPerSecond, ds_get(mem, ds::kClassicFps));
        ds_set(mem, ds::kRaceSetup[race_setup::kFramesPerSecond], std::uint8_t(ds_get(mem, ds::kClassicFps)));
        ds_set(mem, ds::kIgnoreCrossings, 0);
        ds_set(mem, ds::kByte81CC, 0);
        init_game_state(mem);
    } catch (const Fatal& fatal) {
        // The half-finished `mem` is discarded here, so the caller's `out` stays as it was.
        return fail(message, fatal.what(), 2);
    }

    out = std::move(mem);
    // Clears any text left from an earlier failed call.
    if (message) message->clear();
    return 0;
}

}  // namespace rivlox
