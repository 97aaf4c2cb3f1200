// Starting the race of a reference replay.
#include "reference_start.hpp"

#include "message_text.hpp"

namespace race {

bool start_reference_race(const std::string& root, const Reference& reference, const std::vector<std::uint8_t>& rpl,
                          rivlox::Session& session, ReferenceStart& out) {
    out = ReferenceStart{};
    if (!reference.coreStart) return start_from_snapshot(root, reference.track, session, out.failure);

    // The replay's header keeps set-up byte 11 of the start it was recorded on.
    out.coreStart = true;
    out.request = reference.request;
    out.request.setupByte11 = rpl.size() >= 12 ? rpl[11] : 0;
    RaceStart start;
    if (!build_race_start(root, out.request, start, out.failure)) return false;
    std::string message;
    if (!session.start(start.image, start.layer, "", &message)) {
        out.failure = StartFailure{
            StartFailure::Kind::SessionRefused, StartFailure::File::None, {}, {}, utf8_message(message), 0};
        return false;
    }
    return true;
}

}  // namespace race
