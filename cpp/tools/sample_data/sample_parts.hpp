#pragma once
// The parts of the sample set, each written by its own source file.

#include <cstdint>
#include <string>
#include <vector>

#include "image_writer.hpp"

namespace sample {

// One output file, its path relative to the data root's parent (e.g.
// "data/start/DEFAULT.mem").
struct SampleFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Sine, arc tangent, steering, gravity, drag and the other fixed tables of
// the classic routines.
void write_classic_tables(ImageWriter& w);

// Classic sine table value T[i] = round(16384 sin(i pi / 512)), i = 0 .. 256.
int sine_table_value(int i);

// Element attributes, connection tables and geometry lists of the sample
// piece set, terrain edge tables and jump types; the element records and
// wall edge records go to the given linear addresses.
void write_track_pieces(ImageWriter& w, std::uint32_t elementRecords, std::uint32_t edgeRecords);
inline constexpr std::uint32_t kElementRecordCount = 540;
inline constexpr std::uint32_t kEdgeRecordCount = 190;

// The whole base memory image.
rivlox::Image build_base_image();

// The demo tracks, car resources and opponent file.
std::vector<SampleFile> build_tracks();
std::vector<SampleFile> build_car_files();

// The layer of the SKOK start: the motorbike OREL under "bikes".
SampleFile build_bike_layer();

// The custom track STAVBA: its track file and its layer with custom pieces,
// loose bodies and an override of each kind.
std::vector<SampleFile> build_custom_track();

// The stunt track SMYCKA: its track file.
SampleFile build_stunt_track();

// Everything, in a fixed order.
std::vector<SampleFile> build_sample_set();

}  // namespace sample
