#pragma once
// What of a settings text the race does not do as the text says. The runner
// races the settings as a replay keeps them, so a value the reader ignores
// (a text where a number belongs), a key that is no setting, a number the
// reader cuts to a whole one, or a rate the replay extension stores in steps
// would race otherwise than asked without a word. This names each of them.

#include <string>

#include "rivlox/json.hpp"
#include "rivlox/mode_settings.hpp"

namespace race {

// Compares every member of the settings object `given` with the settings
// `raced` as the full settings text writes them: empty when the race is what
// `given` asks for, else one line listing each difference, such as
// "\"hz\": 1234 races as 1150 (...)" and "\"x\" is no setting (ignored)".
std::string settings_changes(const rivlox::Json& given, const rivlox::ModeSettings& raced);

}  // namespace race
