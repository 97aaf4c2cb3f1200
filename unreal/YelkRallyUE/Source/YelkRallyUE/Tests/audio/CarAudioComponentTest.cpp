// The car audio component in a scripted race: worked examples of its rules,
// the race rendered through the stand-in's WAV sink, the diagnostics read
// back, and the two threads sharing the state.
#include "AudioMeasure.h"
#include "Misc/FileHelper.h"
#include "Misc/ScopeLock.h"
#include "ScriptedRace.h"
#include "Audio/YelkImpactMaterials.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <thread>

namespace
{
	// Root mean square of one channel of interleaved stereo, from FromFrame to the end. A frame is
	// two samples, so channel 1 from frame 48000 starts at index 96001 and steps by 2. With no
	// sample in range N stays 0 and the result is 0 instead of a division by zero.
	double ChannelRms(const std::vector<int16>& S, int32 Channel, size_t FromFrame)
	{
		double Sum = 0.0;
		size_t N = 0;
		for (size_t i = FromFrame * 2 + size_t(Channel); i < S.size(); i += 2, ++N)
		{
			Sum += double(S[i]) * S[i];
		}
		return N ? std::sqrt(Sum / double(N)) : 0.0;
	}
}

TEST_F(ScriptedRaceTest, SpatialiseWorkedExamples)
{
	UYelkCarAudio* Audio = MakeAudio();
	Audio->bListenerKnown = true;
	Audio->ListenerPos = FVector(0, 0, 0);
	struct FCase
	{
		FVector Position;
		float Gain;
		float PanL;
		float PanR;
		float Filter;
	};
	// The angle for 2000 units to the side: 400/460 = 0.870, so Theta is about 1.468, cos 0.102
	// and sin 0.995. Straight ahead the angle is pi/4 and both pans are 0.7071. The squares of the
	// two pans add up to 1 either way, and the case on the left merely swaps them.
	const double Theta = (400.0 / 460.0 + 1.0) * 3.14159265358979 / 4.0;
	// Gain is 1 at the listener and falls with the power 0.7 of the distance. At 2000 units
	// 0.8^0.7 is about 0.855, at 100000 units 0.016^0.7 is about 0.055. The filter falls with
	// distance as well, from 1 to 0.9 and then 0.12.
	const FCase Cases[] = {
		{ FVector(0, 0, 0), 1.0f, 0.7071f, 0.7071f, 1.0f },
		{ FVector(0, 2000, 0), float(std::pow(0.8, 0.7)), float(std::cos(Theta)), float(std::sin(Theta)), 0.9f },
		{ FVector(0, -2000, 0), float(std::pow(0.8, 0.7)), float(std::sin(Theta)), float(std::cos(Theta)), 0.9f },
		{ FVector(100000, 0, 0), float(std::pow(320.0 / 20000.0, 0.7)), 0.7071f, 0.7071f, 0.12f },
	};
	for (const FCase& C : Cases)
	{
		const CarAudioPlacement P = Audio->Spatialise(C.Position);
		EXPECT_NEAR(P.Gain, C.Gain, 1e-4f) << C.Position.Y;
		EXPECT_NEAR(P.PanL, C.PanL, 1e-4f) << C.Position.Y;
		EXPECT_NEAR(P.PanR, C.PanR, 1e-4f) << C.Position.Y;
		EXPECT_NEAR(P.Filter, C.Filter, 1e-4f) << C.Position.Y;
	}
	// Without a known listener, and in the car's own cockpit, nothing is placed.
	Audio->bInCar = true;
	// The listener is still known here and the point lies 300 units to the right, so the centred
	// pan can come only from bInCar.
	EXPECT_NEAR(Audio->Spatialise(FVector(0, 300, 0)).PanR, 0.7071f, 1e-6f);
	Audio->bListenerKnown = false;
	EXPECT_NEAR(Audio->Spatialise(FVector(0, 2000, 0)).Gain, 1.0f, 1e-6f);
}

TEST_F(ScriptedRaceTest, HitsRepeatOnlyAfterTheirGap)
{
	struct FCase
	{
		int32 Kind;
		int32 FirstFrame;
		int32 SecondFrame;
		size_t Queued;
	};
	// Kind 0 needs 10 frames between two hits, kinds 1 and 2 need 5. From frame 100 a kind 0 hit
	// at 109 is 9 frames later and dropped, so one is queued; at 110 it passes and two are queued.
	const FCase Cases[] = {
		{ 0, 100, 109, 1 }, { 0, 100, 110, 2 }, { 1, 100, 104, 1 }, { 1, 100, 105, 2 },
		{ 2, 100, 104, 1 }, { 2, 100, 105, 2 }, { 0, 100, 95, 2 }, // a rewind plays
	};
	for (const FCase& C : Cases)
	{
		// A fresh component for each case, so that the frame remembered from one case's hits
		// cannot hold back the hits of the next.
		UYelkCarAudio* Audio = MakeAudio();
		// Nothing ticks in this test, so it supplies the state itself; the Hits queue read below
		// lives in it.
		Audio->State = MakeShared<CarSoundState, ESPMode::ThreadSafe>();
		Audio->PlayImpactKind(C.Kind, 0.5f, C.FirstFrame);
		Audio->PlayImpactKind(C.Kind, 0.5f, C.SecondFrame);
		EXPECT_EQ(Audio->State->Hits.size(), C.Queued) << C.Kind << " " << C.SecondFrame;
		Audio->DestroyComponent();
	}
	UYelkCarAudio* Audio = MakeAudio();
	Audio->State = MakeShared<CarSoundState, ESPMode::ThreadSafe>();
	// Out-of-range requests are clamped and still played: kind 7 becomes 2 and strength 2.0
	// becomes 1.2. The event text carries the clamped strength, not the requested one.
	Audio->PlayImpact(7, 2.0f);
	ASSERT_EQ(Audio->State->Hits.size(), 1u);
	EXPECT_EQ(Audio->State->Hits[0].Kind, 2);
	EXPECT_FLOAT_EQ(Audio->State->Hits[0].Strength, 1.2f);
	EXPECT_EQ(Audio->EventText, TEXT("hit:1.20 "));
}

TEST_F(ScriptedRaceTest, MaterialImpactsResolveNamesAndStrengthFromMass)
{
	struct FName
	{
		const TCHAR* Name;
		int32 Index;
	};
	// Names match whatever their letter case, and a name that is not in the table gives index 0
	// rather than an error.
	for (const FName& N : { FName{ TEXT("glass"), 1 }, FName{ TEXT("TYRE"), 5 }, FName{ TEXT("Wall"), 6 }, FName{ TEXT("water"), 8 },
			 FName{ TEXT("tree"), 3 }, FName{ TEXT("unobtainium"), 0 }, FName{ TEXT("meta"), 0 }, FName{ TEXT("GRASS"), 9 } })
	{
		EXPECT_EQ(MaterialIndex(N.Name), N.Index) << TCHAR_TO_UTF8(N.Name);
	}
	UYelkCarAudio* Audio = MakeAudio();
	Audio->State = MakeShared<CarSoundState, ESPMode::ThreadSafe>();
	// A strength of -1 asks for one worked out from speed and mass: speed 5 with mass 3000 gives
	// 1.0, while the next call, the same but for a mass of 0, gives 0.0 and is still queued. The
	// empty second material is stored as -1.
	Audio->PlayMaterialImpact(TEXT("impact"), TEXT("metal"), FString(), -1.0f, 5.0f, FVector(0, 0, 0), 0.0f, 3000.0f);
	Audio->PlayMaterialImpact(TEXT("IMPACT"), TEXT("metal"), FString(), -1.0f, 5.0f, FVector(0, 0, 0), 0.0f, 0.0f);
	// A strength that is given is used, but within limits: 9 becomes 1.5. The negative delay of -3
	// becomes 0.
	Audio->PlayMaterialImpact(TEXT("kerb"), TEXT("glass"), TEXT("concrete"), 9.0f, 5.0f, FVector(0, 0, 0), -3.0f, 0.0f);
	Audio->PlayMaterialImpact(TEXT("explode"), TEXT("metal"), FString(), 1.0f, 5.0f, FVector(0, 0, 0), 0.0f, 0.0f);
	const auto& Queue = Audio->State->MaterialImpacts;
	ASSERT_EQ(Queue.size(), 3u); // an unknown kind makes no sound
	EXPECT_FLOAT_EQ(Queue[0].Strength, 1.0f);
	EXPECT_FLOAT_EQ(Queue[1].Strength, 0.0f);
	EXPECT_EQ(Queue[0].Other, -1);
	EXPECT_EQ(Queue[2].Material, YelkMaterials::Rubber); // a kerb is always rubber
	EXPECT_FLOAT_EQ(Queue[2].Strength, 1.5f);
	EXPECT_FLOAT_EQ(Queue[2].Delay, 0.0f);
	// The counter's key keeps the names of the request, so it says glass although the queued
	// material is rubber.
	EXPECT_EQ(Audio->EventCounts[TEXT("kerb glass")], 1);
}

TEST_F(ScriptedRaceTest, ImpactVoicesByKindAndTheWeakestGivesWay)
{
	ImpactBank Bank;
	MaterialImpactEvent E;
	E.Kind = 0;
	E.Material = YelkMaterials::Metal;
	E.Other = YelkMaterials::Asphalt;
	E.Strength = 0.5f;
	// An impact between two different materials starts two voices. The second one takes the other
	// material, at 0.7 of the strength: 0.5 x 0.7 = 0.35.
	Bank.StartMaterialImpact(E, 48000.0f);
	ASSERT_EQ(Bank.Voices.size(), 2u);
	EXPECT_EQ(Bank.Voices[1].Material, YelkMaterials::Asphalt);
	EXPECT_FLOAT_EQ(Bank.Voices[1].Amplitude, 0.35f);
	E.Other = YelkMaterials::Metal;
	// With the same material on both sides the second voice gets half the strength, 0.25, and is
	// tuned to 1.05, so the two do not simply double each other.
	Bank.StartMaterialImpact(E, 48000.0f);
	ASSERT_EQ(Bank.Voices.size(), 4u);
	EXPECT_FLOAT_EQ(Bank.Voices[3].Amplitude, 0.25f);
	EXPECT_FLOAT_EQ(Bank.Voices[3].FrequencyScale, 1.05f);
	// Too faint to start even the first voice, so the bank must stay at four.
	E.Strength = 0.003f;
	Bank.StartMaterialImpact(E, 48000.0f);
	EXPECT_EQ(Bank.Voices.size(), 4u);

	// 24 loud voices: a faint impact is dropped, a loud one replaces the faintest.
	ImpactBank Full;
	ImpactVoiceParams Loud;
	Loud.Amplitude = 1.0f;
	for (int32 i = 0; i < 24; ++i)
	{
		Full.AddImpactVoice(YelkMaterials::Glass, Loud, 48000.0f);
		// The peak ratios are set by hand, from 1.00 for the first voice to 1.23 for the last,
		// because nothing is rendered here that would measure them. Every voice is then far louder
		// than the faint newcomer.
		Full.Voices.back().LastPeakRatio = 1.0f + 0.01f * float(i);
	}
	ImpactVoiceParams Faint;
	Faint.Amplitude = 0.01f;
	Full.AddImpactVoice(YelkMaterials::Glass, Faint, 48000.0f);
	EXPECT_EQ(Full.Voices.size(), 24u);
	// The count alone would not show which voice was refused. The last voice still has amplitude
	// 1, so the faint one did not take anybody's place.
	EXPECT_FLOAT_EQ(Full.Voices.back().Amplitude, 1.0f);
	// Voice 5 now counts as almost faded out, which makes it the one to give way. The count stays
	// at 24, and the newcomer stands at the end of the list.
	Full.Voices[5].LastPeakRatio = 0.001f;
	Full.AddImpactVoice(YelkMaterials::Glass, Loud, 48000.0f);
	EXPECT_EQ(Full.Voices.size(), 24u);
	EXPECT_FLOAT_EQ(Full.Voices.back().LastPeakRatio, 0.0f); // the new one
}

TEST_F(ScriptedRaceTest, RollSoundsFadeWithoutUpdatesAndYieldToLouderOnes)
{
	ImpactBank Bank;
	std::vector<float> L(512), R(512);
	for (int32 Id = 0; Id < 8; ++Id)
	{
		RollEvent E;
		E.Id = Id;
		E.Volume = 1.0f;
		E.Speed = 10.0f;
		// Eight different ids fill the bank. The second argument is the sample time of the update,
		// from which a roll's age is later told.
		Bank.ApplyRollEvent(E, 0, 48000.0f);
	}
	for (int32 b = 0; b < 20; ++b)
	{
		// The stamp stays at 0 while 20 blocks of 512 frames, about 0.21 s, are rendered, so the
		// rolls become loud without growing old.
		Bank.RenderImpactVoices(L.data(), R.data(), 512, 48000.0f, 0); // updated "now": they sound
	}
	RollEvent Quiet;
	Quiet.Id = 99;
	Quiet.Volume = 0.001f;
	// The bank is full and the newcomer is quieter than every roll in it, so it is turned away and
	// all eight old ids remain.
	Bank.ApplyRollEvent(Quiet, 0, 48000.0f);
	EXPECT_EQ(Bank.Rolls.size(), 8u);
	for (const RollVoice& V : Bank.Rolls)
	{
		EXPECT_NE(V.Id, 99);
	}
	int64 Stamp = 0;
	// Now the stamp moves on by 512 a block and no updates come, so the rolls fade and are
	// removed. The limit of 400 blocks, about 4.3 s, ends the loop if they never are.
	for (int32 b = 0; b < 400 && !Bank.Rolls.empty(); ++b)
	{
		Stamp += 512;
		Bank.RenderImpactVoices(L.data(), R.data(), 512, 48000.0f, Stamp);
	}
	EXPECT_TRUE(Bank.Rolls.empty());
}

TEST_F(ScriptedRaceTest, CrashAndLandingInOneFrameGiveOnlyTheCrashAndBackwardFramesRestart)
{
	UYelkCarAudio* Audio = MakeAudio();
	// This first step makes the component create its state and gives it frame 10 to compare with,
	// so that frame 11 counts as progress and its events play.
	Source->Pending.Add(Step(10));
	FRaceClock Clock;
	Clock.Advance(World, 0.05f);
	ASSERT_TRUE(Audio->State.IsValid());
	CarAudioSimState S = Step(11);
	// Kind 1 is the crash and kind 2 the landing, both stamped with frame 11. The crash wins and
	// the landing is neither played nor counted.
	S.Impacts.Add({ 1, 11, 1.0f, 0, FVector(0, 0, 0), 0.0f, FString() });
	S.Impacts.Add({ 2, 11, 1.0f, 0, FVector(0, 0, 0), 0.0f, FString() });
	Source->Pending.Add(S);
	Clock.Advance(World, 0.05f);
	EXPECT_EQ(Audio->EventCounts[TEXT("rána crash")], 1);
	// Find gives a null pointer for a missing key, whereas operator[] needs the key to be there.
	EXPECT_EQ(Audio->EventCounts.Find(TEXT("rána land")), nullptr);

	// Frames going backwards: a restart, whose events do not play.
	CarAudioSimState Back = Step(5, 1000.0f);
	Back.Impacts.Add({ 2, 5, 1.0f, 0, FVector(0, 0, 0), 0.0f, FString() });
	Source->Pending.Add(Back);
	Clock.Advance(World, 0.05f);
	EXPECT_EQ(Audio->EventCounts.Find(TEXT("rána land")), nullptr);
	// After the restart the previous and the current rpm are both the new 1000, so nothing is left
	// of the value from before it.
	EXPECT_FLOAT_EQ(Audio->RpmPrev, 1000.0f);
	EXPECT_FLOAT_EQ(Audio->RpmCur, 1000.0f);
}

TEST_F(ScriptedRaceTest, RaceThroughTheWavSinkFollowsSpatialiseAndDoppler)
{
	// The car stands 2000 units right of the listener and drives away.
	Car->SetActorLocation(FVector(0, 2000, 0));
	UYelkCarAudio* Audio = MakeAudio();
	// Collecting starts before the first Advance, so the WAV holds the race from its first block.
	FYelkStandinAudio::SetCollecting(true);
	FRaceClock Clock;
	float MinDoppler = 1.0f;
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		CarAudioSimState S = Step(Frame, 3500.0f, 45.0f);
		if (Frame == 40)
		{
			// Kind 0 in the race state takes the path of the material impacts: it is counted below
			// as metal on concrete, once.
			S.Impacts.Add({ 0, Frame, 0.9f, 0, FVector(0, 2000, 0), 0.0f, FString() });
		}
		Source->PreviousPose = FVector(0, 2000.0 + 100.0 * (Frame - 1), 0);
		Source->Pose = FVector(0, 2000.0 + 100.0 * Frame, 0); // 20 m/s away
		Source->Pending.Add(S);
		Clock.Advance(World, 0.05f);
		// The lowest factor of the whole race is kept, so the check does not depend on the frame
		// in which it is reached. With sound at about 343 m/s, going away at 20 m/s gives 343/363,
		// about 0.945.
		MinDoppler = std::min(MinDoppler, Audio->Doppler);
	}
	EXPECT_LT(MinDoppler, 0.97f); // moving away lowers the pitch
	// The pose starts at Y = 2000, where the pans are about 0.10 and 0.99, and only moves further
	// to the right.
	EXPECT_GT(Audio->PanR, Audio->PanL);
	EXPECT_EQ(Audio->EventCounts[TEXT("impact metal/concrete")], 1);

	const FString Wav = Root / TEXT("race.wav");
	ASSERT_TRUE(FYelkStandinAudio::WriteCollectedWav(Wav));
	uint32 Rate = 0;
	uint32 DataBytes = 0;
	const std::vector<int16> Samples = ReadWavSamples(Wav, Rate, DataBytes);
	EXPECT_EQ(Rate, 48000u);
	ASSERT_GT(Samples.size(), 48000u * 2);
	EXPECT_EQ(DataBytes, Samples.size() * 2);
	// Right louder than left by the placement's pans; never clipped.
	EXPECT_GT(ChannelRms(Samples, 1, 48000), 1.5 * ChannelRms(Samples, 0, 48000));
	for (int16 S : Samples)
	{
		ASSERT_LT(std::abs(int32(S)), 32767);
	}
}

// A generator gone wrong must not make the WAV sink convert NaN to an
// integer: NaN is written as silence, infinities as full scale.
TEST_F(ScriptedRaceTest, WavSinkWritesNonFiniteSamplesAsSilenceOrFullScale)
{
	struct FBadGenerator : ISoundGenerator
	{
		int32 OnGenerateAudio(float* Out, int32 NumSamples) override
		{
			// The pattern repeats every four samples, so in stereo NaN and minus infinity fall on
			// the left channel, plus infinity and 0.5 on the right.
			const float Values[4] = { NAN, INFINITY, -INFINITY, 0.5f };
			for (int32 i = 0; i < NumSamples; ++i)
			{
				Out[i] = Values[i % 4];
			}
			return NumSamples;
		}
	};
	FYelkStandinAudio::AddGenerator(MakeShared<FBadGenerator, ESPMode::ThreadSafe>(), 2);
	FYelkStandinAudio::SetCollecting(true);
	// One block is 512 frames, in two channels 1024 samples.
	FYelkStandinAudio::RenderBlocks(1);
	const FString Wav = Root / TEXT("bad.wav");
	ASSERT_TRUE(FYelkStandinAudio::WriteCollectedWav(Wav));
	uint32 WavRate = 0;
	uint32 DataBytes = 0;
	const std::vector<int16> Samples = ReadWavSamples(Wav, WavRate, DataBytes);
	ASSERT_EQ(Samples.size(), 1024u);
	// Full scale is 32767 on both sides, so minus infinity gives -32767 and not -32768. The valid
	// 0.5 gives 16383.5, rounded to 16384, which shows that good samples between bad ones survive.
	const int16 Expected[4] = { 0, 32767, -32767, 16384 };
	for (size_t i = 0; i < Samples.size(); ++i)
	{
		ASSERT_EQ(Samples[i], Expected[i % 4]) << i;
	}
}

TEST_F(ScriptedRaceTest, DiagnosticsWriteWavCsvAndEventLogFromTheTestScript)
{
	FCommandLine::Set(TEXT("-YelkAudioDump=audio/dump.wav -YelkAudioTest=0"));
	UYelkCarAudio* Audio = MakeAudio();
	FRaceClock Clock;
	for (int32 Frame = 0; Frame < 31 * 20; ++Frame)
	{
		// The source only ever reports 2000 rpm and no impacts. The 7000 rpm, the crash and the
		// beeps found below therefore come from the test script.
		Source->Pending.Add(Step(Frame, 2000.0f, 20.0f));
		Clock.Advance(World, 0.05f);
	}
	// Copied now, because the component goes with the world. Ending the world writes the files, so
	// they can be read only after that.
	const FString Dump = Audio->DumpFile;
	EXPECT_TRUE(Dump.EndsWith(TEXT("Saved/audio/dump.wav")));
	World->DestroyWorld(false);
	World = nullptr;

	uint32 Rate = 0;
	uint32 DataBytes = 0;
	const std::vector<int16> Samples = ReadWavSamples(Dump, Rate, DataBytes);
	EXPECT_EQ(Rate, 48000u);
	// 620 frames of 0.05 s are 31 s, and the recording must be as long.
	EXPECT_NEAR(double(Samples.size()) / 2.0 / 48000.0, 31.0, 0.1);

	TArray<FString> Lines;
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *FPaths::ChangeExtension(Dump, TEXT("csv"))));
	ASSERT_GT(Lines.Num(), 600);
	EXPECT_EQ(Lines[0], TEXT("sample,frame,rpm,thr,gear,mph,surf,ground,slip,skidO,crash,cut,gain,panL,panR,doppler,mode,skidA,slipRoad,slipOff,events"));
	EXPECT_TRUE(Lines.Last().StartsWith(TEXT("# car=YKR1 rate=48000 samples=")));
	// The mode column follows the script: engine sweep 10..18 s, squeal, gravel, scrape.
	TMap<int32, int32> Modes;
	bool bSaw7000 = false;
	FString Events;
	// Skips the header and the closing line that begins with #; everything between them is a data
	// row.
	for (int32 i = 1; i < Lines.Num() - 1; ++i)
	{
		TArray<FString> Cells;
		// The false keeps empty cells. A row without events would otherwise come out shorter than
		// 21 cells.
		Lines[i].ParseIntoArray(Cells, TEXT(","), false);
		ASSERT_EQ(Cells.Num(), 21) << TCHAR_TO_UTF8(*Lines[i]);
		Modes.FindOrAdd(FCString::Atoi(*Cells[16])) += 1;
		bSaw7000 = bSaw7000 || (Cells[16] == TEXT("1") && Cells[2] == TEXT("7000.0"));
		Events += Cells[20];
	}
	for (int32 Mode = 0; Mode <= 4; ++Mode)
	{
		// FindOrAdd yields 0 for a mode that never occurred, so a missing mode fails the check
		// instead of the lookup.
		EXPECT_GT(Modes.FindOrAdd(Mode), 0) << Mode;
	}
	EXPECT_TRUE(bSaw7000);
	for (const TCHAR* Expected : { TEXT("crash:1.00"), TEXT("land:0.80"), TEXT("hit:0.80"), TEXT("beep "), TEXT("beepGo "),
			 TEXT("impact/metal:0.90"), TEXT("kerb/rubber:0.80"), TEXT("shatter/glass:0.80") })
	{
		EXPECT_TRUE(Events.Contains(Expected)) << TCHAR_TO_UTF8(Expected);
	}

	FString Log;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Log, *FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_audio_events.txt"))));
	EXPECT_TRUE(Log.Contains(TEXT("rána crash 1; ")));
	EXPECT_TRUE(Log.EndsWith(TEXT("\r\n")));
}

TEST_F(ScriptedRaceTest, EmptyDumpIsAValidHeaderAndTheTestNeedsTheDump)
{
	FCommandLine::Set(TEXT("-YelkAudioTest=0"));
	UYelkCarAudio* Plain = MakeAudio();
	Source->Pending.Add(Step(0));
	World->Tick(LEVELTICK_All, 0.05f);
	// A negative TestStart means that no script runs: the test switch has no effect unless a dump
	// is asked for as well.
	EXPECT_LT(Plain->TestStart, 0.0f);
	EXPECT_TRUE(Plain->DumpFile.IsEmpty());

	FCommandLine::Set(TEXT("-YelkNoAudio"));
	UYelkCarAudio* Off = NewObject<UYelkCarAudio>(Car, TEXT("Off"));
	Off->SetSource(Source);
	Off->RegisterComponent();
	World->Tick(LEVELTICK_All, 0.05f);
	EXPECT_FALSE(Off->State.IsValid());
	Off->PlayBeep(true); // does nothing without a state
	EXPECT_TRUE(Off->EventText.IsEmpty());

	FCommandLine::Set(TEXT("-YelkAudioDump=empty.wav"));
	UYelkCarAudio* Empty = NewObject<UYelkCarAudio>(Car, TEXT("Empty"));
	Empty->SetSource(Source);
	Empty->RegisterComponent();
	World->Tick(LEVELTICK_All, 0.05f);
	// No race step was queued for this component, so there is no sound to save, yet EndPlay must
	// still write a complete header.
	Empty->EndPlay(EEndPlayReason::Destroyed);
	uint32 Rate = 0;
	// Starts at 1, so that the 0 expected below has to come from the file and cannot be a value
	// left untouched.
	uint32 DataBytes = 1;
	ReadWavSamples(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("empty.wav")), Rate, DataBytes);
	EXPECT_EQ(DataBytes, 0u);
	EXPECT_EQ(Rate, 48000u);
}

TEST_F(ScriptedRaceTest, ADumpNameThatCouldLeaveSavedRecordsNothing)
{
	CaptureWarnings();
	const FString Outside = Root / TEXT("outside");
	// Ways to be refused: climbing out at once or after a subfolder, absolute paths, a backslash,
	// a leading dot, a wrong or missing extension, and a space inside quotes.
	const FString Names[] = {
		TEXT("../escape.wav"),
		TEXT("../../escape.wav"),
		TEXT("audio/../../../escape.wav"),
		Outside / TEXT("escape.wav"),
		TEXT("//tmp/escape.wav"),
		TEXT("..\\escape.wav"),
		TEXT(".escape.wav"),
		TEXT("escape.csv"),
		TEXT("escape"),
		TEXT("\"es cape.wav\""),
	};
	int32 Index = 0;
	for (const FString& Name : Names)
	{
		FCommandLine::Set(*(TEXT("-YelkAudioDump=") + Name));
		UYelkCarAudio* Audio = NewObject<UYelkCarAudio>(Car, *FString::Printf(TEXT("Hostile%d"), Index++));
		Audio->SetSource(Source);
		Audio->RegisterComponent();
		// A real step and a tick give each component something to record, so a missing file is due
		// to the refused name and not to silence.
		Source->Pending.Add(Step(0));
		World->Tick(LEVELTICK_All, 0.05f);
		Audio->EndPlay(EEndPlayReason::Destroyed);
		EXPECT_TRUE(Audio->DumpFile.IsEmpty()) << Name.ToUtf8() << " -> " << Audio->DumpFile.ToUtf8();
		EXPECT_LT(Audio->TestStart, 0.0f);
	}
	// Nothing was recorded anywhere in the throw-away tree, in Saved or out of it.
	for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root.ToUtf8()))
	{
		const std::string Extension = Entry.path().extension().string();
		EXPECT_TRUE(Extension != ".wav" && Extension != ".csv") << Entry.path();
	}
	// A refused name must not leave a folder behind either.
	EXPECT_FALSE(Exists(Outside));
	// Exactly one warning for each name: none is refused silently and none is reported twice.
	ASSERT_EQ(Warnings.Num(), int32(std::size(Names)));
	EXPECT_TRUE(Warnings[0].StartsWith(TEXT("YelkAudioDump=../escape.wav: not a .wav name inside Saved"))) << Warnings[0].ToUtf8();
}

// A name of the right form can still lead out of Saved through a folder
// under Saved that is a symbolic link: nothing is recorded and a warning
// says why. A named pipe where the dump goes is refused at the write, which
// never waits for a reader (the game used to hang at its exit).
TEST_F(ScriptedRaceTest, ADumpThatResolvesOutsideSavedOrIsAPipeIsNotWritten)
{
	CaptureWarnings();
	const std::string Outside = (Root / TEXT("outside")).ToUtf8();
	std::filesystem::create_directories(Outside);
	std::filesystem::create_directories(FPaths::ProjectSavedDir().ToUtf8());
	// Saved/audio is itself the link, so the name audio/race.wav looks harmless and only resolving
	// the path shows where it leads. The link must exist before the component starts.
	std::filesystem::create_directory_symlink(Outside, (FPaths::ProjectSavedDir() / TEXT("audio")).ToUtf8());
	FCommandLine::Set(TEXT("-YelkAudioDump=audio/race.wav"));
	UYelkCarAudio* Linked = NewObject<UYelkCarAudio>(Car, TEXT("Linked"));
	Linked->SetSource(Source);
	Linked->RegisterComponent();
	Source->Pending.Add(Step(0));
	World->Tick(LEVELTICK_All, 0.05f);
	Linked->EndPlay(EEndPlayReason::Destroyed);
	EXPECT_TRUE(Linked->DumpFile.IsEmpty()) << Linked->DumpFile.ToUtf8();
	EXPECT_TRUE(std::filesystem::is_empty(Outside)) << "nothing written outside Saved";
	ASSERT_EQ(Warnings.Num(), 1);
	EXPECT_NE(Warnings[0].ToUtf8().find("resolves outside the Saved folder"), std::string::npos) << Warnings[0].ToUtf8();

	const std::string Pipe = (FPaths::ProjectSavedDir() / TEXT("pipe.wav")).ToUtf8();
	// Nobody opens the pipe for reading, and an ordinary blocking open for writing would wait for
	// a reader.
	ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
	FCommandLine::Set(TEXT("-YelkAudioDump=pipe.wav"));
	UYelkCarAudio* Piped = NewObject<UYelkCarAudio>(Car, TEXT("Piped"));
	Piped->SetSource(Source);
	Piped->RegisterComponent();
	Source->Pending.Add(Step(0));
	World->Tick(LEVELTICK_All, 0.05f);
	const auto Start = std::chrono::steady_clock::now();
	Piped->EndPlay(EEndPlayReason::Destroyed);
	EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));
	// The refusal leaves the pipe as it was and does not replace it with a regular file.
	EXPECT_TRUE(std::filesystem::is_fifo(Pipe));
}

// Judged by ThreadSanitizer (the test command's stage of it): the render
// thread pulls blocks from the car's state while the game thread ticks,
// queues requests and finally takes the recording. Every game frame waits
// until the render thread has finished a block after it began, so the two
// threads run over the shared state side by side on any machine, however
// busy, and not one after the other.
TEST_F(ScriptedRaceTest, GameAndAudioThreadsShareTheStateSafely)
{
	FCommandLine::Set(TEXT("-YelkAudioDump=threads.wav"));
	UYelkCarAudio* Audio = MakeAudio();
	Source->Pending.Add(Step(0));
	World->Tick(LEVELTICK_All, 0.05f);
	// The first tick has registered the generator. It must be there before the render thread
	// starts, or the thread would have nothing to pull from.
	ASSERT_EQ(FYelkStandinAudio::NumGenerators(), 1);
	const auto WaitForBlocksAfter = [](int64 Blocks) {
		// Spins until the counter has gone past the given value: called with 7, it returns once 8
		// blocks are done. It ends only while the render thread is running.
		while (FYelkStandinAudio::BlocksRendered() <= Blocks)
		{
			std::this_thread::yield();
		}
	};
	FYelkStandinAudio::StartRenderThread(false);
	constexpr int32 Frames = 200;
	for (int32 Frame = 1; Frame < Frames; ++Frame)
	{
		// Read before the frame's work, so the block waited for below is finished after this frame
		// began.
		const int64 Before = FYelkStandinAudio::BlocksRendered();
		CarAudioSimState S = Step(Frame, 1000.0f + 20.0f * Frame);
		S.Impacts.Add({ 0, Frame, 0.5f, 0, FVector(0, 0, 0), 0.0f, FString() });
		S.Rolls.Add({ 1, TEXT("wood"), FVector(0, 0, 0), 5.0f, 0.5f });
		Source->Pending.Add(S);
		World->Tick(LEVELTICK_All, 0.05f);
		Audio->PlayBeep(Frame % 2 == 0);
		Audio->PlayImpact(Frame % 3, 0.7f);
		WaitForBlocksAfter(Before);
	}
	WaitForBlocksAfter(FYelkStandinAudio::BlocksRendered());
	Audio->EndPlay(EEndPlayReason::Destroyed); // takes the recording while the thread runs
	FYelkStandinAudio::StopRenderThread();
	EXPECT_TRUE(Audio->bDumpWritten);
	// A block for every game frame at the least.
	FScopeLock Lock(&Audio->State->ParamLock);
	// The loop runs for frames 1 to 199 and waits for at least one block in each, so 199 x 512 =
	// 101888 sample frames is the least possible count.
	EXPECT_GE(Audio->State->SampleCounter, int64(512) * (Frames - 1));
}
