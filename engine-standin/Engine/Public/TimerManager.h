// FTimerManager: a world's timers. A timer calls its function once its delay
// has passed in game time (dilated, and standing while the world is paused),
// and a looping one then every Rate seconds: as often in one tick as its
// period fits, oldest deadline first. A function bound to an object is not
// called once that object is garbage; the timer is then dropped. A timer set
// from a timer's function first counts from the next tick.
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Engine/TimerHandle.h"

DECLARE_DELEGATE(FTimerDelegate);

class FTimerManager
{
public:
	// Sets (or resets) the timer of InOutHandle. A rate of 0 or less clears
	// it. The first call comes after InFirstDelay when that is 0 or more,
	// else after InRate.
	void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool InbLoop,
		float InFirstDelay = -1.0f);
	void SetTimer(FTimerHandle& InOutHandle, TFunction<void()>&& Callback, float InRate, bool InbLoop, float InFirstDelay = -1.0f);
	template <typename UserClass>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, void (UserClass::*InTimerMethod)(), float InRate,
		bool InbLoop = false, float InFirstDelay = -1.0f)
	{
		SetTimer(InOutHandle, FTimerDelegate::CreateUObject(InObj, InTimerMethod), InRate, InbLoop, InFirstDelay);
	}

	void ClearTimer(FTimerHandle& InHandle);
	// Clears every timer whose function is bound to Object.
	void ClearAllTimersForObject(const void* Object);
	bool TimerExists(FTimerHandle InHandle) const;
	bool IsTimerActive(FTimerHandle InHandle) const { return TimerExists(InHandle); }
	// Seconds until the next call; -1 for no such timer.
	float GetTimerRemaining(FTimerHandle InHandle) const;

	void Tick(float DeltaTime);
	void ClearAllTimers();

private:
	struct FTimer
	{
		uint64 Handle = 0;
		FTimerDelegate Delegate;
		double Rate = 0.0;
		double ExpireTime = 0.0;
		bool bLoop = false;
		bool bPending = false; // set during a tick: counts from the next tick
		uint64 Order = 0;
	};

	FTimer* Find(uint64 Handle);
	const FTimer* Find(uint64 Handle) const;

	TArray<FTimer> Timers;
	double InternalTime = 0.0;
	uint64 NextHandle = 1;
	uint64 NextOrder = 1;
	bool bTicking = false;
};
