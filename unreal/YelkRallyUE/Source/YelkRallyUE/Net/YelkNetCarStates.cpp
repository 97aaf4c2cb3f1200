/*
 * Carries car states between the race and the connection. The own state goes out unreliably,
 * without a resend, and received batches are split into one history per car, from which
 * SampleRemoteCar draws a state.
 */
#include "Net/YelkNetSubsystem.h"

void UYelkNetSubsystem::SendCarState(const NetCarSample& Sample)
{
	// The hook runs before the connection check, so it sees samples that are not sent.
	if (OnCarStateSent)
	{
		OnCarStateSent(Sample);
	}
	if (!Client || !Client->bLoggedIn || Client->Connection->State != HandshakeState::Established)
	{
		return;
	}
	Client->Connection->Session->SendUnreliable(EncodeNetCarState(Sample));
}

void UYelkNetSubsystem::ReceiveCarStates(const uint8* Bytes, int32 Length)
{
	TArray<NetCarSample> Samples;
	uint32 ServerValue = 0;
	if (!DecodeNetCarStateBatch(Bytes, Length, Samples, ServerValue))
	{
		return;
	}
	// One arrival time serves the whole batch, as its states came together.
	const double NowMs = GetLocalMs();
	for (const NetCarSample& Sample : Samples)
	{
		// The server echoes the own car too.
		if (OwnSlot != 0 && Sample.CarId == OwnSlot)
		{
			continue;
		}
		NetCarHistory* History = CarHistories.Find(Sample.CarId);
		if (!History)
		{
			History = &CarHistories.Add(Sample.CarId, NetCarHistory());
			History->CarId = Sample.CarId;
		}
		AddNetCarState(*History, Sample, NowMs);
	}
}

bool UYelkNetSubsystem::SampleRemoteCar(int32 CarId, double NowMs, double DelayMs, NetCarSample& OutSample,
	double& OutAgeSeconds) const
{
	const NetCarHistory* History = CarHistories.Find(CarId);
	return History && SampleNetCarHistory(*History, NowMs, DelayMs, OutSample, OutAgeSeconds);
}
