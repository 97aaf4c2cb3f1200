#pragma once
// web/sfxdata.js: the car sound's sample bank, synthesised here.
//
// The file is a script whose text holds "SFX_RATE = " and the sample rate,
// then "SFX_DATA = " and a JSON object with the eight samples the bank reads:
// "squeal" and "squeal2" (tyres on asphalt), "gravel" (tyres off the road),
// "crash1", "crash2" and "clank" (hits), "land1" and "land2" (landings). Each
// value is standard Base64 of mono signed 16-bit little-endian PCM. The tyre
// samples are loops (their ends are cross-faded into their starts), the hits
// one-shots. The engine, the wind, the surface rumble and the beeps have no
// samples: the car sound synthesises them from its parameters.

#include <string>

namespace gamedata {

inline constexpr int kSampleRate = 22050;

std::string sfxdata_js();

}  // namespace gamedata
