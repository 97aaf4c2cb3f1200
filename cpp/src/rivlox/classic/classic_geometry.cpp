/*
 * Integer geometry on the memory image, with results wrapped to 16 bits and fractions scaled so
 * that 16384 is one. For a box test, one shape's base corners are rotated into world points and
 * then turned back into the other box's frame, where plain range checks decide. Other routines
 * interpolate heights between table entries, place a point around the start tile and look up table
 * positions. Nothing is cached between calls; the random generator is the one routine that writes
 * to the image.
 */
#include "records/classic_geometry.hpp"

#include <cmath>

#include "classic/classic_trig.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

std::int32_t sum16(std::int64_t v) { return wrap16(v); }

// trunc(p / d) by the double division, then the ToUint32 rule; the caller
// adds the result to a base height in 16 bits.
std::uint32_t scaled_quotient(std::int32_t product, double divisor) {
    // A zero divisor gives infinity or NaN, which the ToUint32 rule turns into 0, so the callers
    // return their base height. A negative quotient survives the unsigned type because the callers
    // wrap the sum to 16 bits: 100 plus the bits of -3 gives 97.
    return js_to_uint32(std::trunc(double(product) / divisor));
}

}  // namespace

FixedMatrix classic_matrix_multiply(const FixedMatrix& a, const FixedMatrix& b) {
    FixedMatrix out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::int64_t s = std::int64_t(fixed_term(a.m[3 * r + 0], b.m[0 + c])) +
                                   fixed_term(a.m[3 * r + 1], b.m[3 + c]) + fixed_term(a.m[3 * r + 2], b.m[6 + c]);
            out.m[3 * r + c] = sum16(s);
        }
    }
    return out;
}

// Cosines are sines read a quarter turn, 256 units, ahead. The low bit of flag reverses the order
// of the factors. Negated angles with flag 0 therefore give the transpose of the plain angles with
// flag 1, apart from rounding, and that is how the two box routines undo each other.
FixedMatrix classic_rotation(const Image& mem, int a, int b, int c, int flag) {
    const std::int32_t sa = classic_sin(mem, a), ca = classic_sin(mem, a + 256);
    const std::int32_t sb = classic_sin(mem, b), cb = classic_sin(mem, b + 256);
    const std::int32_t sc = classic_sin(mem, c), cc = classic_sin(mem, c + 256);
    const FixedMatrix z{{ca, sa, 0, -sa, ca, 0, 0, 0, 16384}};
    const FixedMatrix x{{16384, 0, 0, 0, cb, sb, 0, -sb, cb}};
    const FixedMatrix y{{cc, 0, -sc, 0, 16384, 0, sc, 0, cc}};
    if ((flag & 1) == 0) return classic_matrix_multiply(classic_matrix_multiply(z, x), y);
    return classic_matrix_multiply(classic_matrix_multiply(y, x), z);
}

std::array<ClassicPoint, 4> car_box_vs_point(const Image& mem, DsRecord<ShapeDesc> shape, const ClassicPlacement& box) {
    const FixedMatrix r = classic_rotation(mem, wrap16(-std::int64_t(box.roll)), wrap16(-std::int64_t(box.pitch)),
                                           wrap16(-std::int64_t(box.heading)), 0);
    const std::int32_t hx = ds_get(mem, shape[shape_desc::kHalfX]);
    const std::int32_t hz = ds_get(mem, shape[shape_desc::kHalfZ]);
    std::array<ClassicPoint, 4> out;
    for (std::uint32_t c = 0; c < 4; ++c) {
        // A non-zero table entry selects the negative side. The corners lie in the base plane of
        // the box, so the matrix row for height is not needed.
        const std::int32_t sx = ds_get(mem, ds::kCornerSignX[c]) != 0 ? wrap16(-std::int64_t(hx)) : hx;
        const std::int32_t sz = ds_get(mem, ds::kCornerSignZ[c]) != 0 ? wrap16(-std::int64_t(hz)) : hz;
        out[c].x = sum16(std::int64_t(fixed_term(sz, r.m[6])) + fixed_term(sx, r.m[0]) + box.x);
        out[c].y = sum16(std::int64_t(fixed_term(sz, r.m[7])) + fixed_term(sx, r.m[1]) + box.y);
        out[c].z = sum16(std::int64_t(fixed_term(sz, r.m[8])) + fixed_term(sx, r.m[2]) + box.z);
    }
    return out;
}

bool car_box_overlap(const Image& mem, const std::array<ClassicPoint, 4>& points, DsRecord<ShapeDesc> shape,
                     const ClassicPlacement& box) {
    const FixedMatrix r = classic_rotation(mem, box.roll, box.pitch, box.heading, 1);
    const std::int32_t hx = ds_get(mem, shape[shape_desc::kHalfX]);
    const std::int32_t hy = ds_get(mem, shape[shape_desc::kHeight]);
    const std::int32_t hz = ds_get(mem, shape[shape_desc::kHalfZ]);
    for (const ClassicPoint& p : points) {
        // Box minus point, so the local coordinates come out negated. That makes no difference to
        // the symmetric x and z ranges, but for y it accepts points from the box's own level down
        // to hy below it: a level box at 100 with height 30 takes 70 to 100. cars_overlap tests
        // both ways round, so either car may be the lower one.
        const std::int32_t dx = wrap16(std::int64_t(box.x) - p.x);
        const std::int32_t dy = wrap16(std::int64_t(box.y) - p.y);
        const std::int32_t dz = wrap16(std::int64_t(box.z) - p.z);
        const std::int32_t lx =
            sum16(std::int64_t(fixed_term(dy, r.m[3])) + fixed_term(dx, r.m[0]) + fixed_term(dz, r.m[6]));
        const std::int32_t ly =
            sum16(std::int64_t(fixed_term(dy, r.m[4])) + fixed_term(dx, r.m[1]) + fixed_term(dz, r.m[7]));
        const std::int32_t lz =
            sum16(std::int64_t(fixed_term(dy, r.m[5])) + fixed_term(dx, r.m[2]) + fixed_term(dz, r.m[8]));
        if (0 <= ly && ly <= hy && -hx <= lx && lx <= hx && -hz <= lz && lz <= hz) return true;
    }
    return false;
}

int lerp_corner_heights(const Image& mem, int k, int c, int s, int n, DsTable<std::int16_t> tableA,
                        DsTable<std::int16_t> tableB) {
    const std::int32_t ha = ds_get(mem, tableA[k]);
    const std::int32_t hb = ds_get(mem, tableB[k]);
    // Both factors are 16-bit, so the product fits in 32 bits. Heights 100 and 130 with c = 20, s
    // = 10, n = 40 give 300 / 40, cut to 7, and the result 107.
    const std::int32_t product = wrap16(std::int64_t(hb) - ha) * wrap16(std::int64_t(c) - s);
    return wrap16(std::int64_t(ha) + scaled_quotient(product, double(n)));
}

int lerp_table_heights(const Image& mem, int k, int c, DsTable<std::int16_t> tableA, DsTable<std::int16_t> tableB) {
    const std::int32_t ha = ds_get(mem, tableA[k]);
    const std::int32_t hb = ds_get(mem, tableB[k]);
    // Equal heights need no interpolation, so the step table is not read.
    if (hb == ha) return ha;
    const std::int32_t s = ds_get(mem, ds::kLoopSteps[k]);
    const std::int32_t e = ds_get(mem, ds::kLoopSteps[std::int64_t(k) + 1]);
    const std::int32_t product = wrap16(std::int64_t(hb) - ha) * wrap16(std::int64_t(c) - s);
    return wrap16(std::int64_t(ha) + scaled_quotient(product, double(wrap16(std::int64_t(e) - s))));
}

int lerp_slope_heights(const Image& mem, int c, int k) {
    const std::int32_t s = ds_get(mem, ds::kBankBandLimits[std::int64_t(k) - 1]);
    const std::int32_t e = ds_get(mem, ds::kBankBandLimits[k]);
    const std::int32_t h0 = ds_get(mem, ds::kBankBounds[k]);
    const std::int32_t h1 = ds_get(mem, ds::kBankBounds[std::int64_t(k) + 1]);
    // Both differences are reversed, so their signs cancel. For a band from 10 to 30 with heights
    // 100 and 60, c = 15 gives 40 * -5 / 20 = -10, hence 90.
    const std::int32_t product = wrap16(std::int64_t(h0) - h1) * wrap16(std::int64_t(s) - c);
    return wrap16(std::int64_t(h0) + scaled_quotient(product, double(wrap16(std::int64_t(e) - s))));
}

ClassicPoint piece_point_by_angle(const Image& mem, int angle) {
    const int beta = ds_get(mem, ds::kStartHeading);
    const int col = ds_get(mem, ds::kStartColumn);
    const int lev = ds_get(mem, ds::kStartOnHill);
    const int row = ds_get(mem, ds::kStartRow);
    const std::int32_t s = std::int32_t(classic_sin(mem, angle + beta)) * 504;
    const std::int32_t c = std::int32_t(classic_sin(mem, angle + beta + 256)) * 504;
    ClassicPoint p;
    // The shift by 16 leaves a radius of 126 for a full sine of 16384, and adding bit 15 rounds to
    // the nearest unit instead of down.
    p.x = wrap16(std::int64_t(ds_get(mem, ds::kColumnX[col])) + (s >> 16) + ((s >> 15) & 1));
    p.y = ds_get(mem, ds::kGroundHeights[lev]);
    p.z = wrap16(std::int64_t(ds_get(mem, ds::kRowZ[row])) + (c >> 16) + ((c >> 15) & 1));
    return p;
}

int classic_random(Image& mem) {
    std::uint8_t r[6];
    for (std::uint32_t k = 0; k < 6; ++k) r[k] = ds_get(mem, ds::kRandomBytes[k]);
    // Runs from the last byte to the first, each sum using the neighbour just updated, so the
    // order matters.
    r[4] = std::uint8_t(r[4] + r[5]);
    r[3] = std::uint8_t(r[3] + r[4]);
    r[2] = std::uint8_t(r[2] + r[3]);
    r[1] = std::uint8_t(r[1] + r[2]);
    r[0] = std::uint8_t(r[0] + r[1]);
    // Adds one to the six bytes as a single number with the last byte lowest; the carry moves on
    // only while a byte wraps to 0.
    for (int k = 5; k >= 0; --k) {
        r[k] = std::uint8_t(r[k] + 1);
        if (r[k] != 0) break;
    }
    for (std::uint32_t k = 0; k < 6; ++k) ds_set(mem, ds::kRandomBytes[k], r[k]);
    return r[0];
}

// For entries 10, 20, 30 the value 20 gives 1 and 21 gives 2. The table's length is not known
// here, so the table must contain an entry that reaches the value; the cap merely ends the loop.
int first_index_at_least(const Image& mem, DsTable<std::int16_t> table, int value) {
    int i = 0;
    while (i < 32768 && ds_get(mem, table[i]) < value) ++i;
    return i;
}

}  // namespace rivlox
