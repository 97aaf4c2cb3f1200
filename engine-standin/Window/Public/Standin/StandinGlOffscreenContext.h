// FYelkGlOffscreenContext: a hidden SDL window with an OpenGL 3.3 core
// context, current on the calling thread, for the OpenGL back end
// (Standin/StandinGlRenderer.h) without the game's window: benchmarks and
// checks. Stand-in only.
#pragma once

#include "CoreMinimal.h"

class FYelkGlOffscreenContext
{
public:
	FYelkGlOffscreenContext() = default;
	~FYelkGlOffscreenContext();
	FYelkGlOffscreenContext(const FYelkGlOffscreenContext&) = delete;
	FYelkGlOffscreenContext& operator=(const FYelkGlOffscreenContext&) = delete;
	// False with the reason when no display or no such context is there.
	bool Open(FString* OutError = nullptr);
	void Close();

private:
	void* Window = nullptr;
	void* Context = nullptr;
	bool bVideo = false;
};
