// Fuzz target over the replay readers. The input is split in two: its first
// two bytes (little-endian) give the length of the `.RPL` part, the rest is
// the `.RPX` part. Besides memory safety it checks the readers' promises:
// a parsed record always writes back, a classic file that fits reads back to
// the same bytes, and the settings codec settles after one round.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rivlox/replay_file.hpp"

namespace {

using namespace rivlox;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void check_rpl(const std::uint8_t* data, std::size_t size) {
    static Image image(kMinImageSize, 0);
    Replay replay;
    std::string message;
    if (!parse_rpl(data, size, replay, &message)) {
        check(size < kRplInputsOffset && !message.empty());
        return;
    }
    const std::size_t frames = replay.header[kRplFrameCount] | (replay.header[kRplFrameCount + 1] << 8);
    check(replay.track.size() == kRplTrackSize);
    check(replay.inputs.size() <= frames);
    check(kRplInputsOffset + replay.inputs.size() + replay.trailing.size() == size);
    check(message.empty() == (replay.inputs.size() == frames));

    lin_write(image, ds_address(ds::kRaceSetup), replay.header.data(), kRplHeaderSize);
    std::string error;
    const std::vector<std::uint8_t> again = write_rpl(image, replay.track, replay.inputs, &error);
    check(error.empty());
    const bool canonical = replay.header[kRplFramesPerSecond] == 20 && replay.header[kRplFramesPerSecond + 1] == 0 &&
                           replay.inputs.size() == frames;
    if (canonical) check(again == std::vector<std::uint8_t>(data, data + size - replay.trailing.size()));
}

void check_rpx(const std::uint8_t* data, std::size_t size) {
    const ReplayExt ext = parse_rpx(data, size);
    std::string error;
    const std::vector<std::uint8_t> file = write_rpx(ext, &error);
    check(!file.empty() && error.empty());
    check(parse_rpx(file.data(), file.size()) == ext);

    const ModeSettings first = mode_settings_from_rpx(ext);
    const std::vector<std::uint8_t> encoded = write_rpx(rpx_from_mode_settings(first, ext.phys_active), &error);
    check(!encoded.empty());
    const ModeSettings second = mode_settings_from_rpx(parse_rpx(encoded.data(), encoded.size()));
    const std::vector<std::uint8_t> again = write_rpx(rpx_from_mode_settings(second, ext.phys_active), &error);
    check(again == encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t rest = size - 2;
    std::size_t split = data[0] | (data[1] << 8);
    if (split > rest) split = rest;
    // Copies of exactly the part's length, so that a read past a part shows.
    const std::vector<std::uint8_t> rpl(data + 2, data + 2 + split);
    const std::vector<std::uint8_t> rpx(data + 2 + split, data + size);
    check_rpl(rpl.data(), rpl.size());
    check_rpx(rpx.data(), rpx.size());
    return 0;
}
