/*
 * Gathers the files of the separate builders into one list, the base image first.
 */
#include "sample_parts.hpp"

namespace sample {

std::vector<SampleFile> build_sample_set() {
    std::vector<SampleFile> files;
    files.push_back({"data/start/DEFAULT.mem", build_base_image()});
    // The loop keeps the returned vector alive, so its elements can be moved out.
    for (SampleFile& f : build_tracks()) files.push_back(std::move(f));
    for (SampleFile& f : build_car_files()) files.push_back(std::move(f));
    files.push_back(build_bike_layer());
    for (SampleFile& f : build_custom_track()) files.push_back(std::move(f));
    files.push_back(build_stunt_track());
    return files;
}

}  // namespace sample
