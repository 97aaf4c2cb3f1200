// The software renderer's workers: a fixed pool of threads that drawing
// spreads its bands of rows and its meshes over. What is drawn never depends
// on how many threads there are: each pixel is written by one band, in the
// order the single-threaded renderer writes it, so pictures are the same bit
// for bit with one thread or many.
//
// The count is the machine's hardware threads (at most 32), or the
// environment variable YELK_RENDER_THREADS when it names a number from 1 up;
// 1 draws on the calling thread alone. Stand-in only.
#pragma once

#include "CoreMinimal.h"

#include <functional>

// The threads a parallel run uses, the calling thread included.
int32 YelkGetRenderThreadCount();
// Sets the count (kept to 1 .. 32); 0 goes back to the machine's default.
// The reset does that.
void YelkSetRenderThreadCount(int32 Count);

// Calls Body(Index) once for every Index in [0, Count), on the workers and
// the calling thread, and returns when every call has returned. Indices are
// handed out in rising order to whichever thread is free. A call made while
// another parallel run is under way (from a worker, or from a second thread)
// runs its indices in order on its own thread.
void YelkParallelFor(int32 Count, const std::function<void(int32)>& Body);
