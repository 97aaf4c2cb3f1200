// The analog stream of the replay extension (section 0xDA).

#include "replay/replay_analog_stream.hpp"

#include "replay/replay_bytes.hpp"

namespace rivlox::analog_stream {

namespace {

// The four values in stream order; steer is the only signed one.
constexpr int kValues = 4;

// The index of each value here is also its bit number in the record's bit byte, so encode and
// decode agree only while this order stays as it is.
void values_of(const AnalogInputRecord& r, std::int32_t (&v)[kValues]) {
    v[0] = r.steer;
    v[1] = r.throttle;
    v[2] = r.brake;
    v[3] = r.handbrake;
}

}  // namespace

std::vector<std::uint8_t> encode(const std::vector<AnalogInputRecord>& records) {
    using namespace replay_bytes;
    std::vector<std::uint8_t> stream;
    std::int32_t previous[kValues] = {0, 0, 0, 0};  // all four count as 0 before the first record
    for (const AnalogInputRecord& r : records) {
        std::int32_t v[kValues];
        values_of(r, v);
        std::uint32_t changed = 0;
        for (int k = 0; k < kValues; ++k)
            if (v[k] != previous[k]) changed |= 1u << k;
        // The put helpers drop the higher bits, so frames 0 to 65535 and sub-steps 0 to 255 come
        // back unchanged.
        put_u16(stream, std::uint32_t(r.frame));
        put_u8(stream, std::uint32_t(r.subStep));
        put_u8(stream, ((std::uint32_t(r.flags) & 3u) << 4) | changed);
        for (int k = 0; k < kValues; ++k) {
            // Steer goes out in two's complement: -5 becomes the bytes FB FF, and decode restores
            // the sign.
            if (changed & (1u << k)) put_u16(stream, std::uint32_t(v[k]));
            previous[k] = v[k];
        }
    }
    return stream;
}

std::vector<AnalogInputRecord> decode(const std::vector<std::uint8_t>& stream) {
    const std::size_t size = stream.size();
    // Reading 0 past the end lets a record whose head is whole but whose values are cut off still
    // be decoded.
    auto byte_at = [&](std::size_t i) -> std::uint32_t { return i < size ? stream[i] : 0u; };

    std::vector<AnalogInputRecord> records;
    // Declared outside the loop because a value whose bit is clear carries over from the record
    // before.
    std::int32_t value[kValues] = {0, 0, 0, 0};
    std::size_t pos = 0;
    while (pos + 4 <= size) {
        AnalogInputRecord r;
        r.frame = std::int32_t(byte_at(pos) | (byte_at(pos + 1) << 8));
        r.subStep = std::int32_t(byte_at(pos + 2));
        const std::uint32_t bits = byte_at(pos + 3);
        r.flags = std::int32_t((bits >> 4) & 3u);
        pos += 4;
        for (int k = 0; k < kValues; ++k) {
            if (!(bits & (1u << k))) continue;
            const std::uint32_t raw = byte_at(pos) | (byte_at(pos + 1) << 8);
            // The raw value 0xFFFB reads as -5 for steer but as 65531 for the other three.
            value[k] = k == 0 ? std::int32_t(std::int16_t(raw)) : std::int32_t(raw);
            pos += 2;
        }
        r.steer = value[0];
        r.throttle = value[1];
        r.brake = value[2];
        r.handbrake = value[3];
        records.push_back(r);
    }
    return records;
}

}  // namespace rivlox::analog_stream
