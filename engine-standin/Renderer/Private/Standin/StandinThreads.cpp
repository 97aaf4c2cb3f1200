#include "Standin/StandinThreads.h"

#include "HAL/PlatformMisc.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
	constexpr int32 MaxThreads = 32;

	int32 MachineThreadCount()
	{
		const FString Wanted = FPlatformMisc::GetEnvironmentVariable(TEXT("YELK_RENDER_THREADS"));
		if (!Wanted.IsEmpty())
		{
			const int32 Count = FCString::Atoi(*Wanted);
			if (Count >= 1)
			{
				return std::min(Count, MaxThreads);
			}
		}
		const unsigned Hardware = std::thread::hardware_concurrency();
		return std::clamp(static_cast<int32>(Hardware == 0 ? 1 : Hardware), 1, MaxThreads);
	}

	// Workers wait for a run, take indices from a shared counter until none
	// are left and report back; the caller takes indices too. A worker that
	// wakes after the run's indices are all taken stays out of it, so the
	// caller waits only for the indices under way, never for a late wake-up
	// (which on a busy machine can take longer than the run itself).
	class FWorkerPool
	{
	public:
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

		int32 GetThreadCount()
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (ThreadCount == 0)
			{
				ThreadCount = MachineThreadCount();
			}
			return ThreadCount;
		}

		void SetThreadCount(int32 Count)
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			ThreadCount = Count <= 0 ? 0 : std::min(Count, MaxThreads);
		}

		void Run(int32 Count, const std::function<void(int32)>& Body)
		{
			if (Count <= 0)
			{
				return;
			}
			// One run at a time uses the workers; a run started meanwhile (from
			// inside a run, or from another thread) goes on its own thread.
			bool bWasBusy = false;
			const bool bOwnsWorkers = bBusy.compare_exchange_strong(bWasBusy, true);
			const int32 Threads = bOwnsWorkers ? std::min(GetThreadCount(), Count) : 1;
			if (Threads <= 1)
			{
				for (int32 Index = 0; Index < Count; ++Index)
				{
					Body(Index);
				}
				if (bOwnsWorkers)
				{
					bBusy.store(false);
				}
				return;
			}
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				while (int32(Workers.size()) < Threads - 1)
				{
					Workers.emplace_back([this] { WorkerMain(); });
				}
				Job = &Body;
				JobCount = Count;
				Next.store(0);
				Helpers = Threads - 1;
				Working = 0;
				++Generation;
			}
			Wake.notify_all();
			Work(Body, Count);
			{
				// Every index is taken: no worker joins from here on, and those
				// that joined finish the indices they took.
				std::unique_lock<std::mutex> Lock(Mutex);
				Job = nullptr;
				Done.wait(Lock, [this] { return Working == 0; });
			}
			bBusy.store(false);
		}

	private:
		void Work(const std::function<void(int32)>& Body, int32 Count)
		{
			for (int32 Index = Next.fetch_add(1); Index < Count; Index = Next.fetch_add(1))
			{
				Body(Index);
			}
		}

		void WorkerMain()
		{
			uint64 Seen = 0;
			std::unique_lock<std::mutex> Lock(Mutex);
			while (true)
			{
				Wake.wait(Lock, [&] { return bStopping || Generation != Seen; });
				if (bStopping)
				{
					return;
				}
				Seen = Generation;
				// Only as many workers as the run asked for join it, and only
				// while it is open.
				if (Job == nullptr || Joined(Seen) >= Helpers)
				{
					continue;
				}
				++JoinedCount;
				++Working;
				const std::function<void(int32)>* Body = Job;
				const int32 Count = JobCount;
				Lock.unlock();
				Work(*Body, Count);
				Lock.lock();
				if (--Working == 0)
				{
					Done.notify_one();
				}
			}
		}

		// Workers that joined the run of this generation so far.
		int32 Joined(uint64 Of)
		{
			if (JoinedGeneration != Of)
			{
				JoinedGeneration = Of;
				JoinedCount = 0;
			}
			return JoinedCount;
		}

		std::atomic<bool> bBusy{ false };
		std::mutex Mutex;
		std::condition_variable Wake;
		std::condition_variable Done;
		std::vector<std::thread> Workers;
		const std::function<void(int32)>* Job = nullptr;
		int32 JobCount = 0;
		std::atomic<int32> Next{ 0 };
		int32 Helpers = 0;
		// Workers inside the open run.
		int32 Working = 0;
		uint64 Generation = 0;
		uint64 JoinedGeneration = 0;
		int32 JoinedCount = 0;
		int32 ThreadCount = 0;
		bool bStopping = false;
	};

	FWorkerPool& Pool()
	{
		static FWorkerPool Instance;
		return Instance;
	}
}

int32 YelkGetRenderThreadCount()
{
	return Pool().GetThreadCount();
}

void YelkSetRenderThreadCount(int32 Count)
{
	Pool().SetThreadCount(Count);
}

void YelkParallelFor(int32 Count, const std::function<void(int32)>& Body)
{
	Pool().Run(Count, Body);
}
