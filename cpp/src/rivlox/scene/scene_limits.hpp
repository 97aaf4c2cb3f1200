#pragma once
// The most of each list a custom-track scene may hold. A layer is at most
// 16 MiB of text, but some of its lists cost far more memory than their
// text: a body is some 4.5 KB built from a bare 0, a placed piece copies its
// piece's lists, a height grid gives two triangles per height on every tile
// it is placed on. Real tracks stay far below these caps; what lies beyond
// one is left out with a scene problem noted, so a start from any layer
// stays within a bounded memory and time.

#include <cstdint>

namespace rivlox::scene_limits {

// Loose bodies of "objBodies": the rigid world numbers bodies below 3000.
inline constexpr std::size_t kBodies = 3000;
// Entries of "placed": two for each of the 900 tiles (a later entry on a
// tile replaces the earlier one in the tile map).
inline constexpr std::size_t kPlacedEntries = 1800;
// Numbers all placed pieces copy from their pieces' meshes, grids and
// polygons together (8 bytes each); a piece that would pass it is left out.
inline constexpr std::size_t kPlacedNumbers = std::size_t(8) << 20;
// Triangle-in-cell entries of one placed piece's mesh grid.
inline constexpr std::size_t kPieceCellEntries = std::size_t(1) << 20;
// Named meshes of "meshes", cars of "cars", vehicle bodies of "veh", bikes of
// "bikes" and car entries of "chassis": a race has two cars.
inline constexpr std::size_t kMeshes = 4096;
inline constexpr std::size_t kCars = 256;
// Points of one car hull; a hull is a handful of corners.
inline constexpr std::size_t kHullPoints = 1024;

inline constexpr const char* kBodiesCut = "custom: víc než 3000 těles, zbytek vynechán";
inline constexpr const char* kPlacedCut = "custom: víc než 1800 umístěných dílů, zbytek vynechán";
inline constexpr const char* kPlacedNumbersCut = "custom: díly příliš velké, zbytek vynechán";
inline constexpr const char* kMeshesCut = "custom: víc než 4096 sítí, zbytek vynechán";
inline constexpr const char* kCarsCut = "custom: víc než 256 vozů v jedné sekci, zbytek vynechán";
inline constexpr const char* kHullPointsCut = "custom: obal vozu má víc než 1024 bodů, zbytek vynechán";

}  // namespace rivlox::scene_limits
