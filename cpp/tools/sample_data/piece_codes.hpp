#pragma once
// Element codes of the sample piece set and the terrain codes the demo
// tracks use. Headings and sides: north is row - 1 (+z), east column + 1.

namespace sample::piece {

inline constexpr int kEmpty = 0x00;
inline constexpr int kStart = 0x01;  // start and finish, driven north
inline constexpr int kStraightNS = 0x04;
inline constexpr int kStraightEW = 0x05;
inline constexpr int kCornerSW = 0x06;  // joins the south and west sides
inline constexpr int kCornerWN = 0x07;
inline constexpr int kCornerNE = 0x08;
inline constexpr int kCornerES = 0x09;
inline constexpr int kCrossing = 0x0A;  // north-south over east-west
inline constexpr int kFork = 0x0B;      // from the south: on north, or right to the east
inline constexpr int kRamp = 0x0C;      // take-off, driven north, leaves airborne
inline constexpr int kLanding = 0x0D;   // landing, driven north, entered airborne
// Wide corners over 2 x 2 tiles; the code sits on the north-west tile, the
// fillers on the others (0xFF east, 0xFE south, 0xFD south-east).
inline constexpr int kWideSEtoW = 0x10;  // from the south side of the south-east tile to the west side
inline constexpr int kWideWtoN = 0x11;   // from the west side of the south-west tile to the north of the north-east
inline constexpr int kWideNtoE = 0x12;   // from the north side of the north-west tile to the east of the south-east
inline constexpr int kWideEtoS = 0x13;   // from the east side of the north-east tile to the south of the south-west
// Stunt pieces: each lies on a built-in shape mesh, which only the element
// collision's mesh path follows (collision level 2 and up; the spiral's
// walls from level 3); the classic surface query sees the plain road of the
// connections they keep. All are driven north.
inline constexpr int kLoop = 0x20;         // the loop, entered on the west half, left on the east half
inline constexpr int kHalfPipe = 0x21;     // a straight half-pipe
inline constexpr int kTunnel = 0x22;       // the road under a vault
inline constexpr int kBridge = 0x23;       // a humped bridge
inline constexpr int kBank = 0x24;         // raises the east side to the banked turn's outer edge
inline constexpr int kBankedTurn = 0x25;   // 2 x 2: from the south of the south-east tile left to the west side
inline constexpr int kSpiral = 0x26;       // 2 x 2: from the south of the south-east tile once round up to
                                           // 450, leaving airborne over the north side of the north-east tile
inline constexpr int kLandingFlat = 0x27;  // flat road entered airborne: where the spiral's flight comes down
inline constexpr int kFillerSE = 0xFD;
inline constexpr int kFillerS = 0xFE;
inline constexpr int kFillerE = 0xFF;

}  // namespace sample::piece

namespace sample::terrain {

inline constexpr int kFlat = 0;
inline constexpr int kWater = 1;
inline constexpr int kRaised = 6;      // plateau, 450 units up
inline constexpr int kRisesNorth = 7;  // slopes up to a plateau
inline constexpr int kRisesWest = 8;
inline constexpr int kRisesSouth = 9;
inline constexpr int kRisesEast = 10;
inline constexpr int kHighNW = 11;  // outer corners of a plateau: one high corner
inline constexpr int kHighSW = 12;
inline constexpr int kHighSE = 13;
inline constexpr int kHighNE = 14;
inline constexpr int kLowSE = 15;  // inner corners: one low corner
inline constexpr int kLowNE = 16;
inline constexpr int kLowNW = 17;
inline constexpr int kLowSW = 18;

}  // namespace sample::terrain
