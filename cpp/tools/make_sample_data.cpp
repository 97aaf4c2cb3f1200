// Writes the project's own classic sample set below a root folder (the
// repository root by default build rules): the base memory image
// data/start/DEFAULT.mem, the demo tracks data/tracks/*.TRK, the car
// resources data/cars/CAR<id>.RES, the opponent file data/opp/OPP1.RES and
// the layer data/start/SKOK.layer.json of the motorbike.
// Every run writes the same bytes.
//
//   make_sample_data <root>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "sample_data/sample_parts.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_data <root folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const sample::SampleFile& f : sample::build_sample_set()) {
        const std::filesystem::path path = root / f.path;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        // Written beside and renamed into place, so that a reader never sees
        // a half-written file while another build writes the same set.
        const std::filesystem::path part = path.string() + ".part" + std::to_string(getpid());
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        out.close();
        std::filesystem::rename(part, path, ec);
        if (!out || ec) {
            std::filesystem::remove(part, ec);
            std::fprintf(stderr, "make_sample_data: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
