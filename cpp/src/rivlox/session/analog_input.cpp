// Analog sub-step inputs turned into input bytes and sub-step records.
#include "session/analog_input.hpp"

namespace rivlox {

// Turns raw analog sub-step values into digital input bits and scaled records. Flag 1 marks pedals
// and handbrake as given, flag 2 the steering, and a group not given adds no bits.
// frame_sub_step_inputs applies both conversions to each sub-step with flags set.
int analog_bits(const RawSubStepInput& r) {
    int bits = 0;
    if (r.flags & 1) {
        // Throttle wins a tie, so bits 1 and 2 never appear together: 2000 against 2000 gives 1.
        if (r.throttle >= kAnalogPedalThreshold && r.throttle >= r.brake)
            bits |= 1;
        else if (r.brake >= kAnalogPedalThreshold)
            bits |= 2;
        if (r.handbrake >= kAnalogHandbrakeThreshold) bits |= 0x40;
    }
    if (r.flags & 2) {
        if (r.steer >= kAnalogSteerThreshold)
            bits |= 4;
        else if (r.steer <= -kAnalogSteerThreshold)
            bits |= 8;
    }
    return bits;
}

SubStepInput to_sub_step_input(const RawSubStepInput& r) {
    SubStepInput s;
    s.present = 1;
    s.pedalsGiven = (r.flags & 1) ? 1 : 0;
    s.steeringGiven = (r.flags & 2) ? 1 : 0;
    s.steer = double(r.steer) / 32767.0;
    s.throttle = double(r.throttle) / 65535.0;
    s.brake = double(r.brake) / 65535.0;
    s.handbrake = double(r.handbrake) / 65535.0;
    return s;
}

void frame_sub_step_inputs(std::uint8_t input, const RawSubStepInput* analog, int count, int* bytes,
                           SubStepInput* records) {
    // With a count of 0 the next line would read before the array.
    if (count <= 0) return;
    const int last = analog[count - 1].flags != 0 ? analog_bits(analog[count - 1]) : 0;
    for (int i = 0; i < count; ++i) {
        const RawSubStepInput& r = analog[i];
        if (r.flags != 0) {
            int p = input;
            // Clearing first stops a frame's key surviving beside the analog value: input 0x06
            // with only left steering given becomes 0x0A.
            if (r.flags & 2) p &= ~0x0C;
            if (r.flags & 1) p &= ~0x43;
            bytes[i] = p | analog_bits(r);
            records[i] = to_sub_step_input(r);
        } else {
            bytes[i] = input & ~last;
            records[i] = SubStepInput{};
        }
    }
}

}  // namespace rivlox
