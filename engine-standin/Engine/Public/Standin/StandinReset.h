// One call that returns the stand-in's process-wide state to how a fresh
// process finds it, for tests to run between cases: a running frame loop is
// shut down, worlds made by tests are destroyed, the engine object, pending
// level changes, screenshots, the injected input, the registered levels, the
// frame counter, the exit request, the command line and the recorded game
// user settings and desktop are cleared, and every object that is not rooted
// is destroyed. What the program registered at start-up (classes, console
// variables) stays.
//
// Stand-in only.
#pragma once

void YelkResetStandin();

// A step of the reset for state kept by a module above the engine (the
// window, the renderer's threads): the module adds it when it starts, and
// the reset runs the steps in the order they came, once the engine object
// is gone. Adding the same step again changes nothing.
void YelkAddStandinResetStep(void (*Step)());
