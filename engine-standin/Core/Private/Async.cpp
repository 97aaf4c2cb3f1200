/*
 * Runs queued functions on a small pool of worker threads, whatever thread the caller names.
 * AsyncTask queues a function, a worker takes the oldest one and runs it outside the lock, and the
 * wait function blocks until no task is unfinished. One mutex guards the queue, the count and the
 * two flags.
 */
#include "Async/Async.h"

#include "Standin/StandinTasks.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
	// Workers start with the first task and are joined at process exit; the
	// pool outlives every game object, so a task can always finish.
	class FWorkerPool
	{
	public:
		static FWorkerPool& Get()
		{
			static FWorkerPool Pool;
			return Pool;
		}

		void Launch(TUniqueFunction<void()> Function)
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				StartWorkers();
				Tasks.push_back(std::move(Function));
				++Unfinished;
			}
			Wake.notify_one();
		}

		void WaitIdle()
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			// Unfinished counts running tasks as well as queued ones, so an empty queue is not
			// enough. A task that calls this waits for itself and never returns, and tasks queued
			// under a hold keep it waiting until the release.
			Idle.wait(Lock, [this] { return Unfinished == 0; });
		}

		int32 NumWorkers() const { return WorkerCount; }

		void Hold(bool bInHold)
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				bHeld = bInHold;
			}
			Wake.notify_all();
		}

		~FWorkerPool()
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				bStopping = true;
			}
			Wake.notify_all();
			for (std::thread& Worker : Workers)
			{
				Worker.join();
			}
		}

	private:
		FWorkerPool()
		{
			const unsigned Hardware = std::thread::hardware_concurrency();
			// An unknown core count is reported as 0 and gives 2 workers; 16 cores give 4.
			WorkerCount = Hardware < 2 ? 2 : (Hardware > 4 ? 4 : static_cast<int32>(Hardware));
		}

		void StartWorkers()
		{
			if (!Workers.empty())
			{
				return;
			}
			for (int32 Index = 0; Index < WorkerCount; ++Index)
			{
				Workers.emplace_back([this] { Work(); });
			}
		}

		void Work()
		{
			for (;;)
			{
				TUniqueFunction<void()> Task;
				{
					std::unique_lock<std::mutex> Lock(Mutex);
					// Stopping overrides a hold, and a worker leaves only once the queue is empty,
					// so the destructor's join waits for the remaining tasks to run.
					Wake.wait(Lock, [this] { return bStopping || (!bHeld && !Tasks.empty()); });
					if (Tasks.empty())
					{
						return;
					}
					Task = std::move(Tasks.front());
					Tasks.pop_front();
				}
				Task();
				{
					std::lock_guard<std::mutex> Lock(Mutex);
					--Unfinished;
				}
				Idle.notify_all();
			}
		}

		std::mutex Mutex;
		std::condition_variable Wake;
		std::condition_variable Idle;
		std::deque<TUniqueFunction<void()>> Tasks;
		std::vector<std::thread> Workers;
		int32 WorkerCount = 2;
		int64 Unfinished = 0;
		bool bStopping = false;
		bool bHeld = false;
	};
}

void AsyncTask(ENamedThreads::Type Thread, TUniqueFunction<void()> Function)
{
	(void)Thread;
	if (Function)
	{
		FWorkerPool::Get().Launch(std::move(Function));
	}
}

void YelkWaitForStandinTasks()
{
	FWorkerPool::Get().WaitIdle();
}

void YelkHoldStandinTasks(bool bHold)
{
	FWorkerPool::Get().Hold(bHold);
}

int32 YelkNumStandinWorkers()
{
	return FWorkerPool::Get().NumWorkers();
}
