// CarAudioEvents: the game-thread half that turns each new simulation step's
// audio state into the engine speed, the surface state, the car's velocity
// and the discrete sound requests.
#include "Audio/YelkCarAudio.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Called by the tick when a new step is likely. It accepts a state only if its frame has changed
// or the run restarted, refreshes the values that FillBlock interpolates, and then turns the
// impacts and contacts since the last accepted state into sounds.
void UYelkCarAudio::CarAudioEvents()
{
	CarAudioSimState S;
	if (!Source.IsValid() || !Source->GetAudioState(S))
	{
		return;
	}
	FVector Pose;
	FVector Prev;
	const bool bPoses = Source->GetPose(Pose) && Source->GetPreviousPose(Prev);

	// New-frame check: a continuation moves the interpolation on; a reset,
	// the first state or frames going backwards restart it flat.
	int32 N = 1;
	bool bContinuation = false;
	if (!S.bReset && bHaveAudioState && S.Frame >= LastFrame)
	{
		N = S.Frame - LastFrame;
		// The same frame again changes nothing, not even TimeSinceSimFrame, which is how the tick
		// comes to notice a stalled simulation.
		if (N < 1)
		{
			return;
		}
		RpmPrev = RpmCur;
		SpeedPrev = SpeedCur;
		bContinuation = true;
	}
	else
	{
		// With both ends of the interpolation equal, every alpha gives the same value, so there is
		// no glide from the old run.
		RpmPrev = S.Rpm;
		SpeedPrev = S.SpeedMph;
	}

	// Engine and surface.
	RpmCur = S.Rpm;
	SpeedCur = S.SpeedMph;
	bThrottle = S.bThrottle;
	bCut = S.bCutA || S.bCutB;
	bEngineRunning = S.bEngineRunning;
	Surface = S.Surface;
	bGround = S.bGround;
	bSkidA = (S.SkidFlags & 2) != 0;
	bSkidO = (S.SkidFlags & 4) != 0;
	bSlipValid = S.bSlipValid;
	Slip = S.bSlipValid ? S.Slip : 0.0f;
	SlipRoad = -1.0f;
	SlipOff = -1.0f;
	for (const CarAudioWheel& W : S.Wheels)
	{
		if (W.Slip >= 0.0f && W.Surface > 0)
		{
			// The largest slip on surfaces 1 and 3 is kept apart from that on the others; -1
			// remains where no wheel qualifies.
			float& Target = W.Surface == 1 || W.Surface == 3 ? SlipRoad : SlipOff;
			Target = std::max(Target, W.Slip);
		}
	}

	// Car velocity over one step of 0.05 s, centimetres to metres.
	CarVelocity = FVector(0, 0, 0);
	bCarVelocityValid = false;
	if (bPoses && bContinuation)
	{
		// The factor is 0.01 / 0.05, so 100 cm in a step is 20 m/s. Above 150 m/s the move counts
		// as a jump and the velocity is dropped, which also leaves out the Doppler effect.
		CarVelocity = (Pose - Prev) * 0.2;
		bCarVelocityValid = CarVelocity.SizeSquared() <= 22500.0;
		if (!bCarVelocityValid)
		{
			CarVelocity = FVector(0, 0, 0);
		}
	}
	const float V = SpeedCur * 0.44704f;
	const FVector P = GetOwner() ? OwnerLocation() : Pose;

	// After a restart the impacts are passed over, and only the values above are taken.
	if (bContinuation)
	{
		bool bWallMetal = false;
		// Looked up before the main loop, so the order of the impacts does not matter. Such an
		// entry makes no sound itself but turns other wall hits into metal on metal.
		for (const CarAudioImpact& I : S.Impacts)
		{
			bWallMetal = bWallMetal || (I.Kind == 0 && I.SubKind == 2);
		}
		int32 GroupFrame = INT_MIN;
		bool bCrash = false;
		bool bLanding = false;
		float ScrapeSum = 0.0f;
		bool bAnyScrape = false;
		for (const CarAudioImpact& I : S.Impacts)
		{
			if ((I.Kind == 1 || I.Kind == 2) && I.Frame != GroupFrame)
			{
				// Crashes and landings are gathered per frame and played when the frame changes.
				// The first call finds both flags false and does nothing; the call after the loop
				// plays the last group.
				FlushStepImpacts(bCrash, bLanding, GroupFrame, S.Crash);
				GroupFrame = I.Frame;
			}
			switch (I.Kind)
			{
			case 0: // collision
			{
				CountEvent(FString::Printf(TEXT("událost COLL.fx druh %d"), I.SubKind));
				if (I.Strength <= 0.02f || I.SubKind == 2)
				{
					break;
				}
				const float T = float(I.Frame) * 0.05f;
				const float Sv = std::min(I.Strength, 1.0f);
				// Within 0.15 s a new hit must be 1.5 times as strong to be heard: after 0.4 at
				// frame 100, 0.5 at frame 102 is dropped and 0.7 plays. The middle test ignores a
				// stored time that lies ahead, as after a restart of the frame count.
				if (T - LastWallHitTime < 0.15f && LastWallHitTime <= T && Sv < 1.5f * LastWallHitStrength)
				{
					break;
				}
				LastWallHitTime = T;
				LastWallHitStrength = Sv;
				if (I.SubKind == 1)
				{
					PlayMaterialImpact(TEXT("impact"), TEXT("metal"), TEXT("wood"), 0.75f * Sv + 0.25f, V, P, 0.0f, 0.0f);
				}
				else if (bWallMetal)
				{
					PlayMaterialImpact(TEXT("impact"), TEXT("metal"), TEXT("metal"), 0.7f * Sv + 0.3f, V, P, 0.0f, 0.0f);
				}
				else if (std::fabs(I.Strength - 0.6f) >= 0.00001f)
				{
					PlayMaterialImpact(TEXT("impact"), TEXT("metal"), TEXT("concrete"), 0.8f * Sv + 0.2f, V, P, 0.0f, 0.0f);
					if (Sv >= 0.3f)
					{
						SetRollSound(0, 1, TEXT("metal"), TEXT("concrete"), V, 0.8f * Sv + 0.35f, P);
						CountEvent(TEXT("drhnutí o stěnu"));
					}
				}
				else
				{
					// Reached only when the strength is 0.6 to within 0.00001; it plays at a fixed
					// level and starts no scrape.
					PlayMaterialImpact(TEXT("impact"), TEXT("metal"), TEXT("asphalt"), 0.4f, V, P, 0.0f, 0.0f);
				}
				break;
			}
			case 1:
				bCrash = true;
				CountEvent(TEXT("událost náraz (CF 10h)"));
				break;
			case 2:
				bLanding = true;
				CountEvent(TEXT("událost dopad (CF 20h)"));
				break;
			case 3:
				CountEvent(TEXT("událost obrubník"));
				if (V > 1.5f)
				{
					PlayMaterialImpact(TEXT("kerb"), TEXT("rubber"), TEXT("concrete"), std::clamp(V * 0.04f + 0.25f, 0.0f, 1.0f), V, P, 0.0f, 0.0f);
				}
				break;
			case 4:
				bAnyScrape = true;
				// Fractions are cut off before summing, so a strength of 0.9 adds nothing.
				ScrapeSum += std::trunc(I.Strength);
				break;
			case 5:
			{
				CountEvent(TEXT("událost těleso ") + I.Material);
				const double Dx = P.X - I.Position.X;
				const double Dy = P.Y - I.Position.Y;
				// An object closer than 450 cm to the car, height ignored, sounds as if it struck
				// metal.
				const TCHAR* OtherName = std::sqrt(Dx * Dx + Dy * Dy) >= 450.0 ? TEXT("asphalt") : TEXT("metal");
				// The strength is passed as the mass.
				PlayMaterialImpact(TEXT("impact"), I.Material, OtherName, -1.0f, I.Speed, I.Position, 0.0f, I.Strength);
				break;
			}
			default:
				break;
			}
		}
		FlushStepImpacts(bCrash, bLanding, GroupFrame, S.Crash);

		// Body scrape.
		if (!bAnyScrape || ScrapeSum < 1.0f)
		{
			BodyScrapeCount = 0;
		}
		else if (++BodyScrapeCount > 2 && V > 2.0f)
		{
			// Needs a third accepted state in a row with scraping. The sum covers N steps, so it
			// is divided by N: a sum of 3 over 2 steps gives 0.75.
			SetRollSound(0, 2, TEXT("metal"), TEXT("asphalt"), V, std::clamp(0.5f * ScrapeSum / float(N), 0.15f, 1.0f), P);
			CountEvent(TEXT("drhnutí karoserie"));
		}

		// Rolling objects.
		for (const CarAudioRoll& R : S.Rolls)
		{
			// Ids from 100 up are meant to keep objects apart from the car's own sounds, 1 to 3.
			SetRollSound(0, 100 + R.Object, R.Material, TEXT("asphalt"), R.Speed, R.Volume, R.Position);
		}

		// Body sliding, and the tip-over knock.
		if (S.bBodyContact && bBodyContact)
		{
			if (V > 0.5f)
			{
				// Turning of the body per step makes the slide louder: a change of 0.05 in one
				// step gives 0.4, and at 10 m/s the volume is 0.25 + 0.1 + 0.4 = 0.75.
				const float Z = std::clamp(8.0f / float(N) * std::fabs(S.BodyAngle - BodyAngle), 0.0f, 1.0f);
				SetRollSound(1, 3, TEXT("metal"), TEXT("metal"), V, std::min(1.2f, 0.025f * V + 0.1f + Z), P);
			}
			// True only on the step that crosses the limit, so a car lying on its side does not
			// knock again.
			if (std::fabs(S.BodyAngle) >= 1.3499991f && std::fabs(BodyAngle) < 1.3499991f)
			{
				PlayMaterialImpact(TEXT("impact"), TEXT("metal"), TEXT("metal"), 0.5f, V, P, 0.0f, 0.0f);
			}
		}
	}

	// The old values are overwritten only now, because the contact, angle and crash tests above
	// compare against the previous state.
	bBodyContact = S.bBodyContact;
	Gear = S.Gear;
	BodyAngle = S.BodyAngle;
	Crash = S.Crash;
	LastFrame = S.Frame;
	bHaveAudioState = true;
	TimeSinceSimFrame = 0.0f;
	// Written after the update, so that the row shows this step's frame, gear and crash count.
	AppendCsvRow(0, S.Rpm, bThrottle, SpeedCur, Slip);
}

void UYelkCarAudio::FlushStepImpacts(bool& bCrash, bool& bLanding, int32 GroupFrame, int32 StateCrash)
{
	// A landing in the same frame as a crash is not played.
	if (bCrash)
	{
		// Speed is in mph: 35 gives 0.95, and the cap of 1.2 is reached at 52.5.
		const float S = std::min(1.2f, SpeedCur / 70.0f + 0.45f);
		PlayImpactKind(0, S, GroupFrame);
		// Crash still holds the previous state's value here, so the crash set plays only when the
		// count leaves zero.
		if (StateCrash != 0 && Crash == 0)
		{
			PlayCrashSet(S);
		}
	}
	else if (bLanding)
	{
		PlayImpactKind(1, std::min(1.0f, SpeedCur / 120.0f + 0.5f), GroupFrame);
	}
	bCrash = false;
	bLanding = false;
}
