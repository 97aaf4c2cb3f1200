// Makes the game's data set from the classic sample set of a data root (the
// repository root by default build rules): the generated data folder
// unreal/YelkRallyUE/Generated/YelkData (meshes, tracks, cars, catalogue,
// wheel looks, collision meshes, manifest), the start snapshots
// data/start/<track>.mem with their layers, web/carmodfix.json,
// data/objprops.json, web/sfxdata.js, the credits logos and, last, the index
// yelkdata.index. data/README.md describes every file. Every run with the
// same sample files writes the same bytes.
//
//   make_game_data <root> [--out <folder>]
//
// The sample files are read from <root>; the set is written below <root>, or
// below <folder> when given. A tree that cannot be written is reported and
// nothing is written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game_data/data_index.hpp"
#include "game_data/game_set.hpp"
#include "game_data/generated_files.hpp"

namespace {

int usage() {
    std::fprintf(stderr, "usage: make_game_data <root folder> [--out <output folder>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--out") == 0)) return usage();
    const std::filesystem::path root = argv[1];
    const std::filesystem::path out = argc == 4 ? std::filesystem::path(argv[3]) : root;

    std::string why;
    for (const std::filesystem::path& folder : {out, out / "data", out / "web", out / gamedata::kGeneratedFolder}) {
        if (!gamedata::folder_writable(folder, why)) {
            std::fprintf(
                stderr,
                "make_game_data: %s: the tree cannot be written (read-only?), so the game data set is not made\n",
                why.c_str());
            return 1;
        }
    }

    gamedata::GameSetInputs inputs;
    std::vector<gamedata::DataFile> files;
    if (!gamedata::read_game_set_inputs(root, inputs, why) || !gamedata::build_game_set(inputs, files, why)) {
        std::fprintf(stderr, "make_game_data: %s\n", why.c_str());
        return 1;
    }
    for (const gamedata::DataFile& f : files) {
        if (!gamedata::write_data_file(out, f, why)) {
            std::fprintf(stderr, "make_game_data: %s\n", why.c_str());
            return 1;
        }
    }
    // The index lists what is on disk now, so it is written last.
    const gamedata::DataFile index{"yelkdata.index", gamedata::text_bytes(gamedata::data_index_text(out))};
    if (!gamedata::write_data_file(out, index, why)) {
        std::fprintf(stderr, "make_game_data: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
