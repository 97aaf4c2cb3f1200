#pragma once
// What a routine of one sub-step reads besides the World's state: the car,
// where its classic record and simulation block lie, the sub-step's share of
// a frame, the frame rate, the sub-step's input and the speed the car had
// when the sub-step began. The world step builds one per sub-step of the
// player's car, the opponent step one per sub-step of the opponent's.

#include "rivlox/sub_step_input.hpp"

namespace rivlox {

struct World;
struct CarState;

struct SubStepContext {
    World& world;
    CarState& car;
    int record = 0;                        // DS offset of the car's classic record
    int block = 0;                         // DS offset of its simulation block
    double dt = 1.0;                       // the sub-step's share of a classic frame (1/N)
    int fps = 20;                          // the frame-rate byte; 10 means frames of 0.1 s
    int inputBits = 0;                     // the input byte (the opponent: its throttle mode)
    const SubStepInput* analog = nullptr;  // the sub-step's analog input, or none
    double speed0 = 0.0;                   // car_speed2 before the sub-step's engine step
    bool firstSubStep = false;             // the first sub-step of the frame
};

}  // namespace rivlox
