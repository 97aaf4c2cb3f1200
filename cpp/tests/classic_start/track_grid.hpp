#pragma once
// Hand-made tracks for the track check: a 1802-byte track file written into
// a copy of the base image, as the set-up does.

#include <cstdint>
#include <vector>

#include "rivlox/image.hpp"
#include "rivlox/track_check.hpp"
#include "sample_files.hpp"

namespace classic_start_test {

class TrackGrid {
public:
    TrackGrid() : bytes_(1802, 0) {}

    // Element grid north row first; terrain by tile z (south row first).
    void element(int col, int row, int code) { bytes_[std::size_t(30 * row + col)] = std::uint8_t(code); }
    void ground(int col, int row, int code) { bytes_[std::size_t(901 + 30 * (29 - row) + col)] = std::uint8_t(code); }
    void run(int col, int row, int dc, int dr, int n, int code) {
        for (int i = 0; i < n; ++i) element(col + i * dc, row + i * dr, code);
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The base image with the track in its buffer A.
inline rivlox::Image image_with(const TrackGrid& t) {
    rivlox::Image mem = base_image();
    rivlox::lin_write(mem, rivlox::ds_farptr(mem, rivlox::track_check_ds::kElementGrid).linear(), t.bytes().data(),
                      t.bytes().size());
    return mem;
}

// The clockwise 12-piece ring of the sample track OKRUH, started north at (13, 15).
inline TrackGrid ring() {
    using namespace piece;
    TrackGrid t;
    t.element(13, 15, kStart);
    t.element(13, 14, kStraightNS);
    t.element(13, 13, kCornerES);
    t.run(14, 13, 1, 0, 2, kStraightEW);
    t.element(16, 13, kCornerSW);
    t.run(16, 14, 0, 1, 2, kStraightNS);
    t.element(16, 16, kCornerWN);
    t.run(15, 16, -1, 0, 2, kStraightEW);
    t.element(13, 16, kCornerNE);
    return t;
}

}  // namespace classic_start_test
