// The renderer's place in the engine's frame loop and reset. The engine sits
// below the renderer and never names it: the renderer hands it the screenshot
// writer and its threads' reset when the program starts. The build tells the
// linker to keep this file (YelkStandinRendererHooks) even where nothing
// else of the renderer is used, so that screenshots are always drawn.
#include "Standin/StandinLoop.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinReset.h"
#include "Standin/StandinThreads.h"

namespace
{
	void ResetRenderThreads()
	{
		YelkSetRenderThreadCount(0);
	}

	bool RegisterRenderer()
	{
		FYelkStandinLoop::SetScreenshotWriter(&YelkWriteStandinScreenshot);
		YelkAddStandinResetStep(&ResetRenderThreads);
		return true;
	}

	const bool bRendererRegistered = RegisterRenderer();
}

extern "C"
{
	// Named on the link line (see engine-standin/CMakeLists.txt).
	extern const bool YelkStandinRendererHooks;
	const bool YelkStandinRendererHooks = bRendererRegistered;
}
