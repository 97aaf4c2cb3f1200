// catalog.json and wheels.json.
#include "base64.hpp"
#include "generated_files.hpp"
#include "json_text.hpp"
#include "pictures.hpp"
#include "wheel_looks.hpp"

namespace gamedata {

namespace {

void write_track(JsonText& j, const SampleTrack& t, const TrackStart& start) {
    j.begin_object();
    j.member("id", t.entry.id);
    j.member("scenery", scenery_name(t.grid));
    j.member_bool("orig", t.entry.original);
    // The classic start's verdict on the track with its own car, for people
    // and tools; the game decides what is raceable from the start snapshots.
    j.member_int("startStatus", start.code);
    j.member("startText", start.statusText);
    j.key("best");
    j.begin_array();
    for (const BestTime& b : t.entry.best) {
        j.begin_object(true);
        j.member("name", b.name);
        // A best time without a car gets no "car" member, so readers must treat it as optional.
        if (b.car) j.member("car", b.car);
        // A negative frame count leaves "t" out, while 0 is still written as a time.
        if (b.frames >= 0) j.member_int("t", b.frames);
        j.end_object();
    }
    j.end_array();
    j.end_object();
}

// Merges three sources into one flat object: the look table, the facts from the car's resource and
// the figures handed in by the caller.
void write_car(JsonText& j, const SampleCar& c, const CarCatalogueFigures& fig) {
    const CarLook& k = c.look;
    const CarFacts& f = c.facts;
    j.begin_object();
    j.member("id", k.id);
    j.member("name", f.name);
    j.member("sub", k.sub);
    j.key("spec");
    j.begin_array(true);
    for (const std::string& s : k.spec) j.string(s);
    j.end_array();
    j.member_int("gears", f.topGear);
    // The raw divisor from the simulation block, not kilograms; the weight in kg goes out
    // separately as "realKg".
    j.member_int("mass", f.massDivisor);
    j.member_int("maxrpm", f.revLimit);
    j.member_int("up", f.upshiftRpm);
    j.member_int("brake", f.brake);
    j.member_int("grip", f.asphaltGrip);
    j.member_int("hp", k.hp);
    // Worked out from the rev limit and the top gear's ratio, rounded to the nearest mph: 7000 rpm
    // at ratio 14500 gives (1792000 + 7250) / 14500 = 124. A car without a usable ratio shows 0.
    j.member_int("topMph", f.top_speed_mph());
    j.member_int("realKg", k.realKg);
    j.member_number("t060", fig.zeroToSixty, 2);
    j.member_number("wdistFront", k.frontShare, 3);
    j.member_number("rating", fig.rating, 2);
    j.key("colors");
    j.begin_array(true);
    // Lists body colours alone, in table order, so the first is the one the body mesh is built
    // with. ZUBR's third paint gives D8D4CC and its dark roof is not written.
    for (const Paint& p : k.paints) j.string(p.body);
    j.end_array();
    j.member_int("veh", 0);
    j.end_object();
}

}  // namespace

std::string catalog_json(const std::vector<SampleTrack>& tracks, const std::vector<TrackStart>& starts,
                         const std::vector<SampleCar>& cars, const std::vector<CarCatalogueFigures>& figures) {
    JsonText j;
    j.begin_object();
    j.key("tracks");
    j.begin_array();
    // Tracks and starts are matched by index alone, so starts needs an entry for each track, in
    // the same order. The cars and their figures below follow the same rule.
    for (std::size_t i = 0; i < tracks.size(); ++i) write_track(j, tracks[i], starts[i]);
    j.end_array();
    j.key("cars");
    j.begin_array();
    for (std::size_t i = 0; i < cars.size(); ++i) write_car(j, cars[i], figures[i]);
    j.end_array();
    j.end_object();
    return j.take();
}

std::string wheels_json(const std::vector<SampleCar>& cars) {
    JsonText j;
    j.begin_object();
    j.key("designs");
    j.begin_array();
    for (const WheelDesign& d : wheel_designs()) {
        j.begin_object(true);
        j.member("id", d.id);
        j.member("name", d.name);
        j.key("mesh");
        j.begin_object(true);
        // "r" names the rim for ordinary tyres and "s" the one for low-profile tyres. Both come
        // from the function build_car_meshes uses, so the names here match the library's meshes.
        j.member("r", rim_mesh_name(d, false));
        j.member("s", rim_mesh_name(d, true));
        j.end_object();
        j.end_object();
    }
    j.end_array();
    j.key("finishes");
    j.begin_array();
    for (const WheelFinish& f : wheel_finishes()) {
        j.begin_object(true);
        j.member("id", f.id);
        j.member("name", f.name);
        j.member("rgb", f.rgb);
        j.member_int("m", f.material);
        j.end_object();
    }
    j.end_array();
    j.member_int("rimClass", kRimClass);
    j.key("defaults");
    j.begin_object();
    for (const SampleCar& c : cars) {
        j.key(c.look.id);
        j.begin_object(true);
        // Both ids are copied straight from the looks table, so they have to match a design and a
        // finish listed above.
        j.member("design", c.look.wheelDesign);
        j.member("finish", c.look.wheelFinish);
        j.end_object();
    }
    j.end_object();
    j.key("icons");
    j.begin_object();
    // One icon per pairing of design and finish, keyed "design:finish", as in "star5:alu". A new
    // finish therefore adds as many pictures as there are designs. The PNG bytes are base64 text
    // because JSON cannot carry raw binary.
    for (const WheelDesign& d : wheel_designs())
        for (const WheelFinish& f : wheel_finishes())
            j.member(std::string(d.id) + ":" + f.id, base64_encode(wheel_icon_png(d, f)));
    j.end_object();
    j.end_object();
    return j.take();
}

}  // namespace gamedata
