/*
 * Runs timed callbacks on a clock that moves only when Tick is given a delta. New callbacks wait
 * in Added until a Tick moves them to Elements, so one added by a callback has to wait for a later
 * Tick. Removal only sets bRemoved, and Tick erases the element afterwards. Tick releases the
 * lock, which guards the lists and CurrentTime, before it calls out.
 */
#include "Containers/Ticker.h"
#include "Templates/UnrealTemplate.h"

FTSTicker& FTSTicker::GetCoreTicker()
{
	// Never deleted, so it stays usable while other statics are destroyed at exit.
	static FTSTicker* Ticker = new FTSTicker();
	return *Ticker;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const FTickerDelegate& Delegate, float Delay)
{
	std::lock_guard<std::recursive_mutex> Guard(Lock);
	TSharedPtr<FElement> Element = MakeShared<FElement>();
	Element->Delay = Delay;
	Element->FireTime = CurrentTime + Delay;
	Element->Delegate = Delegate;
	Added.Add(Element);
	return FDelegateHandle(Element);
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const TCHAR* Name, float Delay, TFunction<bool(float)> Function)
{
	return AddTicker(FTickerDelegate::CreateLambda(MoveTemp(Function)), Delay);
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
	if (TSharedPtr<FElement> Element = Handle.Pin())
	{
		Element->bRemoved = true;
	}
}

void FTSTicker::Tick(float DeltaTime)
{
	TArray<TSharedPtr<FElement>> Due;
	{
		std::lock_guard<std::recursive_mutex> Guard(Lock);
		Elements.Append(MoveTemp(Added));
		Added.Reset();
		CurrentTime += DeltaTime;
		Elements.RemoveAll([](const TSharedPtr<FElement>& Element) { return Element->bRemoved; });
		for (const TSharedPtr<FElement>& Element : Elements)
		{
			if (Element->FireTime <= CurrentTime)
			{
				Due.Add(Element);
			}
		}
	}
	for (const TSharedPtr<FElement>& Element : Due)
	{
		// An earlier callback in this same pass may have removed this one.
		if (Element->bRemoved)
		{
			continue;
		}
		// Returning true keeps the ticker; false or an unbound delegate ends it.
		const bool bKeep = Element->Delegate.IsBound() && Element->Delegate.Execute(DeltaTime);
		std::lock_guard<std::recursive_mutex> Guard(Lock);
		if (bKeep)
		{
			// Counted from now, not from the time it was due: with a delay of 1 and steps of 0.75
			// it fires at 1.5 and 3.0.
			Element->FireTime = CurrentTime + Element->Delay;
		}
		else
		{
			Element->bRemoved = true;
		}
	}
	std::lock_guard<std::recursive_mutex> Guard(Lock);
	Elements.RemoveAll([](const TSharedPtr<FElement>& Element) { return Element->bRemoved; });
}

int32 FTSTicker::NumTickers() const
{
	std::lock_guard<std::recursive_mutex> Guard(Lock);
	int32 Count = 0;
	for (const TSharedPtr<FElement>& Element : Elements)
	{
		Count += Element->bRemoved ? 0 : 1;
	}
	for (const TSharedPtr<FElement>& Element : Added)
	{
		Count += Element->bRemoved ? 0 : 1;
	}
	return Count;
}
