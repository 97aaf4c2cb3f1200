// The car sound measured: RenderCarSound with fixed parameter blocks, read by
// spectral peaks and levels.
#include "AudioMeasure.h"
#include "Audio/YelkCarAudio.h"
#include "Audio/YelkEngineProfiles.h"

#include <gtest/gtest.h>

namespace
{
	constexpr float Rate = 48000.0f;

	// Parameters for the engine alone: with the effects volume at 0, tyres, wind and hits cannot
	// disturb the measured pitch or level.
	CarAudioParams EngineOnly(float Rpm)
	{
		CarAudioParams P = AudibleParams();
		P.Rpm = Rpm;
		P.bThrottle = 1;
		P.bEngineOn = 1;
		P.SfxVolume = 0.0f;
		return P;
	}
}

// The four-cylinder fires twice a revolution: rpm x 4 / 120 Hz.
TEST(CarSoundRender, EngineFundamentalFollowsTheFiringFrequency)
{
	struct FCase
	{
		float Rpm;
		double Expected;
	};
	for (const FCase& C : { FCase{ 1500.0f, 50.0 }, FCase{ 3000.0f, 100.0 }, FCase{ 6000.0f, 200.0 } })
	{
		auto State = MakeSynthState(TEXT("YKR1"));
		const FRendered R = RenderFor(*State, EngineOnly(C.Rpm), 2.0f);
		// Drops the first second, in which the levels are still coming up, and measures the half
		// second after it.
		const std::vector<float> Window = Slice(R.Left, 48000, 24000);
		// The search runs from 0.6 to 1.4 times the expected pitch. For 100 Hz that is 60 to 140
		// Hz, which leaves out both 50 and 200 Hz, so an octave cannot be taken for the
		// fundamental.
		const double F = Fundamental(Window, Rate, C.Expected * 0.6, C.Expected * 1.4, 0.5);
		EXPECT_NEAR(F, C.Expected, C.Expected * 0.04) << "rpm " << C.Rpm;
		EXPECT_TRUE(AllFiniteWithin(R, 1.0f));
	}
}

TEST(CarSoundRender, DopplerFactorInTheRpmShiftsThePitchItsWay)
{
	// The component folds the Doppler factor into the rpm (a car coming
	// closer raises it, one going away lowers it).
	double Measured[2];
	const float Factors[2] = { 1.08f, 0.92f };
	for (int32 k = 0; k < 2; ++k)
	{
		auto State = MakeSynthState(TEXT("YKR1"));
		// 3000 x 1.08 = 3240 rpm fires at 108 Hz and 3000 x 0.92 = 2760 rpm at 92 Hz. Both lie
		// inside the searched 70 to 130 Hz.
		const FRendered R = RenderFor(*State, EngineOnly(3000.0f * Factors[k]), 2.0f);
		Measured[k] = Fundamental(Slice(R.Left, 48000, 24000), Rate, 70.0, 130.0, 0.25);
	}
	EXPECT_NEAR(Measured[0], 108.0, 3.0);
	EXPECT_NEAR(Measured[1], 92.0, 3.0);
}

TEST(CarSoundRender, UnknownCarUsesTheDefaultRowAndLowRpmRendersAsThreeHundred)
{
	// A name without a row of its own gets the twelve-cylinder default, and known names are found
	// in lower case too.
	EXPECT_EQ(FindEngineProfile(TEXT("NONE")).Cylinders, 12);
	EXPECT_EQ(FindEngineProfile(TEXT("ykcr")).Cylinders, 2);
	auto A = MakeSynthState(TEXT("YKR1"));
	auto B = MakeSynthState(TEXT("YKR1"));
	const FRendered Low = RenderFor(*A, EngineOnly(50.0f), 1.0f);
	const FRendered Floor = RenderFor(*B, EngineOnly(300.0f), 1.0f);
	// Compared sample for sample. Each run needs its own fresh state, since a state carries its
	// phases and filters on from one block to the next.
	EXPECT_EQ(Low.Left, Floor.Left);
}

TEST(CarSoundRender, TyreNoiseRisesWithSlip)
{
	double Levels[3];
	const float Slips[3] = { 0.5f, 1.0f, 1.3f };
	for (int32 k = 0; k < 3; ++k)
	{
		auto State = MakeSynthState();
		CarAudioParams P = AudibleParams();
		// With the engine muted and the car off the ground, only the slip differs between the
		// three runs.
		P.EngineVolume = 0.0f;
		P.SpeedMph = 40.0f;
		P.SlipRoad = Slips[k];
		P.bGround = 0; // no rumble: the squeal alone
		const FRendered R = RenderFor(*State, P, 2.0f);
		Levels[k] = Rms(R.Left, 48000);
	}
	// Below a slip of 0.75 nothing squeals: only the wind of 40 mph is left.
	EXPECT_GT(Levels[1], Levels[0] * 5.0);
	EXPECT_GT(Levels[2], Levels[1] * 1.5);
}

TEST(CarSoundRender, SynthesisedSquealPeaksNearItsPitch)
{
	auto State = MakeSynthState();
	CarAudioParams P = AudibleParams();
	P.EngineVolume = 0.0f;
	P.SpeedMph = 60.0f;
	P.Slip = 1.3f; // the car's slip on tarmac
	P.bGround = 0;
	const FRendered R = RenderFor(*State, P, 2.0f);
	// The vibrato moves the squeal between about 1113 and 1353 Hz during this half second. That is
	// why three probes within the range are added up and compared with three well outside it.
	const std::vector<float> W = Slice(R.Left, 48000, 24000);
	// 900 + 500 x 60/90 = 1233 Hz, with a vibrato of +-120 Hz.
	const double Inside = Magnitude(W, 1233.0, Rate) + Magnitude(W, 1180.0, Rate) + Magnitude(W, 1290.0, Rate);
	const double Outside = Magnitude(W, 600.0, Rate) + Magnitude(W, 3000.0, Rate) + Magnitude(W, 300.0, Rate);
	EXPECT_GT(Inside, 4.0 * Outside);
}

TEST(CarSoundRender, WindRisesWithSpeed)
{
	double Levels[3];
	const float Speeds[3] = { 30.0f, 80.0f, 150.0f };
	for (int32 k = 0; k < 3; ++k)
	{
		auto State = MakeSynthState();
		CarAudioParams P = AudibleParams();
		P.EngineVolume = 0.0f;
		P.SpeedMph = Speeds[k];
		P.bGround = 0; // airborne: wind only
		const FRendered R = RenderFor(*State, P, 4.0f);
		// Only the last of the four seconds counts, when the levels have had time to settle.
		Levels[k] = Rms(R.Left, 48000 * 3);
	}
	EXPECT_GT(Levels[1], Levels[0] * 2.0);
	EXPECT_GT(Levels[2], Levels[1] * 2.0);
}

TEST(CarSoundRender, WallHitRingsWithTheMaterialsModes)
{
	auto State = MakeSynthState();
	CarAudioParams P = AudibleParams();
	P.EngineVolume = 0.0f;
	P.bGround = 0;
	RenderFor(*State, P, 0.5f); // let the master volume come up
	{
		// The block ends the lock before the next render, which takes the impact from this queue.
		FScopeLock Lock(&State->ParamLock);
		MaterialImpactEvent E;
		E.Kind = 0;
		E.Material = YelkMaterials::Concrete; // a wall: 95 and 240 Hz
		E.Other = -1;
		E.Strength = 1.0f;
		E.Speed = 10.0f;
		State->MaterialImpacts.push_back(E);
	}
	const FRendered Before = RenderFor(*State, P, 0.0f);
	const FRendered R = RenderFor(*State, P, 0.3f);
	// The first 50 ms against the stretch from 250 to 300 ms, the end of the render. A hit must
	// have died down to less than a twentieth by then.
	const double Peak = Rms(R.Left, 0, 2400);
	const double Tail = Rms(R.Left, 12000, 14400);
	EXPECT_GT(Peak, 1e-3);
	EXPECT_GT(Peak, 20.0 * Tail); // a transient, not a tone
	// The modes of concrete stand out of the neighbouring bands. Their
	// frequencies are spread by +-5 % per hit, so the band is searched.
	const std::vector<float> W = Slice(R.Left, 0, 4800);
	double Mode = 0.0;
	// Times 1.1 this covers 93.5 to 115.5 Hz. The 95 Hz mode, spread by 5 % and scaled by 1.1,
	// lies between about 99 and 110 Hz, so the search always contains it.
	for (double F = 85.0; F <= 105.0; F += 2.0)
	{
		Mode = std::max(Mode, Magnitude(W, F * 1.1, Rate)); // the impact's frequency scale 1.1
	}
	EXPECT_GT(Mode, 3.0 * Magnitude(W, 1500.0, Rate));
	EXPECT_GT(Mode, 3.0 * Magnitude(W, 3000.0, Rate));
}

TEST(CarSoundRender, ChannelsFollowTheCarsPans)
{
	auto State = MakeSynthState();
	CarAudioParams P = EngineOnly(3000.0f);
	P.PanL = 0.2f;
	P.PanR = 0.98f;
	const FRendered R = RenderFor(*State, P, 2.0f);
	const double L = Rms(R.Left, 48000);
	const double Rr = Rms(R.Right, 48000);
	// The level ratio must be that of the pans, 0.98 / 0.2 = 4.9, within a tenth.
	EXPECT_NEAR(Rr / L, 0.98 / 0.2, 0.98 / 0.2 * 0.1);
}

TEST(CarSoundRender, BeepsAreSquareWavesOfTheirPitchAndLength)
{
	struct FCase
	{
		bool bGo;
		double Hz;
		double Length;
	};
	for (const FCase& C : { FCase{ false, 440.0, 0.18 }, FCase{ true, 880.0, 0.5 } })
	{
		auto State = MakeSynthState();
		CarAudioParams P = AudibleParams();
		P.EngineVolume = 0.0f;
		P.bGround = 0;
		RenderFor(*State, P, 1.0f);
		{
			FScopeLock Lock(&State->ParamLock);
			State->Beeps.push_back(C.bGo ? 1 : 0);
		}
		const FRendered R = RenderFor(*State, P, 1.0f);
		const std::vector<float> W = Slice(R.Left, 0, 4096);
		// A square wave has only odd harmonics, so 1.5 times the pitch falls into a gap: for 440
		// Hz the probe at 660 Hz lies between 440 and 1320 Hz.
		EXPECT_GT(Magnitude(W, C.Hz, Rate), 5.0 * Magnitude(W, C.Hz * 1.5, Rate));
		EXPECT_GT(Rms(R.Left, 0, 2000), 0.01);
		// Silence is checked from 100 frames after the end. For 0.18 s, which is 8640 frames, that
		// is from frame 8740 to 10640.
		EXPECT_LT(Rms(R.Left, size_t(C.Length * Rate) + 100, size_t(C.Length * Rate) + 2000), 1e-4);
	}
}

TEST(CarSoundRender, NineBeepsQueueEightAndBothKindsPlayInOneBlock)
{
	// Nine requests, start and plain beeps in turn: the game thread's queue
	// keeps the first eight (four of each kind) and drops the ninth; the next
	// block starts all eight, and both kinds sound in it.
	UYelkCarAudio* Audio = NewObject<UYelkCarAudio>();
	Audio->State = MakeSynthState();
	for (int32 i = 0; i < 9; ++i)
	{
		// Even numbers ask for the start beep. The ninth request, i = 8, would be a fifth one, so
		// the four counted below also show that it was not kept.
		Audio->PlayBeep(i % 2 == 0);
	}
	CarSoundState& State = *Audio->State;
	{
		FScopeLock Lock(&State.ParamLock);
		ASSERT_EQ(State.Beeps.size(), 8u);
	}
	CarAudioParams P = AudibleParams();
	P.EngineVolume = 0.0f;
	P.bGround = 0;
	// Exactly one block of 512 frames, so the voices can be looked at right after their first
	// block.
	const FRendered Block = RenderFor(State, P, 512.0f / 48000.0f);
	ASSERT_EQ(Block.Left.size(), 512u);
	FScopeLock Lock(&State.ParamLock);
	EXPECT_TRUE(State.Beeps.empty());
	ASSERT_EQ(State.HitBank.Beeps.size(), 8u);
	int32 Go = 0;
	int32 Plain = 0;
	for (const BeepVoice& B : State.HitBank.Beeps)
	{
		EXPECT_NEAR(B.Time, 512.0 / 48000.0, 1e-9) << "every voice sounded the whole block";
		Go += B.Frequency == 880.0f ? 1 : 0;
		Plain += B.Frequency == 440.0f ? 1 : 0;
	}
	EXPECT_EQ(Go, 4);
	EXPECT_EQ(Plain, 4);
	EXPECT_GT(Rms(Block.Left), 0.01);

	// The voices themselves hold eight: a ninth started while they sound is dropped.
	State.HitBank.StartBeep(true);
	EXPECT_EQ(State.HitBank.Beeps.size(), 8u);
}

TEST(CarSoundRender, HugeOrNaNParametersNeverReachTheMixer)
{
	auto State = MakeSynthState();
	CarAudioParams P;
	P.Rpm = NAN;
	P.SpeedMph = 1e30f;
	P.Slip = INFINITY;
	P.SlipRoad = 1e20f;
	P.Doppler = NAN;
	P.Gain = 1e9f;
	P.PanL = -INFINITY;
	P.PanR = NAN;
	P.Filter = 77.0f;
	P.EngineVolume = 5.0f;
	P.SfxVolume = NAN;
	P.MasterVolume = 1e6f;
	P.bThrottle = 1;
	P.bEngineOn = 1;
	{
		FScopeLock Lock(&State->ParamLock);
		State->Hits.push_back({ 0, NAN, INFINITY, NAN, 2.0f });
		MaterialImpactEvent E;
		E.Strength = 1e9f;
		E.Speed = NAN;
		E.Delay = -INFINITY;
		// Material numbers far outside the table, above and below it, must not index past its
		// ends; the roll below does the same with -5.
		E.Material = 999;
		E.Other = -77;
		State->MaterialImpacts.push_back(E);
		RollEvent Roll;
		Roll.Speed = INFINITY;
		Roll.Volume = NAN;
		Roll.Material = -5;
		State->RollUpdates.push_back(Roll);
	}
	const FRendered R = RenderFor(*State, P, 2.0f);
	EXPECT_TRUE(AllFiniteWithin(R, 1.0f));
	// Muting everything would also pass the check for finite values, so the second half must still
	// have sound in it.
	EXPECT_GT(Rms(R.Left, 48000), 0.0);
}

TEST(CarSoundRender, OneChannelAveragesAndExtraChannelsAreSilent)
{
	auto Mono = MakeSynthState();
	auto Six = MakeSynthState();
	const CarAudioParams P = EngineOnly(3000.0f);
	{
		FScopeLock A(&Mono->ParamLock);
		Mono->Params = P;
	}
	{
		FScopeLock B(&Six->ParamLock);
		Six->Params = P;
	}
	std::vector<float> M(512);
	std::vector<float> S(512 * 6);
	for (int32 b = 0; b < 100; ++b)
	{
		// Both states get the same parameters and the same number of blocks, so they stay in step.
		// Each block overwrites the buffer, and only the hundredth, after about a second, is
		// compared.
		RenderCarSound(*Mono, M.data(), 512, 1, Rate);
		RenderCarSound(*Six, S.data(), 512, 6, Rate);
	}
	for (int32 i = 0; i < 512; ++i)
	{
		// Six channels are interleaved: frame 10 has left and right at samples 60 and 61, and 62
		// to 65 must be exactly zero.
		EXPECT_NEAR(M[size_t(i)], (S[size_t(6 * i)] + S[size_t(6 * i + 1)]) * 0.5f, 1e-6f);
		for (int32 c = 2; c < 6; ++c)
		{
			EXPECT_EQ(S[size_t(6 * i + c)], 0.0f);
		}
	}
}

TEST(CarSoundRender, SilentWhileTheMasterVolumeIsZeroButTheRecordingKeepsTheMix)
{
	auto State = MakeSynthState();
	{
		// The recording has a lock of its own, apart from ParamLock. It is released here before
		// the render and taken again only to read the result.
		FScopeLock Lock(&State->RecordingLock);
		State->bRecording = true;
	}
	CarAudioParams P = EngineOnly(3000.0f);
	P.MasterVolume = 0.0f;
	const FRendered R = RenderFor(*State, P, 1.0f);
	EXPECT_EQ(Rms(R.Left), 0.0);
	FScopeLock Lock(&State->RecordingLock);
	// The recording is interleaved stereo, so it holds two samples for each rendered frame, muted
	// or not.
	ASSERT_EQ(State->Recording.size(), R.Left.size() * 2);
	double Sum = 0.0;
	for (int16 S : State->Recording)
	{
		Sum += std::fabs(double(S));
	}
	EXPECT_GT(Sum, 0.0);
}

TEST(CarSoundRender, TwinFiresAtZeroAndThreeEighths)
{
	EngineVoice V;
	// The profile must be set before InitEngineVoice, which derives the firing phases and the
	// pipes from it.
	V.Profile = &FindEngineProfile(TEXT("YKCR"));
	V.InitEngineVoice(Rate);
	EXPECT_FLOAT_EQ(V.BasePhase[0], 0.0f);
	EXPECT_FLOAT_EQ(V.BasePhase[1], 0.375f);
	EngineVoice V12;
	V12.Profile = &FindEngineProfile(TEXT("unknown"));
	V12.InitEngineVoice(Rate);
	EXPECT_EQ(V12.Pipes.size(), 2u);
	// 48000 x 2.2 / 450 = 234.67 samples, and adding 0.5 before the floor rounds this to 235.
	EXPECT_EQ(V12.Pipes[0].Length, int32(std::floor(48000.0 * 2.2 / 450.0 + 0.5)));
}
