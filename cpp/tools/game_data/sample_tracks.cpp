#include "sample_tracks.hpp"

namespace gamedata {

// Best times are frames of 0.05 s, as a player of the sample cars might set
// them on each lap.
const std::vector<TrackEntry>& track_entries() {
    static const std::vector<TrackEntry> entries = {
        {"OKRUH",
         "OKRUH",
         "OKRUH",
         "ZUBR",
         true,
         true,
         {{"Bára", "ZUBR", 706}, {"Tonda", "SRNA", 741}, {"Eliška", "ZUBR", 803}}},
        {"VELKA", "VELKA", "VELKA", "SRNA", true, true, {{"Kuba", "SRNA", 1188}, {"Bára", "ZUBR", 1243}}},
        {"PORUCHA", "PORUCHA", "PORUCHA", "ZUBR", true, true, {}},
        {"SMYCKA", "SMYCKA", "SMYCKA", "ZUBR", false, true, {{"Tonda", "ZUBR", 3421}}},
        // TEST's own snapshot was made from the ring under the ring's name
        // and races recorded on it must start the same, so that name stays
        // in its set-up block.
        {"TEST",
         "TEST",
         "OKRUH",
         "ZUBR",
         false,
         true,
         {{"Eliška", "YKR1", 689}, {"Kuba", "SRNA", 724}, {"Tonda", "ZUBR", 768}}},
    };
    return entries;
}

const std::vector<TrackEntry>& layer_track_entries() {
    static const std::vector<TrackEntry> entries = {{"SKOK", "SKOK", "SKOK", "OREL", false, false, {}}};
    return entries;
}

}  // namespace gamedata
