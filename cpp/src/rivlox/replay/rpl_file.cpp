// The classic replay file: header, track, one input byte per frame.

#include <algorithm>

#include "replay/replay_bytes.hpp"
#include "rivlox/replay_file.hpp"

namespace rivlox {

namespace {

constexpr const char* kTooShort = "RPL: kratší než hlavička + trať (1828 B)";
constexpr const char* kFewerInputs = "RPL: méně vstupů než počet snímků v hlavičce";
constexpr const char* kTooManyFrames = "RPL: více snímků, než pojme hlavička (65535)";

// Characters of header bytes [first, first + count) up to the first zero byte;
// bytes the header does not hold end the text too.
std::string zero_ended_text(std::span<const std::uint8_t> header, std::size_t first, std::size_t count) {
    std::string text;
    for (std::size_t i = first; i < first + count && i < header.size(); ++i) {
        if (header[i] == 0) break;
        text.push_back(char(header[i]));
    }
    return text;
}

}  // namespace

bool parse_rpl(const std::uint8_t* bytes, std::size_t size, Replay& out, std::string* message) {
    if (message) message->clear();
    if (bytes == nullptr || size < kRplInputsOffset) {
        if (message) *message = kTooShort;
        return false;
    }
    Replay replay;
    std::copy(bytes, bytes + kRplHeaderSize, replay.header.begin());
    replay.track.assign(bytes + kRplHeaderSize, bytes + kRplInputsOffset);

    const std::size_t frameCount = replay_bytes::u16_at(&replay.header[kRplFrameCount]);
    const std::size_t present = std::min(size - kRplInputsOffset, frameCount);
    const std::uint8_t* inputs = bytes + kRplInputsOffset;
    replay.inputs.assign(inputs, inputs + present);
    replay.trailing.assign(inputs + present, bytes + size);

    if (present < frameCount && message) *message = kFewerInputs;
    out = std::move(replay);
    return true;
}

std::vector<std::uint8_t> write_rpl(const Image& image, const std::vector<std::uint8_t>& track,
                                    const std::vector<std::uint8_t>& inputs, std::string* error) {
    if (error) error->clear();
    // A wrapped frame count would hand the excess inputs back as trailing bytes
    // and replay a different race, so such a file is not written at all.
    if (inputs.size() > kRplMaxFrames) {
        if (error) *error = kTooManyFrames;
        return {};
    }
    std::vector<std::uint8_t> file(kRplHeaderSize, 0);
    const std::uint32_t setupBlock = ds_address(ds::kRaceSetup);
    if (in_image(image, setupBlock, kRplHeaderSize)) lin_read(image, setupBlock, file.data(), kRplHeaderSize);

    file[kRplFramesPerSecond] = 20;
    file[kRplFramesPerSecond + 1] = 0;
    file[kRplFrameCount] = std::uint8_t(inputs.size() % 256);
    file[kRplFrameCount + 1] = std::uint8_t((inputs.size() / 256) % 256);

    file.reserve(kRplInputsOffset + inputs.size());
    const std::size_t kept = std::min(track.size(), kRplTrackSize);
    file.insert(file.end(), track.begin(), track.begin() + std::ptrdiff_t(kept));
    file.resize(kRplInputsOffset, 0);
    file.insert(file.end(), inputs.begin(), inputs.end());
    return file;
}

std::string rpl_car_id(std::span<const std::uint8_t> header) { return zero_ended_text(header, kRplCarId, 4); }

std::string rpl_header_name(std::span<const std::uint8_t> header) { return zero_ended_text(header, kRplTrackName, 9); }

}  // namespace rivlox
