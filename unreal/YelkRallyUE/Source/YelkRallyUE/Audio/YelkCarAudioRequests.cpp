// The request functions of UYelkCarAudio and Spatialise: game thread; each
// request is appended under the parameter lock, or dropped when its queue is
// full.
#include "Audio/YelkCarAudio.h"

#include "GameFramework/Actor.h"
#include "Misc/ScopeLock.h"
#include "Audio/YelkCarSoundState.h"
#include "Audio/YelkImpactMaterials.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Catches NaN before a clamp sees it, because std::clamp would hand a NaN straight through.
	float FiniteOr(float V, float Fallback)
	{
		return std::isfinite(V) ? V : Fallback;
	}
}

// A beep dropped by a full queue still appears in the event text.
void UYelkCarAudio::PlayBeep(bool bGo)
{
	if (!State.IsValid())
	{
		return;
	}
	{
		FScopeLock Lock(&State->ParamLock);
		if (int32(State->Beeps.size()) < YelkCarAudioLimits::MaxBeeps)
		{
			State->Beeps.push_back(bGo ? 1 : 0);
		}
	}
	EventText += bGo ? TEXT("beepGo ") : TEXT("beep ");
}

void UYelkCarAudio::PlayImpact(int32 Kind, float K)
{
	PlayImpactKind(std::clamp(Kind, 0, 2), K, LastFrame);
}

void UYelkCarAudio::PlayImpactKind(int32 Kind, float Strength, int32 Frame)
{
	if (!State.IsValid())
	{
		return;
	}
	Kind = std::clamp(Kind, 0, 2);
	// Crashes repeat at most every 10 frames, landings and hits every 5; a
	// frame below the last one (a rewind) always plays.
	const int32 Gap = Kind == 0 ? 10 : 5;
	// After a crash at frame 100, one at 105 is dropped and one at 110 plays. A negative frame
	// skips the test.
	if (Frame >= 0 && Frame >= LastHitFrame[Kind] && Frame - LastHitFrame[Kind] < Gap)
	{
		return;
	}
	// Stored before the queue is tried, so a hit lost to a full queue still opens its gap.
	LastHitFrame[Kind] = Frame;
	const float S = std::clamp(FiniteOr(Strength, 0.0f), 0.0f, 1.2f);
	{
		FScopeLock Lock(&State->ParamLock);
		if (int32(State->Hits.size()) < YelkCarAudioLimits::MaxHits)
		{
			// Hits take the component's current gain and pans, not a placement from Spatialise.
			State->Hits.push_back({ Kind, S, Gain, PanL, PanR });
		}
	}
	static const TCHAR* Names[3] = { TEXT("crash"), TEXT("land"), TEXT("hit") };
	EventText += FString::Printf(TEXT("%s:%.2f "), Names[Kind], S);
	CountEvent(FString(TEXT("rána ")) + Names[Kind]);
}

void UYelkCarAudio::PlayMaterialImpact(const FString& KindName, const FString& Material, const FString& Other, float Strength,
	float Speed, const FVector& Position, float Delay, float Mass)
{
	if (!State.IsValid())
	{
		return;
	}
	// Kind by name.
	static const TCHAR* Kinds[] = { TEXT("impact"), TEXT("dent"), TEXT("crack"), TEXT("shatter"), TEXT("bang"), TEXT("detach"), TEXT("kerb") };
	int32 Kind = -1;
	// The index becomes the event's Kind, so the order of the names must follow the numbering in
	// MaterialImpactEvent.
	for (int32 i = 0; i < 7; ++i)
	{
		if (KindName.Equals(Kinds[i], ESearchCase::IgnoreCase))
		{
			Kind = i;
		}
	}
	if (Kind < 0)
	{
		return;
	}

	// Materials.
	MaterialImpactEvent E;
	E.Kind = Kind;
	E.Material = Kind == 6 ? YelkMaterials::Rubber : MaterialIndex(Material.IsEmpty() ? FString(TEXT("metal")) : Material);
	E.Other = Other.IsEmpty() ? -1 : MaterialIndex(Other);
	E.OtherOrMetal = MaterialIndex(Other.IsEmpty() ? FString(TEXT("metal")) : Other);

	// Strength, from the mass when negative.
	float S = FiniteOr(Strength, 0.0f);
	// A negative strength asks for one from the mass: a quarter of the reference mass gives 0.5,
	// four times gives 2, cut to 1.5 below. A NaN strength is already 0 here and does not take
	// this path.
	if (S < 0.0f)
	{
		S = std::sqrt(std::max(FiniteOr(Mass, 0.0f), 0.0f) / GetImpactMaterial(E.Material).ReferenceMass);
	}
	E.Strength = std::clamp(S, 0.0f, 1.5f);
	E.Speed = FiniteOr(Speed, 0.0f);
	E.Delay = std::max(FiniteOr(Delay, 0.0f), 0.0f);

	// Placement.
	const FVector Where = Position.IsZero() ? OwnerLocation() : Position;
	// A position of exactly zero counts as not given and has become the owner's location.
	const CarAudioPlacement P = Spatialise(Where);
	E.Gain = P.Gain;
	E.PanL = P.PanL;
	E.PanR = P.PanR;
	E.Filter = P.Filter;
	{
		FScopeLock Lock(&State->ParamLock);
		if (int32(State->MaterialImpacts.size()) < YelkCarAudioLimits::MaxMaterialImpacts)
		{
			State->MaterialImpacts.push_back(E);
		}
	}
	EventText += FString::Printf(TEXT("%s/%s:%.2f "), *KindName, *Material, E.Strength);
	CountEvent(KindName + TEXT(" ") + Material + (!Other.IsEmpty() && Kind == 0 ? TEXT("/") + Other : FString()));
}

// Unlike PlayMaterialImpact, this uses Position as it is, even when zero, and writes no event
// text.
void UYelkCarAudio::SetRollSound(int32 Kind, int32 Id, const FString& Material, const FString& Other, float Speed, float Volume, const FVector& Position)
{
	if (!State.IsValid())
	{
		return;
	}
	const CarAudioPlacement P = Spatialise(Position);
	const RollEvent E{ Kind, Id, MaterialIndex(Material), MaterialIndex(Other), FiniteOr(Speed, 0.0f), FiniteOr(Volume, 0.0f), P.Gain, P.PanL, P.PanR, P.Filter };
	FScopeLock Lock(&State->ParamLock);
	if (int32(State->RollUpdates.size()) < YelkCarAudioLimits::MaxRollUpdates)
	{
		State->RollUpdates.push_back(E);
	}
}

// Layers three impacts at the owner: the dent at once, glass after 10 ms, the bang after 120 ms.
// Strength 1.0 gives a dent of 1.0, a shatter of 0.8 and a bang of 0.6; strength 0.5 gives 0.5, a
// crack of 0.7 and 0.3. Each takes its own queue slot, so a nearly full queue may keep only part
// of the set.
void UYelkCarAudio::PlayCrashSet(float Strength)
{
	const FVector P = OwnerLocation();
	const float S = FiniteOr(Strength, 0.0f);
	PlayMaterialImpact(TEXT("dent"), TEXT("metal"), FString(), std::clamp(S, 0.4f, 1.2f), SpeedCur * 0.44704f, P, 0.0f, 0.0f);
	if (S > 0.55f)
	{
		PlayMaterialImpact(TEXT("shatter"), TEXT("glass"), FString(), std::clamp(S * 0.8f, 0.3f, 1.0f), 0.0f, P, 0.01f, 0.0f);
	}
	else
	{
		PlayMaterialImpact(TEXT("crack"), TEXT("glass"), FString(), 0.7f, 0.0f, P, 0.01f, 0.0f);
	}
	PlayMaterialImpact(TEXT("bang"), TEXT("metal"), FString(), std::clamp(S * 0.6f, 0.2f, 0.8f), 0.0f, P, 0.12f, 0.0f);
}

CarAudioPlacement UYelkCarAudio::Spatialise(const FVector& Position) const
{
	CarAudioPlacement Out;
	if (!bListenerKnown)
	{
		return Out;
	}
	// The player's own car is not placed in the in-car view.
	if (bInCar && GetOwner() && (OwnerLocation() - Position).SizeSquared() < 160000.0)
	{
		return Out;
	}
	// From here on a unit is 5 cm, so the 320 units of full gain below are 16 m.
	const FVector D = (Position - ListenerPos) * 0.2;
	const double Distance = D.Size();
	if (!std::isfinite(Distance))
	{
		return Out;
	}
	// At 640 units the gain is 0.5 to the power 0.7, about 0.62.
	Out.Gain = Distance >= 320.0 ? float(std::pow(320.0 / Distance, 0.7)) : 1.0f;

	// Pan from the listener's forward and right axes.
	FVector F = ListenerRot.RotateVector(FVector(1, 0, 0));
	FVector R = ListenerRot.RotateVector(FVector(0, 1, 0));
	if (F.SizeSquared() < 1e-8)
	{
		F = FVector(0, 0, 0);
	}
	if (R.SizeSquared() < 1e-8)
	{
		R = FVector(0, 0, 0);
	}
	const double Side = D.Dot(R);
	// The 60 softens the pan close to the listener: a sound 60 units straight to the right gives P
	// = 0.5, PanL 0.38 and PanR 0.92. The absolute forward part makes front and back alike, and
	// the cosine and sine keep the summed power at 1.
	const double P = std::clamp(Side / (std::fabs(D.Dot(F)) + std::fabs(Side) + 60.0), -1.0, 1.0);
	const double Theta = (P + 1.0) * 3.14159265358979323846 / 4.0;
	Out.PanL = float(std::cos(Theta));
	Out.PanR = float(std::sin(Theta));
	// Loses a quarter per 1000 units and stays at 0.12 from 3520 units, 176 m.
	Out.Filter = float(std::max(0.12, 1.0 - 0.00025 * Distance));
	return Out;
}
