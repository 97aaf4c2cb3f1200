// FYelkStandinAudioDevice: the machine's sound device, through SDL2's audio.
//
// Open starts a stereo device at the mixer's output rate (SDL converts when
// the hardware wants another). From then on every block the mixer renders
// (Standin/StandinAudio.h: on the frame clock, in step with the frames) is
// queued for the device, and the device's callback plays the queue in order.
// A callback that finds the queue short plays silence for the rest; a queue
// that grew past a quarter of a second (the device stalled) loses its oldest
// frames, so the sound stays in step with the picture. The mixer's WAV dump
// and sink keep working alongside. Stand-in only.
#pragma once

#include "CoreMinimal.h"

class FYelkStandinAudioDevice
{
public:
	// False, with the reason, when SDL has no audio device.
	static bool Open(FString* OutError = nullptr);
	static void Close();
	static bool IsOpen();

	// The frames (stereo pairs) handed to the device since it opened, those
	// its callback has played of them, and those waiting now.
	static int64 FramesQueued();
	static int64 FramesPlayed();
	static int32 FramesWaiting();
	// How often the device's callback ran.
	static int64 Callbacks();
};
