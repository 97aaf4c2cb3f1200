/*
 * Runs registration callbacks grouped by start-up phase. A helper built before its phase has run
 * parks its function in that phase's queue; one built afterwards calls it on the spot. Both paths
 * share one state object made on demand, and nothing here locks it.
 */
#include "Misc/DelayedAutoRegister.h"

#include <utility>
#include <vector>

namespace
{
	constexpr int32 PhaseCount = static_cast<int32>(EDelayedRegisterRunPhase::NumPhases);

	struct FPhases
	{
		std::vector<TFunction<void()>> Pending[PhaseCount];
		bool bDone[PhaseCount] = {};
	};

	// Made on first use, never destroyed: helpers are statics of other files.
	FPhases& Phases()
	{
		static FPhases* Instance = new FPhases();
		return *Instance;
	}

	int32 IndexOf(EDelayedRegisterRunPhase Phase)
	{
		const int32 Index = static_cast<int32>(Phase);
		// A value outside the enum's range lands in the last slot instead of indexing past the
		// arrays.
		return (Index >= 0 && Index < PhaseCount) ? Index : PhaseCount - 1;
	}
}

FDelayedAutoRegisterHelper::FDelayedAutoRegisterHelper(EDelayedRegisterRunPhase Phase, TFunction<void()> RegistrationFunction)
{
	const int32 Index = IndexOf(Phase);
	if (Phases().bDone[Index])
	{
		if (RegistrationFunction)
		{
			RegistrationFunction();
		}
		return;
	}
	Phases().Pending[Index].push_back(std::move(RegistrationFunction));
}

void FDelayedAutoRegisterHelper::RunAndClearDelayedAutoRegisterDelegates(EDelayedRegisterRunPhase Phase)
{
	const int32 Index = IndexOf(Phase);
	// The flag must go up before the queue is taken: a helper built by a running item then calls
	// its function at once and does not wait in a queue already emptied.
	Phases().bDone[Index] = true;
	// Work may hand over more work of this phase; that runs at once.
	std::vector<TFunction<void()>> Work;
	Work.swap(Phases().Pending[Index]);
	for (TFunction<void()>& Item : Work)
	{
		if (Item)
		{
			Item();
		}
	}
}

int32 FDelayedAutoRegisterHelper::NumPending(EDelayedRegisterRunPhase Phase)
{
	return static_cast<int32>(Phases().Pending[IndexOf(Phase)].size());
}
