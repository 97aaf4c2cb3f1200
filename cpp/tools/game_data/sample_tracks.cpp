#include "sample_tracks.hpp"

namespace gamedata {

// Best times are frames of 0.05 s. The test track's list holds the edge
// values of the catalogue: 1 and 65534 are kept, 0, 65535 and an entry
// without a time are dropped.
const std::vector<TrackEntry>& track_entries() {
    static const std::vector<TrackEntry> entries = {
        {"OKRUH",
         "OKRUH",
         "ZUBR",
         true,
         true,
         {{"Bára", "ZUBR", 706}, {"Tonda", "SRNA", 741}, {"Eliška", "ZUBR", 803}}},
        {"VELKA", "VELKA", "SRNA", true, true, {{"Kuba", "SRNA", 1188}, {"Bára", "ZUBR", 1243}}},
        {"PORUCHA", "PORUCHA", "ZUBR", true, true, {}},
        {"SMYCKA", "SMYCKA", "ZUBR", false, true, {{"Tonda", "ZUBR", 3421}}},
        {"TEST",
         "OKRUH",
         "ZUBR",
         false,
         false,
         {{"Nejrychlejší", "ZUBR", 1},
          {"Nejpomalejší", "SRNA", 65534},
          {"Nula", "ZUBR", 0},
          {"Přetečení", "ZUBR", 65535},
          {"Bez času", nullptr, -1}}},
    };
    return entries;
}

const std::vector<TrackEntry>& layer_track_entries() {
    static const std::vector<TrackEntry> entries = {{"SKOK", "SKOK", "OREL", false, false, {}}};
    return entries;
}

}  // namespace gamedata
