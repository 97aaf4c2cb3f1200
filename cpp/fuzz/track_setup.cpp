// Fuzz target of the classic start: `track_setup` over the sample set's base
// image, tracks and resources, each altered by the input. The sample set is
// built in-process by the sample-data generator's library, so the target
// reads no files.
//
// Input layout:
//   byte 0      flags: bit 0 manual, bit 1 opponent manual, bits 2..4 the
//               opponent number (0 .. 7), bits 5..6 the sample track, bit 7
//               the opponent car (ZUBR or SRNA)
//   byte 1      opponent value (set-up byte 11)
//   four parts, each a little-endian u16 header and its bytes: the .TRK, the
//               player car's .RES, OPP<n>.RES, the opponent car's .RES. A
//               header with bit 15 set holds (u16 offset, u8 value) patches
//               of the sample file (offsets past its end grow it); else the
//               bytes replace the file.
//   the rest    image patches, at most 4096 of (u24 place, u8 value): with
//               bit 23 of the place clear, its low 16 bits are a data-segment
//               offset (far pointers, tables, the memory manager's slots);
//               set, its low 23 bits modulo the image size are a linear
//               address.
// Besides memory safety it checks the set-up's promises: a failure leaves
// `out` untouched and gives a message; success gives an image of the base
// image's size and an empty message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/track_setup.hpp"
#include "sample_data/sample_parts.hpp"

namespace {

using namespace rivlox;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

struct Samples {
    Image base;
    std::vector<std::vector<std::uint8_t>> tracks;
    std::vector<std::uint8_t> zubr, srna, opp;
};

const Samples& samples() {
    static const Samples s = [] {
        Samples r;
        r.base = sample::build_base_image();
        for (const sample::SampleFile& f : sample::build_tracks()) r.tracks.push_back(f.bytes);
        for (const sample::SampleFile& f : sample::build_car_files()) {
            if (f.path == "data/cars/CARZUBR.RES") r.zubr = f.bytes;
            if (f.path == "data/cars/CARSRNA.RES") r.srna = f.bytes;
            if (f.path == "data/opp/OPP1.RES") r.opp = f.bytes;
        }
        check(!r.tracks.empty() && !r.zubr.empty() && !r.srna.empty() && !r.opp.empty());
        return r;
    }();
    return s;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t left() const { return size_ - pos_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    unsigned word() {
        const unsigned lo = byte();
        return lo | (unsigned(byte()) << 8);
    }
    const std::uint8_t* take(std::size_t n) {
        const std::uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// One part: replaced or patched bytes of a sample file.
std::vector<std::uint8_t> part(Reader& in, const std::vector<std::uint8_t>& sample) {
    const unsigned header = in.word();
    std::size_t n = header & 0x7FFF;
    if (n > in.left()) n = in.left();
    const std::uint8_t* p = in.take(n);
    if (!(header & 0x8000)) {
        if (n == 0) return sample;
        return std::vector<std::uint8_t>(p, p + n);
    }
    std::vector<std::uint8_t> bytes = sample;
    for (std::size_t i = 0; i + 3 <= n; i += 3) {
        const std::size_t at = std::size_t(p[i]) | (std::size_t(p[i + 1]) << 8);
        if (at >= bytes.size()) bytes.resize(at + 1, 0);
        bytes[at] = p[i + 2];
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Samples& s = samples();
    Reader in(data, size);
    const std::uint8_t flags = in.byte();
    TrackSetupInput input;
    input.manual = (flags & 1) != 0;
    input.opp_manual = (flags & 2) != 0;
    input.opponent = (flags >> 2) & 7;
    const std::size_t trackChoice = std::size_t((flags >> 5) & 3) % s.tracks.size();
    const bool srnaOpponent = (flags & 0x80) != 0;
    input.opp_value = in.byte();
    input.track = part(in, s.tracks[trackChoice]);
    input.track_name = "FUZZ";
    input.car_res = part(in, s.zubr);
    input.car_id = "ZUBR";
    input.opp_res = part(in, s.opp);
    input.opp_car_res = part(in, srnaOpponent ? s.srna : s.zubr);
    input.opp_car_id = srnaOpponent ? "SRNA" : "ZUBR";

    Image start = s.base;
    for (int i = 0; i < 4096 && in.left() >= 4; ++i) {
        const std::uint32_t at =
            std::uint32_t(in.byte()) | (std::uint32_t(in.byte()) << 8) | (std::uint32_t(in.byte()) << 16);
        const std::uint32_t linear = (at & 0x800000) ? (at & 0x7FFFFF) : kDataSegment + (at & 0xFFFF);
        start[linear % start.size()] = in.byte();
    }

    Image out(16, 0xAB);
    const Image before = out;
    std::string message = "unset";
    const int rc = track_setup(start, input, out, &message);
    if (rc == 0) {
        check(message.empty());
        check(out.size() == start.size());
    } else {
        check(!message.empty());
        check(out == before);
    }
    return 0;
}
