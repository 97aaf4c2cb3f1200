#pragma once
// A track file under construction: the element grid (north row first, row r
// at 30 r + column), one spare byte, the terrain grid (by tile z, south row
// first: row r at 30 (29 - r) + column), one spare byte; 1802 bytes in all.
// The demo tracks are built with it, and so are the track check's test grids.
#include <cstdint>
#include <vector>

#include "piece_codes.hpp"

namespace sample {

class TrackGrid {
public:
    TrackGrid() : bytes_(1802, 0) {}

    void element(int col, int row, int code) { bytes_[std::size_t(30 * row + col)] = std::uint8_t(code); }
    void ground(int col, int row, int code) { bytes_[std::size_t(901 + 30 * (29 - row) + col)] = std::uint8_t(code); }
    // A run of one piece from (col, row), `n` tiles in the step (dc, dr).
    void run(int col, int row, int dc, int dr, int n, int code) {
        for (int i = 0; i < n; ++i) element(col + i * dc, row + i * dr, code);
    }
    // A 2 x 2 piece with its code on the north-west tile.
    void wide(int col, int row, int code) {
        element(col, row, code);
        element(col + 1, row, piece::kFillerE);
        element(col, row + 1, piece::kFillerS);
        element(col + 1, row + 1, piece::kFillerSE);
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A clockwise ring of 12 pieces on columns 13 .. 16, rows 13 .. 16, started
// northwards at (13, 15).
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

}  // namespace sample
