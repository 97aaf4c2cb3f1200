// The car sound of a real race: UYelkSimulation drives the sample set's ring
// OKRUH in the ZUBR on the tyre model from a fixed input script, the car
// audio reads it through the bridge's audio state as the pawn's does, and
// the stand-in's WAV sink records what the mixer produced. The same race is
// rendered three times (everything; the engine alone; tyres, wind and hits
// alone, by the volume variables) and measured: the engine's firing frequency
// follows the rpm, tyre noise rises with slip, wind with speed, a wall hit is
// a transient, and nothing clips or turns NaN.
#include "AudioMeasure.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformMisc.h"
#include "ScriptedRace.h"
#include "Camera/YelkCameraRig.h"
#include "Audio/YelkCarAudioSimSource.h"
#include "Pawn/YelkCarPawn.h"
#include "YelkSessionHolder.h"
#include "YelkSimulation.h"

#include "records/world.hpp"

#include <cmath>
#include <vector>

namespace
{
	constexpr double Rate = 48000.0;
	constexpr float EngineFrame = 1.0f / 60.0f;

	// The race read through the bridge as the pawn's source reads it, with a
	// camera riding on the car (no placement, no Doppler).
	class FBridgeAudioSource : public IYelkCarAudioSource
	{
	public:
		explicit FBridgeAudioSource(UYelkSimulation* InSim) : Sim(InSim) {}

		bool IsLive() const override { return Sim->IsRunning(); }
		float GetInterpAlpha() const override { return Sim->GetInterpAlpha(); }
		bool GetAudioState(CarAudioSimState& Out) override
		{
			FYelkAudioState State;
			if (!Sim->GetAudioState(State))
			{
				return false;
			}
			ReadCarAudioSimState(State, Out);
			return true;
		}
		bool GetPose(FVector& Out) const override
		{
			const FYelkCarPose Pose = Sim->GetPose();
			Out = Pose.Location;
			return Pose.bValid;
		}
		bool GetPreviousPose(FVector& Out) const override
		{
			const FYelkCarPose Pose = Sim->GetPreviousPose();
			Out = Pose.Location;
			return Pose.bValid;
		}
		FString GetCarId() const override { return Sim->GetCarId(); }
		int32 GetCameraMode() const override { return 0; }
		bool GetListener(FVector& OutLocation, FRotator& OutRotation) const override
		{
			OutLocation = Sim->GetPose().Location;
			OutRotation = FRotator(0, 0, 0);
			return true;
		}

	private:
		UYelkSimulation* Sim;
	};

	constexpr int32 IdleFrames = 40;
	constexpr int32 TurnStart = 140;
	constexpr int32 TurnEnd = 170;
	constexpr int32 WallHitFrame = 560;
	constexpr int32 RaceFrames = 640;

	// The input script, by simulation frame: idle at the start, full throttle
	// down the straight, a hard right turn at speed, then on across the grass.
	FYelkInput ScriptedInput(int32 Frame)
	{
		FYelkInput In;
		In.bThrottle = Frame >= IdleFrames;
		In.bRight = Frame >= TurnStart && Frame < TurnEnd;
		return In;
	}

	// What the game thread handed to the audio thread once the simulation
	// reached a frame, and when: what the audio renders from then on.
	struct FFrameParams
	{
		double Time = 0.0; // s of audio rendered before the block was written
		CarAudioParams Params;
	};

	struct FRaceRecording
	{
		std::vector<int16> Samples; // interleaved stereo from the WAV file
		std::vector<float> Left;
		std::vector<FFrameParams> Frames; // by simulation frame
		TMap<FString, int32> EventCounts;
	};
}

class BridgeRaceAudioTest : public ScriptedRaceTest
{
protected:
	void SetUp() override
	{
		ScriptedRaceTest::SetUp();
		// The sample set the build writes into the repository.
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
	}

	void TearDown() override
	{
		SetVolumes(1.0f, 1.0f);
		ScriptedRaceTest::TearDown();
	}

	static void SetVolumes(float Engine, float Sfx)
	{
		RegisterVolumeVariables();
		IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Vol.Engine"))->Set(*FString::Printf(TEXT("%g"), Engine));
		IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Vol.Sfx"))->Set(*FString::Printf(TEXT("%g"), Sfx));
	}

	// Races the script once with the given volumes and reads the WAV back.
	FRaceRecording Race(float EngineVolume, float SfxVolume, const TCHAR* WavName)
	{
		FRaceRecording Out;
		FYelkStandinAudio::Reset();
		SetVolumes(EngineVolume, SfxVolume);
		UYelkSimulation* Sim = NewObject<UYelkSimulation>();
		FString Error;
		EXPECT_TRUE(Sim->StartTrack(TEXT("OKRUH"), TEXT("ZUBR"), false, TEXT("{\"tm\":true}"), Error)) << Error.ToUtf8();

		Source.Reset();
		UYelkCarAudio* Audio = NewObject<UYelkCarAudio>(Car, WavName);
		Audio->SetupAttachment(Car->GetRootComponent());
		Audio->SetSource(MakeShared<FBridgeAudioSource>(Sim));
		// An empty bank: the synthesised voices, whatever the data set holds.
		Audio->State = MakeShared<CarSoundState, ESPMode::ThreadSafe>(MakeShared<SfxSampleBank, ESPMode::ThreadSafe>());
		Audio->RegisterComponent();
		FYelkStandinAudio::SetCollecting(true);

		FRaceClock Clock;
		int64 Blocks = 0;
		Out.Frames.resize(size_t(RaceFrames) + 1);
		while (Sim->IsRunning() && Sim->GetFrame() < RaceFrames)
		{
			const int32 Frame = Sim->GetFrame();
			const int32 Stepped = Sim->Advance(EngineFrame, ScriptedInput(Frame), 5);
			if (Stepped > 0 && Sim->GetFrame() == WallHitFrame)
			{
				// A wall hit as the classic routines record it: a collision
				// car event of strength 0.9 in the frame just stepped.
				rivlox::World& W = *Sim->Holder->Session.world;
				W.eventHistory.push_back({ W.eventFrame, 1, 0.9, 1.0, 0.0, 0 });
			}
			Car->SetActorLocation(Sim->GetPose().Location);
			Clock.Advance(World, EngineFrame);
			if (Stepped > 0 && Sim->GetFrame() <= RaceFrames)
			{
				FFrameParams& F = Out.Frames[size_t(Sim->GetFrame())];
				F.Time = double(FYelkStandinAudio::BlocksRendered() - Blocks) * 512.0 / Rate;
				FScopeLock Lock(&Audio->State->ParamLock);
				F.Params = Audio->State->Params;
			}
		}
		Out.EventCounts = Audio->EventCounts;

		const FString Wav = Root / WavName;
		EXPECT_TRUE(FYelkStandinAudio::WriteCollectedWav(Wav));
		uint32 WavRate = 0;
		uint32 DataBytes = 0;
		Out.Samples = ReadWavSamples(Wav, WavRate, DataBytes);
		EXPECT_EQ(WavRate, 48000u);
		Out.Left = ChannelOf(Out.Samples, 0);
		Audio->DestroyComponent();
		Sim->ConditionalBeginDestroy();
		delete Sim;
		return Out;
	}

	// The audio rendered while the simulation went from frame First to Last.
	static std::vector<float> FramesOf(const FRaceRecording& R, int32 First, int32 Last)
	{
		const size_t From = size_t(R.Frames[size_t(First)].Time * Rate);
		const size_t To = size_t(R.Frames[size_t(Last)].Time * Rate);
		return Slice(R.Left, From, To - From);
	}

	// The mean of a block field over frames [First, Last).
	template <typename FField>
	static double MeanOver(const FRaceRecording& R, int32 First, int32 Last, FField Field)
	{
		double Sum = 0.0;
		for (int32 F = First; F < Last; ++F)
		{
			Sum += double(Field(R.Frames[size_t(F)].Params));
		}
		return Sum / double(Last - First);
	}

	// Summed DFT magnitudes at the given frequencies.
	static double BandLevel(const std::vector<float>& X, std::initializer_list<double> Frequencies)
	{
		double Sum = 0.0;
		for (double F : Frequencies)
		{
			Sum += Magnitude(X, F, Rate);
		}
		return Sum;
	}
};

// The engine alone: the ZUBR's eight cylinders fire rpm x 8 / 120 times a
// second. Three stretches of near-steady engine speed: idling before the
// start, flat out through the turn, and held back by the grass.
TEST_F(BridgeRaceAudioTest, EngineFundamentalFollowsTheRaceRpm)
{
	const FRaceRecording R = Race(1.0f, 0.0f, TEXT("engine.wav"));
	struct FStretch
	{
		int32 First;
		int32 Last;
		double LowRpm;
		double HighRpm;
	};
	for (const FStretch& S : { FStretch{ 10, 38, 850, 950 }, FStretch{ 150, 164, 5200, 5700 }, FStretch{ 580, 636, 1900, 2050 } })
	{
		const double Rpm = MeanOver(R, S.First, S.Last, [](const CarAudioParams& P) { return P.Rpm; });
		ASSERT_GT(Rpm, S.LowRpm) << "the race no longer runs as scripted at frame " << S.First;
		ASSERT_LT(Rpm, S.HighRpm) << "the race no longer runs as scripted at frame " << S.First;
		const double Expected = Rpm * 8.0 / 120.0;
		// Between the neighbouring multiples of the cycle frequency (1/8 of
		// the firing frequency away), which an uneven V8 also holds.
		const double F = Fundamental(FramesOf(R, S.First, S.Last), Rate, Expected * 0.9, Expected * 1.1, Expected * 0.002);
		EXPECT_NEAR(F, Expected, Expected * 0.02) << "at " << Rpm << " rpm";
	}
}

TEST_F(BridgeRaceAudioTest, TyresWindAndAWallHitWithoutTheEngine)
{
	const FRaceRecording R = Race(0.0f, 1.0f, TEXT("effects.wav"));
	auto Slip = [](const CarAudioParams& P) { return P.SlipRoad; };
	auto Speed = [](const CarAudioParams& P) { return P.SpeedMph; };

	// Tyres: on the straight at 35 to 44 mph the road wheels slip by about
	// 0.6, below where squeal starts; in the turn at 46 to 48 mph by 1.5 and
	// more.
	ASSERT_LT(MeanOver(R, 125, 140, Slip), 0.7);
	ASSERT_GT(MeanOver(R, 148, 162, Slip), 1.4);
	const double Straight = Rms(FramesOf(R, 125, 140));
	const double Turn = Rms(FramesOf(R, 148, 162));
	EXPECT_GT(Turn, 5.0 * Straight);

	// Wind: its band around 700 Hz on the same straight at 9 to 15 mph and at
	// 35 to 44 mph, both without squeal.
	ASSERT_LT(MeanOver(R, 65, 80, Speed), 16.0);
	ASSERT_GT(MeanOver(R, 125, 140, Speed), 34.0);
	ASSERT_LT(MeanOver(R, 65, 80, Slip), 0.7);
	const double Slow = BandLevel(FramesOf(R, 65, 80), { 600.0, 700.0, 800.0 });
	const double Fast = BandLevel(FramesOf(R, 125, 140), { 600.0, 700.0, 800.0 });
	EXPECT_GT(Fast, 3.0 * Slow);

	// The wall hit, on the grass at a steady 17 mph: a transient over the
	// rumble before it, which has faded 0.6 s later.
	EXPECT_EQ(R.EventCounts.FindRef(TEXT("impact metal/concrete")), 1);
	EXPECT_EQ(R.EventCounts.FindRef(TEXT("drhnutí o stěnu")), 1);
	const double Before = Rms(FramesOf(R, WallHitFrame - 12, WallHitFrame - 2));
	const double Hit = Rms(FramesOf(R, WallHitFrame, WallHitFrame + 2));
	const double After = Rms(FramesOf(R, WallHitFrame + 12, WallHitFrame + 22));
	EXPECT_GT(Hit, 4.0 * Before);
	EXPECT_LT(After, 2.0 * Before);
}

// Everything together: the mixer saturates instead of clipping, the WAV
// holds the whole race, and no sample is NaN.
TEST_F(BridgeRaceAudioTest, TheWholeRaceNeverClipsOrTurnsNaN)
{
	const FRaceRecording R = Race(1.0f, 1.0f, TEXT("full.wav"));
	EXPECT_NEAR(double(R.Samples.size()) / 2.0 / Rate, RaceFrames * 0.05, 0.1);
	int32 Loudest = 0;
	for (int16 S : R.Samples)
	{
		Loudest = std::max(Loudest, std::abs(int32(S)));
	}
	EXPECT_LT(Loudest, 32767);
	EXPECT_GT(Loudest, 3000); // and it is not silent
	const TArray<float> Mixed = FYelkStandinAudio::TakeCollected();
	for (float V : Mixed)
	{
		ASSERT_TRUE(std::isfinite(V));
	}
}

// The pawn's own source: the in-car view is the camera rig's mode 1.
TEST_F(BridgeRaceAudioTest, PawnSourceReportsTheCameraRigsMode)
{
	AYelkCarPawn* Pawn = NewObject<AYelkCarPawn>();
	FYelkCarAudioSimSource PawnSource(Pawn);
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	ASSERT_NE(Rig, nullptr);
	for (int32 Mode : { 1, 3, 7 })
	{
		Rig->SetMode(Mode);
		EXPECT_EQ(PawnSource.GetCameraMode(), Mode);
	}
	EXPECT_FALSE(PawnSource.IsLive()); // no simulation yet
	FYelkCarAudioSimSource Gone(nullptr);
	EXPECT_EQ(Gone.GetCameraMode(), 0);
}
