/*
 * Calls delegates after a delay, once or repeatedly, against a clock that advances only in Tick.
 * SetTimer stores an absolute deadline, and Tick fires the due timers one by one, searching the
 * list afresh each time because a callback may change it. Handles are numbers rather than
 * pointers, so they survive moves within the array.
 */
#include "TimerManager.h"

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool InbLoop,
	float InFirstDelay)
{
	// Reusing a handle replaces its timer. This comes before the checks, so a rate of zero or an
	// unbound delegate just clears the old one.
	ClearTimer(InOutHandle);
	if (InRate <= 0.0f || !InDelegate.IsBound())
	{
		return;
	}
	FTimer Timer;
	Timer.Handle = NextHandle++;
	Timer.Delegate = InDelegate;
	Timer.Rate = InRate;
	Timer.bLoop = InbLoop;
	// A negative first delay means one full rate; zero makes the timer due at the next Tick.
	Timer.ExpireTime = InternalTime + (InFirstDelay >= 0.0f ? InFirstDelay : InRate);
	// A timer set by a callback waits for the next Tick. Otherwise one that keeps setting itself
	// with no delay would hold the loop below forever.
	Timer.bPending = bTicking;
	Timer.Order = NextOrder++;
	Timers.Add(Timer);
	InOutHandle.Handle = Timer.Handle;
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, TFunction<void()>&& Callback, float InRate, bool InbLoop, float InFirstDelay)
{
	SetTimer(InOutHandle, FTimerDelegate::CreateLambda(std::move(Callback)), InRate, InbLoop, InFirstDelay);
}

void FTimerManager::ClearTimer(FTimerHandle& InHandle)
{
	if (InHandle.IsValid())
	{
		const uint64 Handle = InHandle.Handle;
		Timers.RemoveAll([Handle](const FTimer& Timer) { return Timer.Handle == Handle; });
	}
	InHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
	if (Object != nullptr)
	{
		Timers.RemoveAll([Object](const FTimer& Timer) { return Timer.Delegate.IsBoundToObject(Object); });
	}
}

void FTimerManager::ClearAllTimers()
{
	Timers.Empty();
}

FTimerManager::FTimer* FTimerManager::Find(uint64 Handle)
{
	return Timers.FindByPredicate([Handle](const FTimer& Timer) { return Timer.Handle == Handle; });
}

const FTimerManager::FTimer* FTimerManager::Find(uint64 Handle) const
{
	return Timers.FindByPredicate([Handle](const FTimer& Timer) { return Timer.Handle == Handle; });
}

bool FTimerManager::TimerExists(FTimerHandle InHandle) const
{
	return InHandle.IsValid() && Find(InHandle.Handle) != nullptr;
}

float FTimerManager::GetTimerRemaining(FTimerHandle InHandle) const
{
	const FTimer* Timer = InHandle.IsValid() ? Find(InHandle.Handle) : nullptr;
	// Minus one stands for a timer that doesn't exist.
	return Timer ? static_cast<float>(Timer->ExpireTime - InternalTime) : -1.0f;
}

void FTimerManager::Tick(float DeltaTime)
{
	bTicking = true;
	InternalTime += DeltaTime;
	for (;;)
	{
		// The due timer with the earliest deadline (the earlier set on a tie).
		const FTimer* Due = nullptr;
		for (const FTimer& Timer : Timers)
		{
			if (!Timer.bPending && Timer.ExpireTime <= InternalTime &&
				(Due == nullptr || Timer.ExpireTime < Due->ExpireTime || (Timer.ExpireTime == Due->ExpireTime && Timer.Order < Due->Order)))
			{
				Due = &Timer;
			}
		}
		if (Due == nullptr)
		{
			break;
		}
		// Due points into Timers, which the removal or the callback may shift, so the handle and
		// delegate are copied out first.
		const uint64 Handle = Due->Handle;
		const FTimerDelegate Delegate = Due->Delegate;
		FTimer* Timer = Find(Handle);
		if (Timer->bLoop && Delegate.IsBound())
		{
			// Counts from the old deadline, not from now, so no time is lost. With a rate of 0.5,
			// a first tick of 1.2 seconds fires for 0.5 and 1.0 and leaves the next deadline at
			// 1.5.
			Timer->ExpireTime += Timer->Rate;
		}
		else
		{
			// Removed before its call, so the callback finds the timer gone and may set it again.
			// A looping timer whose delegate is no longer bound ends here too.
			Timers.RemoveAll([Handle](const FTimer& Entry) { return Entry.Handle == Handle; });
		}
		// The call may set or clear timers; nothing above is held across it.
		Delegate.ExecuteIfBound();
	}
	for (FTimer& Timer : Timers)
	{
		// Timers set during this Tick may fire from the next one on.
		Timer.bPending = false;
	}
	bTicking = false;
}
