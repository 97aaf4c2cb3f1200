// FTSTicker: callbacks run by the engine's frame loop (the core ticker). A
// callback returns true to stay registered. One with a delay runs when that
// much time has passed since it was added or last ran; one without runs on
// every tick. Callbacks added during a tick first run on the next one; one
// removed during a tick does not run after its removal.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Delegates/Delegate.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

#include <mutex>

DECLARE_DELEGATE_RetVal_OneParam(bool, FTickerDelegate, float);

class FTSTicker
{
	struct FElement;

public:
	using FDelegateHandle = TWeakPtr<FElement>;

	static FTSTicker& GetCoreTicker();

	FDelegateHandle AddTicker(const FTickerDelegate& Delegate, float Delay = 0.0f);
	FDelegateHandle AddTicker(const TCHAR* Name, float Delay, TFunction<bool(float)> Function);
	static void RemoveTicker(FDelegateHandle Handle);

	// Advances the ticker's clock by DeltaTime seconds and runs what is due,
	// each with DeltaTime.
	void Tick(float DeltaTime);
	int32 NumTickers() const;

private:
	struct FElement
	{
		double FireTime = 0.0;
		float Delay = 0.0f;
		FTickerDelegate Delegate;
		bool bRemoved = false;
	};

	mutable std::recursive_mutex Lock;
	double CurrentTime = 0.0;
	TArray<TSharedPtr<FElement>> Elements;
	TArray<TSharedPtr<FElement>> Added;
};

// The older name of the core ticker.
using FTicker = FTSTicker;
