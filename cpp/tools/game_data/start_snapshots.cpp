/*
 * Runs the classic start for the tracks with the given cars and turns accepted images into data
 * files, each followed by an empty layer file. A track's own car is tried first, and that order
 * decides both the status reported for the track and which car gets the plain file name. Files are
 * appended to the caller's list, while the returned records follow the order of the tracks.
 */
#include "start_snapshots.hpp"

#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"

namespace gamedata {

bool classic_start(const Bytes& baseImage, const Bytes& trk, const std::string& trackName, const SampleCar& car,
                   Bytes& image, int& code, std::string& message) {
    rivlox::TrackSetupInput input;
    input.track = trk;
    input.track_name = trackName;
    input.car_res = car.res;
    input.car_id = car.look.id;
    input.manual = false;
    code = rivlox::track_setup(baseImage, input, image, &message);
    return code == 0;
}

std::vector<TrackStart> make_start_snapshots(const Bytes& baseImage, const std::vector<SampleTrack>& tracks,
                                             const std::vector<SampleCar>& cars, std::vector<DataFile>& out) {
    std::vector<TrackStart> starts;
    for (const SampleTrack& t : tracks) {
        TrackStart s;
        // The track's own car first, then the others in catalogue order.
        std::vector<const SampleCar*> order;
        for (const SampleCar& c : cars)
            if (c.look.id == t.entry.ownCar) order.push_back(&c);
        for (const SampleCar& c : cars)
            if (c.look.id != t.entry.ownCar) order.push_back(&c);
        bool first = true;
        for (const SampleCar* c : order) {
            Bytes image;
            int code = 0;
            std::string message;
            const bool ok = classic_start(baseImage, t.trk, t.entry.setupName, *c, image, code, message);
            // The track reports the status of the first car tried, even if a later one is
            // accepted, so code can be nonzero while fixedCar is set.
            if (first) {
                s.code = code;
                s.statusText = rivlox::track_status_text(code);
            }
            first = false;
            if (!ok) continue;
            std::string stem;
            // The first accepted car takes the plain name; if the own car is refused, the next
            // accepted one becomes fixedCar.
            if (s.fixedCar.empty()) {
                s.fixedCar = c->look.id;
                stem = t.entry.id;
            } else if (t.entry.otherCars) {
                s.otherCars.push_back(c->look.id);
                stem = t.entry.id + "_" + c->look.id;
            } else {
                continue;
            }
            out.push_back({"data/start/" + stem + ".mem", std::move(image)});
            out.push_back({"data/start/" + stem + ".layer.json", text_bytes(kEmptyLayer)});
        }
        starts.push_back(s);
    }
    return starts;
}

}  // namespace gamedata
