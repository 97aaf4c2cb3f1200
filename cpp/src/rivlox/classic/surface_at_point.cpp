// The classic surface query: ground kind, element record, wall edge and
// height limits under a point of the classic track.
#include <cstdint>

#include "classic/classic_scene_link.hpp"
#include "classic/classic_surface.hpp"
#include "classic/classic_trig.hpp"
#include "records/classic_geometry.hpp"
#include "records/world.hpp"

namespace rivlox {

namespace {

// Slope direction of terrain kinds 0 .. 5.
constexpr int kSlopeDirection[6] = {0, 0, 128, -640, -384, -128};

// Hill-edge element substitution of terrain kinds 7 .. 10.
struct Substitute {
    // The first number is the element id read from the tile and the second the id that replaces
    // it. Each of the four rows belongs to one terrain kind and lists each id at most once.
    int from;
    int to;
};
constexpr Substitute kHillEdge[4][6] = {
    {{4, 182}, {14, 186}, {24, 190}, {39, 194}, {59, 194}, {98, 194}},
    {{5, 183}, {15, 187}, {25, 191}, {36, 195}, {56, 195}, {95, 195}},
    {{4, 184}, {14, 188}, {24, 192}, {38, 196}, {58, 196}, {97, 196}},
    {{5, 185}, {15, 189}, {25, 193}, {37, 197}, {57, 197}, {96, 197}},
};

// Shape classes 65 .. 70: x' min, x' max, half width, first limit, edge
// behind, ahead, left, right.
constexpr int kBoxClasses[6][8] = {
    {-150, 150, 150, 425, 161, 162, 164, 163}, {-200, 260, 80, 230, 165, 168, 166, 167},
    {-180, 180, 100, 248, 169, 172, 171, 170}, {-200, 200, 200, 550, 173, 174, 175, 176},
    {-114, 114, 114, 495, 180, 178, 177, 179}, {-170, 260, 110, 230, 181, 184, 183, 182},
};

// The negation runs in 64 bits, so even the smallest int does not overflow before the result is
// wrapped.
int abs16(int v) { return wrap16(v < 0 ? -std::int64_t(v) : std::int64_t(v)); }

// Byte of a tile map: the map's far pointer, the row's offset word, plus the
// column, the sum wrapped to 16 bits.
int tile_byte(const Image& mem, DsVar<FarPtr> mapPtr, DsTable<std::uint16_t, 30> rows, int rowIndex, int column) {
    const FarPtr map = ds_get(mem, mapPtr);
    // The column may be -1 when a filler in column 0 looks up its owner. The unsigned sum then
    // steps one byte back, so row offset 30 gives index 29.
    const std::uint16_t index = std::uint16_t(ds_get(mem, rows[rowIndex]) + std::uint32_t(column));
    return lin_byte(mem, std::uint64_t(map.linear()) + index);
}

DsRecord<ElementAttributes> attribute(int element) { return ds::kElementAttributes[element]; }

// The working results of one query, written to the data segment at the end.
struct Query {
    World& world;
    const Image& mem;
    const ClassicPoint& p;
    const ClassicPoint& q;
    // These start values equal the ones write_defaults stores. A surface code of 0 means no
    // element surface and an edge index of -1 means no wall edge, and the shape rules change only
    // what applies to them.
    int surfaceCode = 0;
    int groundKind = 4;
    int elementFlag = 0;
    int edgeIndex = -1;
    int firstLimit = -12;
    int secondLimit = -1000;
    int edgeEnable = 1;
    int groundHeight = 0;
    int angleAdd = 0;  // c: 512 when the wall edge faces the other way
    // Element frame.
    int x = 0, z = 0, qx = 0, qz = 0, ax = 0, az = 0, aq = 0;
    int shapeClass = 0;
    // Ground kind that the element gives to points on its drivable part. It is worked out from the
    // element's attributes before shape_handler runs and reaches groundKind only through kind_r.
    int kindR = 1;

    Query(World& w, const ClassicPoint& pp, const ClassicPoint& qq) : world(w), mem(w.memory), p(pp), q(qq) {}

    int dist(int a, int b) const { return classic_distance(mem, wrap16(a), wrap16(b)); }
    int atan(int a, int b) const { return classic_atan2(mem, wrap16(a), wrap16(b)); }
    int sine(int a) const { return classic_sin(mem, a); }
    int above_ground() const { return wrap16(std::int64_t(p.y) - groundHeight); }
    int other_above_ground() const { return wrap16(std::int64_t(q.y) - groundHeight); }
    void kind_r() { groundKind = kindR; }
    // Sets closer limits, but only from collision level 5 upwards. Below that the default limits
    // stay in force.
    void mark() {
        if (world.phys.coll >= 5) {
            firstLimit = 36;
            secondLimit = -12;
        }
    }

    // Class 3: the ring of a wide curve.
    void wide_ring(int a, int b) {
        // The bounds are 1536 - 119 and 1536 + 120, a road about 240 wide. Callers shift the point
        // so that the curve's centre is the origin: with x + 1024 and z + 1024, the point (512,
        // -1024) becomes (1536, 0) and lies on the ring.
        const int d = dist(a, b);
        if (1417 <= d && d < 1656) kind_r();
    }
    // Class 2: the ring of a tight curve.
    void tight_ring(int a, int b) {
        // Same idea as wide_ring with radius 512: 512 - 119 up to, but not including, 512 + 120.
        const int d = dist(a, b);
        if (393 <= d && d < 632) kind_r();
    }
    // End test E of classes 10 and 11.
    void end_test() {
        // Judged by q alone. Between -119 and 119 the edge index keeps whatever value it had.
        if (qx <= -120) {
            edgeIndex = 188;
        } else if (qx > 119) {
            edgeIndex = 186;
        }
    }

    void bank_b3();
    void bank_b2();
    void banked_curve();
    void tunnel();
    void tube(int n);
    void gate();
    void shape_handler();
};

void Query::bank_b3() {
    // When q lies off the side but p is still within 120, the wall is met from outside. The edge
    // is then turned by 512, half of the 1024-unit circle, and the ground kind stays as it was. An
    // edge already set by the caller is kept.
    if (aq > 119) {
        if (!(edgeEnable != 0 && ax <= 120)) return;
        surfaceCode = 3;
        if (edgeIndex == -1) {
            angleAdd = 512;
            edgeIndex = x < 0 ? 100 : 101;
        }
        return;
    }
    surfaceCode = 3;
    kind_r();
    // An edge chosen by the caller normally blocks the side edges. The exception is edge 103 of
    // class 17 from collision level 5 upwards, which a side edge may replace.
    const bool open = edgeIndex == -1 || (world.phys.coll >= 5 && shapeClass == 17 && edgeIndex == 103);
    if (z >= 0 && open && ax >= 120) {
        firstLimit = 42;
        secondLimit = -12;
        edgeIndex = x < 0 ? 100 : 101;
    }
}

void Query::bank_b2() {
    // Unlike bank_b3, this branch overwrites any earlier edge and takes the side from q instead of
    // p. With edgeEnable at 0 it returns without setting a surface.
    if (aq > 120) {
        if (!(edgeEnable != 0 && ax <= 120)) return;
        surfaceCode = 2;
        firstLimit = 42;
        angleAdd = 512;
        edgeIndex = qx < 0 ? 100 : 101;
        return;
    }
    surfaceCode = 2;
    kind_r();
    if (edgeEnable != 0) {
        if (qz > 475) {
            edgeIndex = 103;
        } else if (qz <= -476) {
            edgeIndex = 104;
        }
    }
    // This comes after the end tests on purpose: a point beyond the side gets the side edge even
    // if q also lies past an end.
    if (ax >= 120) {
        firstLimit = 42;
        edgeIndex = x < 0 ? 100 : 101;
    }
}

void Query::banked_curve() {
    // The half with negative z is the other half turned by 180 degrees, so x is negated and |z| is
    // used. One set of tables then serves both halves.
    const int xx = z >= 0 ? x : wrap16(-std::int64_t(x));
    const int a = abs16(z);
    const int m = ds_get(mem, ds::kBankOuterLimit);
    bool ramp = false;
    int n = a;
    // Up to 100 units past the outer limit the value is held at the last one inside it. With m =
    // 500, a = 550 is treated as 499, while a = 601 goes straight to the ramp test.
    if (a > wrap16(m - 1)) {
        if (a > wrap16(m + 100)) {
            ramp = true;
        } else {
            n = wrap16(m - 1);
        }
    }
    if (!ramp) {
        const int i = first_index_at_least(mem, ds::kBankBandLimits, n);
        const int d = above_ground();
        const bool high = d > 524;
        // Above 524 the bands are counted from the other end, so band 1 below matches band 4
        // above.
        const int w = high ? 5 - i : i;
        const int lo = ds_get(mem, ds::kBankBounds[w]);
        const int hi = ds_get(mem, ds::kBankBounds[std::int64_t(w) + 1]);
        bool passed = true;
        if (high) {
            // A high point outside its band ends the query with no surface, whereas a low one only
            // clears the flag and is still tested against the ramp.
            if (xx < lo || xx > wrap16(hi + 400)) return;
        } else if ((i >= 2 && d <= 99) || xx < lo || xx > wrap16(hi + 400)) {
            passed = false;
        }
        // Between hi and lo + 400 the point is inside whatever the slope does, so no interpolation
        // is needed. With lo = 100 and hi = 160, x = 300 passes at once, but x = 130 has to be
        // compared with the interpolated border.
        if (passed && !(hi < xx && xx < wrap16(lo + 400))) {
            if (!high && lo == hi) {
                passed = false;
            } else {
                const int s = lerp_slope_heights(mem, n, w);
                if (!(s < xx && xx < wrap16(s + 400))) {
                    if (high) return;
                    passed = false;
                }
            }
        }
        if (passed) {
            // Each half has its own run of codes: band 4 gives 49 for z of 0 or more and 55 for
            // negative z.
            surfaceCode = (z < 0 ? 51 : 45) + w;
            kind_r();
            edgeEnable = 0;
            return;
        }
    }
    // The ramp side.
    const int j = first_index_at_least(mem, ds::kRampSteps.from(1), a);
    // The search started at entry 1, so j and j + 1 are the two ends of the step that is
    // interpolated over.
    const int base = ds_get(mem, ds::kRampSteps[j]);
    const int span = int(ds_get(mem, ds::kRampSteps[std::int64_t(j) + 1])) - base;
    const int lo2 = lerp_corner_heights(mem, j, a, base, span, ds::kRampLowLimits, ds::kRampLowLimits.from(1));
    const int hi2 = lerp_corner_heights(mem, j, a, base, span, ds::kRampHighLimits, ds::kRampHighLimits.from(1));
    if (lo2 <= xx && xx <= hi2) kind_r();
}

void Query::tunnel() {
    // If either point is more than 143 above the ground, both count as being on the roof. The
    // walls are skipped then, and only the roof surface can be set.
    if (above_ground() > 143 || other_above_ground() > 143) {
        if (ax <= 269) {
            kind_r();
            surfaceCode = 133;
        }
        return;
    }
    if (ax < 120) kind_r();
    if (120 <= x && x <= 270) {
        firstLimit = 144;
        // Inside the wall band the position of q picks the face, with the two ends tested before
        // the sides. For x = 130, qx = 100 and qz = 0 this is the inner face, 152. If q is inside
        // the band too, the limit is set but no edge.
        if (qz <= -512 || qz > 511 || qx <= 120) {
            edgeIndex = qz <= -512 ? 154 : qz > 511 ? 153 : 152;
        } else if (qx >= 270) {
            edgeIndex = 150;
        }
    }
    if (-270 <= x && x <= -120) {
        firstLimit = 144;
        if (qz <= -512 || qz > 511 || qx >= -120) {
            edgeIndex = qz <= -512 ? 154 : qz > 511 ? 153 : 151;
        } else if (qx <= -270) {
            edgeIndex = 149;
        }
    }
}

void Query::tube(int n) {
    const bool c32 = shapeClass == 32;
    const int d = above_ground();
    // The low, flat approach. It returns even when n misses the road, so such a point never
    // reaches the tests for the curved part.
    if (z < 0 && d < 100 && n > 0) {
        if (393 <= n && n <= 631) {
            kind_r();
            surfaceCode = c32 ? 79 : 105;
        }
        return;
    }
    if (z > 0 && d > 350 && 333 <= n && n <= 691) {
        firstLimit = 42;
        secondLimit = -12;
        // The last edge of each run of 25: class 33 uses 24 for n of 513 or more and 49 below
        // that, class 32 uses 74 and 99.
        edgeIndex = 50 * int(c32) + 25 * int(n < 513) + 24;
        kind_r();
        surfaceCode = c32 ? 104 : 130;
        edgeEnable = 0;
        return;
    }
    const int zz = dist(n, z);
    if (333 <= zz && zz <= 691) {
        // Splits the full circle of 1024 units into 24 segments, numbered 0 to 23. An angle of 0
        // gives 256 * 24 / 1024 = 6, so the surface code is 112 for class 33 and 86 for class 32.
        const int v = (((256 - atan(n, z)) & 0x3FF) * 24) >> 10;
        surfaceCode = v - 26 * int(c32) + 106;
        kind_r();
        edgeEnable = 0;
        firstLimit = 42;
        secondLimit = -12;
        // Only the rims carry an edge: a radius above 602 takes the outer run and one below 422
        // the inner run, 25 indices further on. In between, edgeIndex is left alone.
        if (zz - 512 > 90) {
            edgeIndex = 50 * int(c32) + v;
        } else if (zz < 422) {
            edgeIndex = 50 * int(c32) + v + 25;
        }
    }
}

void Query::gate() {
    if (ax < 120) kind_r();
    // One of two thin blocks; the other is its mirror image through the tile centre, with bounds
    // that differ by a unit in places. The face comes from the side on which q lies, and the z
    // faces are tested first.
    if (23 <= x && x <= 97 && -270 <= z && z <= -242) {
        firstLimit = 42;
        if (qz < -271 || qz >= -240 || qx <= 22) {
            edgeIndex = qz < -271 ? 145 : qz < -240 ? 148 : 146;
        } else if (qx > 97) {
            edgeIndex = 147;
        }
    }
    if (-97 <= x && x <= -23 && 242 <= z && z <= 270) {
        firstLimit = 42;
        if (qz >= 272 || qz <= 240 || qx >= -22) {
            edgeIndex = qz >= 272 ? 141 : qz <= 240 ? 142 : 143;
        } else if (qx < -97) {
            edgeIndex = 144;
        }
    }
}

void Query::shape_handler() {
    switch (shapeClass) {
        case 0:
            // The strips apply only when the float-world value is 0 and x is positive. They set a
            // surface code without touching the ground kind: z = -350 gives 132 and z = -400 gives
            // 131.
            if (ds_get(mem, ds::kFloatWorld) == 0 && x > 0) {
                if (z < -380) {
                    surfaceCode = 131;
                } else if (z < -300) {
                    surfaceCode = 132;
                }
            }
            if (ax < 120) kind_r();
            break;
        case 1:
            if (ax < 120) kind_r();
            break;
        case 2: tight_ring(x + 512, z + 512); break;
        case 3: wide_ring(x + 1024, z + 1024); break;
        case 4:
        case 5: {
            // Class 5 is class 4 mirrored in x, so one rule serves both.
            const int xx = shapeClass == 4 ? x : wrap16(-std::int64_t(x));
            kind_r();
            if (xx <= 0) {
                wide_ring(xx + 1024, z + 1024);
            } else {
                wide_ring(1024 - xx, 1024 - z);
            }
            break;
        }
        case 6:
            // A straight road joined by a curve: whatever misses the straight strip is still
            // tested against the ring. Class 7 is the same with x mirrored.
            if (ax < 120) {
                kind_r();
            } else {
                tight_ring(x + 512, z + 512);
            }
            break;
        case 7:
            if (ax < 120) {
                kind_r();
            } else {
                tight_ring(512 - x, z + 512);
            }
            break;
        case 8:
            // The straight strip is centred on x = 512 here, not on the centre of the element.
            // Class 9 mirrors it to -512.
            if (392 <= x && x <= 632) {
                kind_r();
            } else {
                wide_ring(x + 1024, z + 1024);
            }
            break;
        case 9:
            if (-632 <= x && x <= -392) {
                kind_r();
            } else {
                wide_ring(1024 - x, z + 1024);
            }
            break;
        case 10: {
            const int i = first_index_at_least(mem, ds::kLoopSteps.from(1), z);
            const int lo = lerp_table_heights(mem, i, z, ds::kLoopLowLimits, ds::kLoopLowLimits.from(1));
            const int hi = lerp_table_heights(mem, i, z, ds::kLoopHighLimits, ds::kLoopHighLimits.from(1));
            // The road is the gap between two borders interpolated along z, taken on both sides by
            // means of |x|. Points nearer the middle fall through to the raised part, which exists
            // only for z of 0 or more.
            if (lo < ax && ax < hi) {
                kind_r();
            } else if (z >= 0 && ax <= 120) {
                surfaceCode = 1;
                mark();
                if (z <= 333) {
                    // Up to z = 333 the sides are walls and one of the two is always chosen.
                    // Further on, end_test may leave the edge unset.
                    edgeIndex = qx < 0 ? 189 : 187;
                } else {
                    end_test();
                }
            }
            break;
        }
        case 11:
            if (ax > 360) break;
            if (ax > 120) {
                kind_r();
            } else {
                surfaceCode = 1;
                mark();
                end_test();
            }
            break;
        case 12:
            if (ax < 120 || az < 120) kind_r();
            break;
        case 16:
            // Edges are switched off on the positive half. A point on the other half whose q was
            // at 0 or beyond meets edge 102, and bank_b3 leaves that edge in place because it is
            // no longer -1.
            if (z > 0) {
                edgeEnable = 0;
            } else if (qz >= 0) {
                edgeIndex = 102;
            }
            bank_b3();
            break;
        case 17:
            if (qz > 475) edgeIndex = 103;
            bank_b3();
            break;
        case 18:
        case 19:
            // Only the raised deck has a rule. Clearing edgeEnable first makes bank_b2 skip its
            // end edges and its off-side branch.
            if (above_ground() > 390) {
                edgeEnable = 0;
                bank_b2();
            }
            break;
        case 20: bank_b2(); break;
        case 21: {
            // Signed distance from the curve's centre line: negative towards the centre of the
            // curve, positive outwards.
            const int v = wrap16(dist(x + 1024, z + 1024) - 1536);
            if (above_ground() > 390 && -150 < v && v < 150) {
                kind_r();
                surfaceCode = 2;
                edgeEnable = 0;
                if ((v < 0 ? -v : v) > 108) {
                    firstLimit = 42;
                    secondLimit = -12;
                    // A quarter circle of 256 units has 18 segments. The outer rail uses edges 140
                    // down to 123 and the inner one 122 down to 105, so an angle of 128 gives
                    // segment 9 and edge 131 or 113.
                    edgeIndex = 140 - (((atan(x + 1024, z + 1024) & 0xFF) * 18) >> 8) - (v < 0 ? 18 : 0);
                }
            }
            break;
        }
        case 22:
            // Two roads cross here at different heights: the deck runs along z and is limited by
            // x, while the lower road runs along x and is limited by z.
            if (above_ground() > 390) {
                edgeEnable = 0;
                bank_b2();
            } else if (az <= 120) {
                kind_r();
            }
            break;
        case 23:
        case 24: {
            if (ax > 120) break;
            const bool c24 = shapeClass == 24;
            // Each of the two classes has an edge on one side only, and the turn of 512 goes with
            // it because q lies outside.
            if ((c24 && qx <= -120) || (!c24 && qx >= 120)) {
                edgeIndex = c24 ? 100 : 101;
                angleAdd = 512;
            }
            kind_r();
            if (z < -334) {
                surfaceCode = c24 ? 35 : 25;
            } else if (z > 333) {
                surfaceCode = c24 ? 44 : 34;
            } else {
                int code;
                int heightWord;
                if (z < -168) {
                    code = 36;
                    heightWord = 0;
                } else if (z < 0) {
                    code = 38;
                    heightWord = 1;
                } else if (z <= 167) {
                    code = 40;
                    heightWord = 2;
                } else {
                    code = 42;
                    heightWord = 3;
                }
                // Class 23 uses the same layout with codes ten lower: 26 to 33 instead of 36 to
                // 43.
                if (!c24) code -= 10;
                const int w = ds_get(mem, ds::kSlopeHeights[heightWord]);
                const int a = c24 ? 352 : 160;
                // The sign tells on which side of a slanted line through (0, w) the point lies,
                // since adding 256 to the angle turns the sine into a cosine. For class 23 and z =
                // -100 the code is 28, or 29 on the positive side.
                if (wrap16(fx_mul(x, sine(a + 256)) + fx_mul(wrap16(z - w), sine(a))) > 0) ++code;
                surfaceCode = code;
            }
            break;
        }
        case 25:
            if (ax > 120) break;
            kind_r();
            surfaceCode = 6;
            if (qx >= 120) {
                edgeIndex = 101;
                angleAdd = 512;
            }
            break;
        case 26: {
            const int v = dist(x + 1024, z + 1024);
            if (1417 <= v && v <= 1661) {
                // Numbers the 18 segments of the quarter circle backwards, 17 to 0. An angle of
                // 128 gives 17 - 9 = 8, so the surface is 15 and the outer edge, if reached, 131.
                const int w = 17 - (((atan(x + 1024, z + 1024) & 0xFF) * 18) >> 8);
                surfaceCode = w + 7;
                kind_r();
                if (v > 1638) {
                    edgeIndex = w + 123;
                    edgeEnable = 0;
                    angleAdd = 512;
                }
            }
            break;
        }
        case 27: banked_curve(); break;
        case 28: tunnel(); break;
        case 29:
            if (aq < 115) {
                if (ax <= 114 && above_ground() <= 170) {
                    kind_r();
                    if (ax < 31) {
                        surfaceCode = 70;
                    } else {
                        int code, s, k;
                        if (x < -84) {
                            code = 73, s = -100, k = -5;
                        } else if (x < 0) {
                            code = 71, s = -57, k = -8;
                        } else if (x <= 84) {
                            code = 75, s = 57, k = 8;
                        } else {
                            code = 77, s = 100, k = 5;
                        }
                        // The line passes through x = s at z = 0 with a slight slant and splits
                        // the strip in two. At x = 50 the code is 75, or 76 on the negative side.
                        if (wrap16(fx_mul(z, sine(k)) + fx_mul(wrap16(x - s), sine(k + 256))) < 0) ++code;
                        surfaceCode = code;
                    }
                }
            } else if (ax <= 164) {
                // q is outside the side limit here while p is within 164, so the wall is met from
                // outside and no surface is set.
                firstLimit = 151;
                edgeIndex = qx <= 0 ? 160 : 159;
            }
            break;
        case 30:
        case 31: {
            const int d = above_ground();
            if (aq >= 164 && ax <= 164) {
                firstLimit = 151;
                edgeIndex = qx <= 0 ? 156 : 155;
            } else if (ax <= 163 && d <= 264) {
                if (ax < 130) kind_r();
                // Class 31 adds a block in the middle of the tube. It is tested before the tube's
                // faces because its space overlaps theirs.
                if (shapeClass == 31 && d <= 151 && ax <= 84 && az <= 75) {
                    surfaceCode = 69;
                    if (qz <= -75) {
                        edgeIndex = 157;
                    } else if (qz > 74) {
                        edgeIndex = 158;
                    }
                } else if (89 <= d && d <= 151) {
                    surfaceCode = x < 0 ? 60 : 66;
                } else {
                    // The codes 57 to 68 run once around the cross-section, from the middle of the
                    // floor up the negative side, over the roof and down the other side. Heights
                    // 89 to 151 were handled above, so here d is either below 89 or above 151: x =
                    // 20 gives 57 at height 50 and 63 at height 200.
                    int w, xcode;
                    if (ax <= 30) {
                        w = 63, xcode = 57;
                    } else if (x < -84) {
                        w = 61, xcode = 59;
                    } else if (x < 0) {
                        w = 62, xcode = 58;
                    } else if (x <= 84) {
                        w = 64, xcode = 68;
                    } else {
                        w = 65, xcode = 67;
                    }
                    surfaceCode = d > 151 ? w : xcode;
                }
            }
            break;
        }
        case 32:
        case 33:
            elementFlag = 1;
            // Class 32 is class 33 mirrored in x, so tube works with one signed distance and adds
            // the offsets of the class itself.
            tube(shapeClass == 32 ? wrap16(-std::int64_t(x)) : x);
            break;
        case 34: gate(); break;
        case 35: {
            const int d = above_ground();
            if (ax <= 149 && d <= 264) {
                kind_r();
                int v;
                const bool upper = d > 151;
                if (89 <= d && d <= 151) {
                    // The index v follows the same round of twelve faces as classes 30 and 31,
                    // with 3 for the negative side wall and 9 for the positive one.
                    v = 9 - 6 * int(x < 0);
                } else if (ax <= 30) {
                    v = upper ? 6 : 0;
                } else if (x < -84) {
                    v = upper ? 4 : 2;
                } else if (x < 0) {
                    v = upper ? 5 : 1;
                } else if (x < 85) {
                    v = upper ? 7 : 11;
                } else {
                    v = upper ? 8 : 10;
                }
                // Each face exists only between its own start and end along z. The middle of the
                // floor, v = 0, never sets a surface.
                if (v != 0 && ds_get(mem, ds::kBandStarts[v]) < z && z < ds_get(mem, ds::kBandEnds[v])) {
                    surfaceCode = v + 57;
                }
            }
            // Everything that found no face, including the middle of the floor, gets this edge as
            // long as |z| is at most 511.
            if (surfaceCode == 0 && az <= 511) {
                edgeIndex = 185;
                elementFlag = 1;
                firstLimit = 117;
            }
            break;
        }
        case 65:
        case 66:
        case 67:
        case 68:
        case 69:
        case 70: {
            const int* row = kBoxClasses[shapeClass - 65];
            // If q is also inside the box, the limit is set but the edge stays -1. For class 65 a
            // point at x = 0 with qz = -150 gets limit 425 and edge 161; q off a corner counts as
            // behind or ahead, because z is tested first.
            if (row[0] <= x && x <= row[1] && az <= row[2]) {
                firstLimit = row[3];
                if (qz <= -row[2]) {
                    edgeIndex = row[4];
                } else if (qz >= row[2]) {
                    edgeIndex = row[5];
                } else if (qx <= row[0]) {
                    edgeIndex = row[6];
                } else if (qx >= row[1]) {
                    edgeIndex = row[7];
                }
            }
            break;
        }
        default:
            // Classes 13 to 15, 36 to 64 and all others have no surface rule.
            break;
    }
}

// Stored before anything else because a custom piece ends the query early, without the final
// writes. The values must stay equal to the start values of Query.
void write_defaults(Image& mem) {
    ds_set(mem, ds::kSurfaceCode, 0);
    ds_set(mem, ds::kGroundKind, 4);
    ds_set(mem, ds::kElementFlag, 0);
    ds_set(mem, ds::kEdgeIndex, 0xFFFF);
    ds_set(mem, ds::kFirstLimit, std::uint16_t(-12));
    ds_set(mem, ds::kSecondLimit, std::uint16_t(-1000));
    ds_set(mem, ds::kEdgeEnable, 1);
    ds_set(mem, ds::kGroundHeight, 0);
}

}  // namespace

// Terrain outside 7 to 10 leaves the element alone. On those four kinds an element missing from
// the row becomes 0: on terrain 8, element 5 turns into 183 but element 4 into 0.
int hill_edge_substitute(int terrain, int element) {
    if (terrain < 7 || terrain > 10) return element;
    int sub = 0;
    for (const Substitute& s : kHillEdge[terrain - 7]) {
        if (s.from == element) sub = s.to;
    }
    return sub;
}

void surface_at_point(World& world, const ClassicPoint& p, const ClassicPoint& q) {
    Image& mem = world.memory;
    // Defaults.
    write_defaults(mem);
    Query r(world, p, q);

    // Tile of the point.
    const int px16 = wrap16(p.x), pz16 = wrap16(p.z);
    // A tile is 1024 units wide, so x = 5000 is column 4. The shift rounds down, so -1 gives
    // column -1, which is off the map. Off the map only the finish step runs, on the start values.
    const int column = std::int8_t(px16 >> 10);
    const int zt = std::int8_t(pz16 >> 10);
    const bool onMap = 0 <= column && column <= 29 && 0 <= zt && zt <= 29;

    int b = 0;  // orientation of the finish step
    int tx = 0, tz = 0;
    if (onMap) {
        // Tile centre.
        tx = ds_get(mem, ds::kColumnX[column]);
        tz = ds_get(mem, ds::kTileZ[zt]);
        ds_set(mem, ds::kTileCentreX, std::uint16_t(tx));
        ds_set(mem, ds::kTileCentreZ, std::uint16_t(tz));

        // A custom piece answers the query itself.
        const int piece = classic_custom_piece_at(world, zt * 30 + column);
        // The defaults and the tile centre are already stored at this point, and nothing after
        // this block may overwrite the piece's answer.
        if (piece >= 0) {
            custom_piece_surface(world, piece, p);
            return;
        }

        // Terrain kind.
        const int g = tile_byte(mem, ds::kTerrainGrid, ds::kGridRowsByRow, zt, column);
        if (g == 1) {
            r.groundKind = 5;
        } else if (g >= 2 && g <= 5) {
            const int s = kSlopeDirection[g];
            const int dx = wrap16(std::int64_t(p.x) - tx), dz = wrap16(std::int64_t(p.z) - tz);
            // Tests the side of a line through the tile centre. Kind 2 uses direction 128, an
            // eighth of a turn, so the line is diagonal; only its negative side becomes kind 5.
            if (wrap16(fx_mul(dz, classic_sin(mem, s)) + fx_mul(dx, classic_sin(mem, s + 256))) < 0) r.groundKind = 5;
        } else if (g == 6) {
            r.groundHeight = ds_get(mem, ds::kGroundHeights[1]);
        }

        // Element of the tile; fillers resolve to the element they belong to.
        int e = tile_byte(mem, ds::kElementGrid, ds::kGridRowsByZ, zt, column);
        if (e != 0) {
            const int filler = e;
            // Values 253 to 255 are not elements but point to the tile that holds one: the next
            // row and previous column, the next row, or the previous column. The original value is
            // kept in filler, since the centre below depends on it too.
            if (filler == 253) {
                e = tile_byte(mem, ds::kElementGrid, ds::kGridRowsByZ, zt + 1, column - 1);
            } else if (filler == 254) {
                e = tile_byte(mem, ds::kElementGrid, ds::kGridRowsByZ, zt + 1, column);
            } else if (filler == 255) {
                e = tile_byte(mem, ds::kElementGrid, ds::kGridRowsByZ, zt, column - 1);
            }
            const int flags = ds_get(mem, attribute(e)[element_attributes::kFlags]);
            // Bit 2 moves the centre in x and bit 1 in z, for elements that span more than one
            // tile. The index must be that of the owning tile: a filler 255 in column 7 reads
            // entry 6.
            if (flags & 2) {
                const int at = (filler == 253 || filler == 255) ? column - 1 : column;
                tx = ds_get(mem, ds::kColumnX2[at]);
            }
            if (flags & 1) {
                const int at = (filler == 253 || filler == 254) ? zt + 1 : zt;
                tz = ds_get(mem, ds::kTileZ2[at]);
            }
            ds_set(mem, ds::kTileCentreX, std::uint16_t(tx));
            ds_set(mem, ds::kTileCentreZ, std::uint16_t(tz));

            // The point in the element's frame.
            const int dx = wrap16(std::int64_t(p.x) - tx), dz = wrap16(std::int64_t(p.z) - tz);
            const int qx = wrap16(std::int64_t(q.x) - tx), qz = wrap16(std::int64_t(q.z) - tz);
            // Comes after the flags on purpose: the centre follows the original element, while
            // orientation, shape class and ground kind follow the substitute. Element 0 is skipped
            // because it is not listed and stays 0 anyway.
            if (e != 0) e = hill_edge_substitute(g, e);
            const int o = ds_get(mem, attribute(e)[element_attributes::kOrientation]);
            r.shapeClass = ds_get(mem, attribute(e)[element_attributes::kShapeClass]);
            // The byte is raised by one with 8-bit wrap and read as signed: 3 gives kind 4, while
            // 255 wraps to 0 and is then lifted to 1.
            const int surfaceByte =
                std::int8_t(std::uint8_t(ds_get(mem, attribute(e)[element_attributes::kSurface]) + 1));
            r.kindR = surfaceByte > 1 ? surfaceByte : 1;
            const auto neg = [](int v) { return wrap16(-std::int64_t(v)); };
            // Undoes the element's rotation for both points, so each shape rule is written for one
            // direction only. The finish step applies the opposite turn to the edge point, so the
            // two blocks must be changed together.
            if (o == 768) {
                r.x = dz, r.z = neg(dx), r.qx = qz, r.qz = neg(qx);
            } else if (o == 512) {
                r.x = neg(dx), r.z = neg(dz), r.qx = neg(qx), r.qz = neg(qz);
            } else if (o == 256) {
                r.x = neg(dz), r.z = dx, r.qx = neg(qz), r.qz = qx;
            } else {
                r.x = dx, r.z = dz, r.qx = qx, r.qz = qz;
            }
            r.ax = abs16(r.x);
            r.az = abs16(r.z);
            r.aq = abs16(r.qx);
            b = o;

            // The element's own rule.
            r.shape_handler();
        }

        // Hill edges and corners of the terrain, measured from the unmoved centre.
        if (g >= 7) {
            // tx and tz may have moved to the centre of a larger element, but the terrain shape
            // belongs to this single tile, so its own centre is read again.
            int px = wrap16(std::int64_t(p.x) - ds_get(mem, ds::kColumnX[column]));
            int pz = wrap16(std::int64_t(p.z) - ds_get(mem, ds::kTileZ[zt]));
            if (g <= 18) {
                // Kinds 7 to 18 form three groups of four, and the position within a group gives
                // the rotation. It replaces the element's orientation in b, so the record and the
                // edge below follow the terrain: kind 12 gives k = 1 and b = 768.
                const int k = (g - 7) & 3;
                const int ox = px, oz = pz;
                if (k == 0) {
                    b = 0;
                } else if (k == 1) {
                    b = 768, px = oz, pz = wrap16(-std::int64_t(ox));
                } else if (k == 2) {
                    b = 512, px = wrap16(-std::int64_t(ox)), pz = wrap16(-std::int64_t(oz));
                } else {
                    b = 256, px = wrap16(-std::int64_t(oz)), pz = ox;
                }
                if (g <= 10) {
                    // An element's own surface wins on a hill edge. The corner kinds below
                    // overwrite it instead.
                    if (r.surfaceCode == 0) r.surfaceCode = 3;
                } else if (g <= 14) {
                    // The two sines have opposite signs, so this compares px with pz along the
                    // tile's diagonal. Only the half with the smaller px is sloped.
                    if (wrap16(fx_mul(px, classic_sin(mem, 128)) + fx_mul(pz, classic_sin(mem, -128))) < 0)
                        r.surfaceCode = 4;
                } else {
                    if (wrap16(fx_mul(px, classic_sin(mem, 128)) + fx_mul(pz, classic_sin(mem, -128))) > 0) {
                        r.surfaceCode = 5;
                    } else {
                        // The other half of these corners is level ground at height 450, so an
                        // element surface found earlier remains valid there.
                        r.groundHeight = 450;
                    }
                }
            }
        }
    }

    // Finish: the element record of the surface code, the ground height and the wall edge.
    int code = wrap16(r.surfaceCode);
    if (code > 0) {
        // Each surface code owns four records, one per orientation: code 3 with b = 512 gives
        // record 3 * 4 + 2 = 14. Code 0 skips this step and stays 0, whatever the orientation.
        code = code * 4 + (b == 256 ? 3 : b == 512 ? 2 : b == 768 ? 1 : 0);
        code = wrap16(code);
    }
    const FarPtr records = ds_get(mem, ds::kElementRecords);
    ds_set(mem, ds::kSurfaceRecord, FarPtr{std::uint16_t(std::int64_t(code) * 34 + records.offset), records.segment});
    // Kind 4 ground alternates between 0 and 1 in a checkerboard of squares 256 units wide: (256,
    // 0) gives 1 and (256, 256) gives 0. Other kinds are raised by 2.
    const int jitter = r.groundKind == 4 ? (((p.z ^ p.x) >> 8) & 1) : 2;
    r.groundHeight = wrap16(std::int64_t(r.groundHeight) + jitter);

    // From here on the stored value is the record index, already multiplied by four, and not the
    // raw code of the shape rules.
    ds_set(mem, ds::kSurfaceCode, std::uint16_t(code));
    ds_set(mem, ds::kGroundKind, std::uint8_t(r.groundKind));
    ds_set(mem, ds::kElementFlag, std::uint8_t(r.elementFlag));
    ds_set(mem, ds::kEdgeIndex, std::uint16_t(r.edgeIndex));
    ds_set(mem, ds::kFirstLimit, std::uint16_t(r.firstLimit));
    ds_set(mem, ds::kSecondLimit, std::uint16_t(r.secondLimit));
    ds_set(mem, ds::kEdgeEnable, std::uint8_t(r.edgeEnable));
    ds_set(mem, ds::kGroundHeight, std::uint16_t(r.groundHeight));

    // Without an edge, the stored edge angle and edge point keep the values of an earlier query,
    // so the edge index has to be checked before they are used.
    if (wrap16(r.edgeIndex) >= 0) {
        const FarPtr edges = ds_get(mem, ds::kEdgeRecords);
        const std::uint64_t rec = std::uint64_t(edges.linear()) + 6u * std::uint64_t(wrap16(r.edgeIndex));
        const int a0 = lin_word(mem, rec);
        const int a1 = lin_sword(mem, rec + 2);
        const int a2 = lin_sword(mem, rec + 4);
        // The mask keeps the angle within 0 to 1023 even for a negative difference: b = 256 with
        // a0 = 300 gives -44, which becomes 980.
        ds_set(mem, ds::kEdgeAngle, std::uint16_t((b - a0 + r.angleAdd) & 0x3FF));
        int ex = ds_get(mem, ds::kEdgePointX), ez = ds_get(mem, ds::kEdgePointZ);
        if (b == 0) {
            ex = a1, ez = a2;
        } else if (b == 768) {
            ex = -a2, ez = a1;
        } else if (b == 512) {
            ex = -a1, ez = -a2;
        } else if (b == 256) {
            ex = a2, ez = -a1;
        }
        // The edge point is relative to the element's centre, so the moved tx and tz are added,
        // not the centre of the single tile.
        ds_set(mem, ds::kEdgePointX, std::uint16_t(wrap16(std::int64_t(ex) + tx)));
        ds_set(mem, ds::kEdgePointZ, std::uint16_t(wrap16(std::int64_t(ez) + tz)));
    }
}

}  // namespace rivlox
