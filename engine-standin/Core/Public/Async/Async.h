// AsyncTask: runs a function on one of the engine's background worker
// threads. The stand-in keeps a small pool of workers (started on the first
// task) that take tasks in the order they were launched;
// YelkWaitForStandinTasks (Standin/StandinTasks.h) waits until all are done.
#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

namespace ENamedThreads
{
	enum Type : int32
	{
		AnyThread,
		AnyBackgroundThreadNormalTask,
		AnyBackgroundHiPriTask,
		AnyNormalThreadNormalTask,
		AnyHiPriThreadNormalTask,
	};
}

// The stand-in has no game-thread task queue, so every kind of thread here
// is a background worker.
void AsyncTask(ENamedThreads::Type Thread, TUniqueFunction<void()> Function);
