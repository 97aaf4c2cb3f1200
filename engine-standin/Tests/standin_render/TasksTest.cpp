// Background tasks, the many-producer queue, critical sections and atomics.
#include "Async/Async.h"
#include "Containers/Queue.h"
#include "HAL/CriticalSection.h"
#include "HAL/PlatformAtomics.h"
#include "Misc/ScopeLock.h"
#include "Standin/StandinTasks.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(StandinTasks, ManyProducersOneConsumerLoseNothingAndKeepEachProducersOrder)
{
	constexpr int32 Producers = 6;
	constexpr int32 Items = 2000;
	TQueue<int32, EQueueMode::Mpsc> Queue;
	volatile int32 Started = 0;
	FCriticalSection Section;
	int64 LockedSum = 0;
	for (int32 Producer = 0; Producer < Producers; ++Producer)
	{
		AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask, [&, Producer]() {
			FPlatformAtomics::InterlockedIncrement(&Started);
			for (int32 Item = 0; Item < Items; ++Item)
			{
				// Packs producer and item into one number that the consumer splits again: producer
				// 2's item 3 travels as 4003, and 4003 / 2000 gives 2, remainder 3.
				Queue.Enqueue(Producer * Items + Item);
				// Taken after the enqueue, so producers still race each other in the queue; only
				// the plain sum needs the lock.
				FScopeLock Lock(&Section);
				LockedSum += Item;
			}
		});
	}
	// Starts at -1 so that item 0 passes the strict comparison, which also fails on a repeated
	// item.
	std::vector<int32> Last(Producers, -1);
	int32 Received = 0;
	while (Received < Producers * Items)
	{
		int32 Value = 0;
		if (!Queue.Dequeue(Value))
		{
			std::this_thread::yield();
			continue;
		}
		const int32 Producer = Value / Items;
		EXPECT_GT(Value % Items, Last[Producer]) << "a producer's items arrive in order";
		Last[Producer] = Value % Items;
		++Received;
	}
	// The last item can be dequeued before its producer has added it to the sum, and the tasks
	// hold references to these locals.
	YelkWaitForStandinTasks();
	EXPECT_TRUE(Queue.IsEmpty());
	EXPECT_EQ(FPlatformAtomics::AtomicRead(&Started), Producers);
	EXPECT_EQ(LockedSum, int64(Producers) * Items * (Items - 1) / 2);
}

TEST(StandinTasks, HeldTasksWaitAndRunOnAWorkerWhenReleased)
{
	// Held before the task is queued, or a worker could run it at once.
	YelkHoldStandinTasks(true);
	std::thread::id RanOn;
	volatile int32 Done = 0;
	AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask, [&]() {
		RanOn = std::this_thread::get_id();
		FPlatformAtomics::InterlockedExchange(&Done, 1);
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(FPlatformAtomics::AtomicRead(&Done), 0);
	YelkHoldStandinTasks(false);
	YelkWaitForStandinTasks();
	EXPECT_EQ(FPlatformAtomics::AtomicRead(&Done), 1);
	// Read only after the wait, since the task writes this plain variable on its own thread.
	EXPECT_NE(RanOn, std::this_thread::get_id());
	EXPECT_GE(YelkNumStandinWorkers(), 2);
}
