// The classic start: the track and resource files written into a copy of
// the base image, the track check, the opponent's route and the race start.
#include "rivlox/track_setup.hpp"

#include <string>
#include <utility>

#include "start/fatal.hpp"
#include "start/game_state.hpp"
#include "start/res_file.hpp"
#include "rivlox/track_check.hpp"
#include "start/track_setup_layout.hpp"

namespace rivlox {

namespace {

using namespace setup_ds;

int fail(std::string* message, std::string text, int result) {
    if (message) *message = std::move(text);
    return result;
}

bool has_opponent(const TrackSetupInput& in) { return in.opponent >= 1 && in.opponent <= 6; }

// A name from `at` up to its zero byte or the end of the resource, cut to
// leave room for the closing zero in the 40-byte name area.
void copy_name(Image& mem, std::uint32_t dsOffset, const std::vector<std::uint8_t>& res, int at) {
    std::uint32_t k = 0;
    for (std::size_t i = std::size_t(at); i < res.size() && res[i] != 0 && k < kNameArea - 1; ++i, ++k)
        set_ds_byte(mem, dsOffset + k, res[i]);
    set_ds_byte(mem, dsOffset + k, 0);
}

void copy_block(Image& mem, std::uint32_t dsOffset, const std::vector<std::uint8_t>& res, int at) {
    for (std::uint32_t k = 0; k < kSimBlockSize; ++k) set_ds_byte(mem, dsOffset + k, res[std::size_t(at) + k]);
}

// The 64-entry speed table of a car: entry i = (E x i x i) >> 9, E the signed
// word at byte 56 of the car's simulation block.
void fill_speed_table(Image& mem, std::uint32_t pointer, std::uint32_t block) {
    const std::uint32_t base = ds_farptr(mem, pointer).linear();
    const std::int32_t e = ds_sword(mem, block + 56);
    for (std::int32_t i = 0; i < 64; ++i) set_lin_word(mem, base + 2u * std::uint32_t(i), std::uint16_t((e * i * i) >> 9));
}

void write_race_setup(Image& mem, const TrackSetupInput& in) {
    for (std::uint32_t k = 0; k < 4; ++k) set_ds_byte(mem, kRaceSetup + k, std::uint8_t(in.car_id[k]));
    set_ds_byte(mem, kRaceSetup + 5, in.manual ? 0 : 1);
    set_ds_byte(mem, kRaceSetup + 6, std::uint8_t(has_opponent(in) ? in.opponent : 0));
    if (has_opponent(in)) {
        for (std::uint32_t k = 0; k < 4; ++k) set_ds_byte(mem, kRaceSetup + 7 + k, std::uint8_t(in.opp_car_id[k]));
        set_ds_byte(mem, kRaceSetup + 11, std::uint8_t(in.opp_value));
        set_ds_byte(mem, kRaceSetup + 12, in.opp_manual ? 0 : 1);
    }
    for (std::uint32_t k = 0; k < kTrackNameBytes; ++k)
        set_ds_byte(mem, kRaceSetup + kTrackName + k, k < in.track_name.size() ? std::uint8_t(in.track_name[k]) : 0);
    for (std::uint32_t k = kTrackName + kTrackNameBytes; k < kRaceSetupSize; ++k) set_ds_byte(mem, kRaceSetup + k, 0);
}

}  // namespace

int track_setup(const Image& start, const TrackSetupInput& in, Image& out, std::string* message) {
    if (start.size() < kMinImageSize) return fail(message, "základní paměť kratší než 110000h B", -1);
    if (in.track.size() < kTrackFileSize) return fail(message, ".TRK kratší než 1802 B", -1);
    if (in.car_id.size() != 4) return fail(message, "jméno auta musí mít 4 znaky", -1);
    const int simd = res_find_tag(in.car_res, "simd");
    const int gnam = res_find_tag(in.car_res, "gnam");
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
    if (std::string damaged = setup_layout::check_base_image(start, opponent); !damaged.empty())
        return fail(message, std::move(damaged), -1);

    // All work on a copy: `out` changes only on success.
    Image mem = start;
    write_race_setup(mem, in);
    lin_write(mem, ds_farptr(mem, kTrackBufferA).linear(), in.track.data(), kTrackFileSize);
    for (std::uint32_t k = 0; k < kRaceSetupSize; ++k)
        set_ds_byte(mem, kRaceSetupCopy + k, ds_byte(mem, kRaceSetup + k));

    std::vector<std::uint8_t> track(kTrackFileSize);
    lin_read(mem, ds_farptr(mem, kTrackBufferA).linear(), track.data(), track.size());
    const std::uint32_t bufferB = ds_farptr(mem, kTrackBufferB).linear();
    lin_write(mem, bufferB, track.data(), track.size());
    for (std::uint32_t k = 0; k < 81; ++k) {
        set_lin_byte(mem, bufferB + kTrackFileSize + k, ds_byte(mem, kBlockA + k));
        set_lin_byte(mem, bufferB + kTrackFileSize + 81 + k, ds_byte(mem, kBlockB + k));
    }
    for (const setup_layout::FarBuffer& region : setup_layout::kRegions)
        lin_fill(mem, ds_farptr(mem, region.pointer).linear(), 0, region.bytes);

    try {
        const int status = int(validate_track(mem));
        if (status != 0) return fail(message, std::string("track_setup: ") + track_status_text(status), status);

        copy_block(mem, game_state_ds::kPlayerBlock, in.car_res, simd);
        set_ds_word(mem, game_state_ds::kPlayerBlock + 772, ds_word(mem, kPlayerSpeedTable));
        set_ds_word(mem, game_state_ds::kPlayerBlock + 774, ds_word(mem, kPlayerSpeedTable + 2));
        fill_speed_table(mem, kPlayerSpeedTable, game_state_ds::kPlayerBlock);
        for (std::uint32_t k = 0; k < kNameArea; ++k) set_ds_byte(mem, kCarName + k, 0);
        copy_name(mem, kCarName, in.car_res, gnam);

        if (opponent) {
            copy_block(mem, game_state_ds::kOpponentBlock, in.opp_car_res, oppSimd);
            set_ds_word(mem, game_state_ds::kOpponentBlock + 772, ds_word(mem, kOpponentSpeedTable));
            set_ds_word(mem, game_state_ds::kOpponentBlock + 774, ds_word(mem, kOpponentSpeedTable + 2));
            fill_speed_table(mem, kOpponentSpeedTable, game_state_ds::kOpponentBlock);
            copy_name(mem, kOpponentCarName, in.opp_car_res, oppName);
            const char tag[4] = {char(ds_byte(mem, kDriverTagLetter)), 'n', 'a', 'm'};
            const int driver = res_find_tag(in.opp_res, std::string_view(tag, 4));
            if (driver >= 0) copy_name(mem, kDriverName, in.opp_res, driver);
            setup_opponent_data(mem, in.opp_res, sped);
        }

        set_ds_word(mem, game_state_ds::kFramesPerSecond, ds_word(mem, kClassicFps));
        set_ds_byte(mem, kRaceSetup + 22, std::uint8_t(ds_word(mem, kClassicFps)));
        set_ds_byte(mem, 0xA642, 0);
        set_ds_byte(mem, 0x81CC, 0);
        init_game_state(mem);
    } catch (const Fatal& fatal) {
        return fail(message, fatal.what(), 2);
    }

    out = std::move(mem);
    if (message) message->clear();
    return 0;
}

}  // namespace rivlox
