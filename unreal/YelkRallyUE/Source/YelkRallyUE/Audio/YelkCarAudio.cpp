/*
 * Creates the car's sound component and runs its work for each frame on the game thread. The tick
 * starts the sound once the source is live, places the car against the listener, looks for a new
 * simulation step, and then builds a parameter block. That block is copied under ParamLock into
 * the State shared with the sound generator; recorded samples have a lock of their own. When play
 * ends, the event log and the recording are written.
 */
#include "Audio/YelkCarAudio.h"

#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "HAL/IConsoleManager.h"
#include "Logging/LogMacros.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Audio/YelkCarAudioSimSource.h"
#include "Car/YelkCarView.h"
#include "Audio/YelkCarSoundGenerator.h"
#include "Audio/YelkCarSoundState.h"
#include "Common/YelkSavedFiles.h"
#include "HAL/YelkWritableFile.h"

#include <algorithm>
#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkCarAudio, Log, All);

namespace
{
	// A volume variable clamped to 0..1, 1 when it is missing.
	float VolumeOf(const TCHAR* Name)
	{
		IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(Name);
		if (!Var)
		{
			return 1.0f;
		}
		const float V = Var->GetFloat();
		// Clamping would let a NaN through, so a value that is not finite counts as full volume.
		return std::isfinite(V) ? std::clamp(V, 0.0f, 1.0f) : 1.0f;
	}
}

void RegisterVolumeVariables()
{
	struct FVolumeVar
	{
		const TCHAR* Name;
		const TCHAR* Help;
	};
	static const FVolumeVar Vars[] = {
		{ TEXT("yelk.Vol.Master"), TEXT("Yelk: celková hlasitost zvuku 0–1") },
		{ TEXT("yelk.Vol.Engine"), TEXT("Yelk: hlasitost motoru 0–1") },
		{ TEXT("yelk.Vol.Sfx"), TEXT("Yelk: hlasitost efektů 0–1 (pneumatiky, vítr, nárazy, pípnutí)") },
		{ TEXT("yelk.Vol.Music"), TEXT("Yelk: hlasitost hudby 0–1 (hudba v UE zatím není)") },
	};
	IConsoleManager& Manager = IConsoleManager::Get();
	for (const FVolumeVar& Var : Vars)
	{
		// This runs for every car created, so a variable that already exists keeps its current
		// value.
		if (!Manager.FindConsoleVariable(Var.Name))
		{
			Manager.RegisterConsoleVariable(Var.Name, 1.0f, Var.Help, ECVF_Default);
		}
	}
}

UYelkCarAudio* CreateCarAudio(APawn* Pawn)
{
	if (!Pawn)
	{
		return nullptr;
	}
	RegisterVolumeVariables();
	float Volume = 0.0f;
	if (FParse::Value(FCommandLine::Get(), TEXT("YelkVol="), Volume))
	{
		if (IConsoleVariable* Master = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Vol.Master")))
		{
			const float Clamped = std::isfinite(Volume) ? std::clamp(Volume, 0.0f, 1.0f) : 1.0f;
			Master->Set(*FString::Printf(TEXT("%g"), Clamped));
		}
	}
	UYelkCarAudio* Audio = NewObject<UYelkCarAudio>(Pawn, TEXT("CarAudio"));
	// Only the player's car pawn is heard: it holds the simulation.
	if (YelkCarViewOf(Pawn) != nullptr)
	{
		// Without a source the component never counts as live, so LazyStart is not reached and no
		// block is published.
		Audio->SetSource(MakeShared<FYelkCarAudioSimSource>(Pawn));
	}
	if (USceneComponent* Root = Pawn->GetRootComponent())
	{
		Audio->SetupAttachment(Root);
	}
	// Registered last, when the source and the attachment are already in place.
	Audio->RegisterComponent();
	return Audio;
}

UYelkCarAudio::UYelkCarAudio()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	// The tick has to go on during a pause, because it is what publishes the block with master
	// volume 0; otherwise the last audible block would stay in force.
	SetTickableWhenPaused(true);
	SetTickGroup(TG_PostUpdateWork);
	bAutoActivate = true;
	NumChannels = 2;
}

bool UYelkCarAudio::Init(int32& SampleRate)
{
	NumChannels = 2;
	return true;
}

void UYelkCarAudio::EnsureState()
{
	// Both LazyStart and CreateSoundGenerator call this, in either order. The state is made once
	// and not replaced, so both threads work on the same object.
	if (!State.IsValid())
	{
		State = MakeShared<CarSoundState, ESPMode::ThreadSafe>();
	}
}

ISoundGeneratorPtr UYelkCarAudio::CreateSoundGenerator(const FSoundGeneratorInitParams& InParams)
{
	EnsureState();
	return MakeShared<CarSoundGenerator, ESPMode::ThreadSafe>(State, InParams.SampleRate, InParams.NumChannels);
}

FVector UYelkCarAudio::OwnerLocation() const
{
	const AActor* Owner = GetOwner();
	const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
	return Root ? Root->GetComponentLocation() : FVector(0, 0, 0);
}

void UYelkCarAudio::LazyStart()
{
	const TCHAR* CommandLine = FCommandLine::Get();
	// bStarted stays false here, so the tick fills no blocks and EndPlay writes no files.
	if (FParse::Param(CommandLine, TEXT("YelkNoAudio")))
	{
		Deactivate();
		return;
	}
	EnsureState();
	{
		// The car id and the reload request change under one lock, so a reader holding it sees
		// both or neither.
		FScopeLock Lock(&State->ParamLock);
		State->CarId = Source.IsValid() ? Source->GetCarId() : FString();
		State->bReload = true;
	}
	FString Dump;
	if (FParse::Value(CommandLine, TEXT("YelkAudioDump="), Dump) && !Dump.IsEmpty() &&
		!YelkSavedFilePath(FPaths::ProjectSavedDir(), Dump, TEXT(".wav"), DumpFile))
	{
		// The dump and its CSV are written where the name says, so a name
		// that could lead out of Saved records nothing.
		UE_LOG(LogYelkCarAudio, Warning,
			TEXT("YelkAudioDump=%s: not a .wav name inside Saved (parts of letters, digits, _ - . split by /); nothing recorded"),
			*Dump);
	}
	FString Refused;
	if (!DumpFile.IsEmpty() && (!FYelkWritableFile::ResolvesInsideSaved(DumpFile, Refused) ||
		!FYelkWritableFile::ResolvesInsideSaved(FPaths::ChangeExtension(DumpFile, TEXT("csv")), Refused)))
	{
		// A name of the right form may still lead out through a symbolic
		// link of a folder under Saved.
		UE_LOG(LogYelkCarAudio, Warning, TEXT("YelkAudioDump=%s: %s; nothing recorded"), *Dump, *Refused);
		// An empty DumpFile switches off everything that depends on it: the recording, the test
		// script, the CSV rows and the final dump.
		DumpFile.Empty();
	}
	if (!DumpFile.IsEmpty())
	{
		{
			FScopeLock Lock(&State->RecordingLock);
			State->bRecording = true;
			// Reserving now means that appending up to this many samples needs no reallocation.
			if (State->Recording.capacity() < size_t(CarSoundState::RecordingReserve))
			{
				State->Recording.reserve(size_t(CarSoundState::RecordingReserve));
			}
		}
		// The test script records, so it needs the dump.
		float Start = -1.0f;
		if (FParse::Value(CommandLine, TEXT("YelkAudioTest="), Start) && std::isfinite(Start))
		{
			TestStart = Start;
		}
	}
	Start();
	bStarted = true;
}

void UYelkCarAudio::UpdateListener(float DeltaTime, float& DopplerTarget)
{
	// Smoothing factor of 4 per second, capped at 1 so that a frame longer than 0.25 s lands on
	// the target instead of overshooting it.
	const float K = std::min(1.0f, 4.0f * DeltaTime);
	FVector L;
	FRotator Rot;
	if (!Source.IsValid() || !Source->GetListener(L, Rot))
	{
		// The tick has already set centred placement and a Doppler target of 1, and these stay in
		// force without a listener.
		return;
	}
	if (bListenerKnown && DeltaTime > 0.0001f)
	{
		// Centimetres per frame to metres per second: 10 cm in 0.02 s gives 10 * 0.01 / 0.02 = 5.
		// The limit below is 200 m/s, squared.
		const FVector V = (L - ListenerPos) * (0.01 / DeltaTime);
		// A teleport of the camera is no motion: no Doppler jump.
		if (V.SizeSquared() >= 40000.0)
		{
			ListenerVel = FVector(0, 0, 0);
		}
		else
		{
			ListenerVel += (V - ListenerVel) * double(K);
		}
	}
	// Stored only after the velocity, which needs the previous position.
	ListenerPos = L;
	ListenerRot = Rot;
	bListenerKnown = true;
	if (!bInCar && GetOwner())
	{
		const FVector Car = OwnerLocation();
		const CarAudioPlacement P = Spatialise(Car);
		Gain = P.Gain;
		PanL = P.PanL;
		PanR = P.PanR;
		Filter = P.Filter;
		const FVector D = Car - L;
		const double Length = D.Size();
		// The distance must exceed 5 cm, since D / Length has no direction at zero.
		if (0.2 * Length > 1.0 && bCarVelocityValid)
		{
			// A car moving away lowers the pitch.
			const double Radial = (CarVelocity - ListenerVel).Dot(D / Length);
			// Moving apart at 20 m/s gives 343 / 363 = 0.945. The clamp takes hold at about 30 m/s
			// apart or 25 m/s together.
			DopplerTarget = float(std::clamp(343.0 / (Radial + 343.0), 0.92, 1.08));
		}
	}
}

void UYelkCarAudio::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	const bool bLive = Source.IsValid() && Source->IsLive();

	// Lazy start.
	if (bLive && !bStarted)
	{
		LazyStart();
	}
	if (!bStarted || !State.IsValid())
	{
		return;
	}

	const bool bPaused = World->IsPaused();
	// A negative or non-finite frame time becomes 0, so it cannot spoil the timers that add it up.
	const float Dt = std::isfinite(DeltaTime) ? std::max(0.0f, DeltaTime) : 0.0f;
	if (!bPaused)
	{
		GameTime += Dt;
	}
	bInCar = Source.IsValid() && Source->GetCameraMode() == 1;

	// Listener, placement and Doppler.
	Gain = 1.0f;
	// Equal power on both sides, 0.7071 being the root of one half. UpdateListener replaces these
	// values only for a camera outside the car.
	PanL = 0.7071f;
	PanR = 0.7071f;
	Filter = 1.0f;
	float DopplerTarget = 1.0f;
	const float K = std::min(1.0f, 4.0f * Dt);
	UpdateListener(Dt, DopplerTarget);
	Doppler += (DopplerTarget - Doppler) * K;

	// Step detection: one event check per new simulation step, and at least
	// one every 0.1 s.
	float Alpha = 0.0f;
	if (bLive)
	{
		Alpha = Source->GetInterpAlpha();
		TimeSinceCheck += Dt;
		// Dt * 20 is the frame time in steps of 0.05 s; adding the old alpha and taking off the
		// new one gives the steps completed. With Dt = 0.016, alpha going 0.8 to 0.12 gives 0.32 +
		// 0.8 - 0.12 = 1, so a check runs; 0.4 to 0.72 gives 0, so none does.
		if (!bPaused && (!bHaveAudioState || Dt * 20.0f + PrevAlpha - Alpha > 0.5f || TimeSinceCheck > 0.1f))
		{
			TimeSinceCheck = 0.0f;
			CarAudioEvents();
		}
		PrevAlpha = Alpha;
	}
	else
	{
		TimeSinceCheck += Dt;
		Alpha = 0.0f;
		PrevAlpha = 0.0f;
	}
	if (!bPaused)
	{
		TimeSinceSimFrame += Dt;
	}
	// CarAudioEvents resets this timer whenever it accepts a new state, so 0.3 s means about six
	// steps without one. FillBlock then mutes the sound.
	const bool bStalled = TimeSinceSimFrame > 0.3f;
	if (bStalled)
	{
		CarVelocity = FVector(0, 0, 0);
		bCarVelocityValid = false;
	}

	// The test script, then the block.
	TestMode = 0;
	if (TestStart >= 0.0f && GameTime >= TestStart)
	{
		TestMode = RunTestScript(Dt);
	}
	CarAudioParams Block = FillBlock(Alpha, bLive, bPaused, bStalled);
	// Must follow FillBlock, since it overwrites the live values. The volumes are left alone, so a
	// pause silences the test too.
	ApplyTestMode(TestMode, Block);
	{
		// The block is complete before the lock is taken, which keeps the time the audio thread
		// may wait down to one copy.
		FScopeLock Lock(&State->ParamLock);
		State->Params = Block;
	}

	// Test rows every 0.05 s while the script runs.
	if (TestStart >= 0.0f && GameTime >= TestStart && !DumpFile.IsEmpty())
	{
		CsvTimer += Dt;
		if (CsvTimer >= 0.05f)
		{
			CsvTimer = 0.0f;
			AppendCsvRow(TestMode, Block.Rpm, Block.bThrottle != 0, Block.SpeedMph, Block.Slip);
		}
	}
}

CarAudioParams UYelkCarAudio::FillBlock(float Alpha, bool bLive, bool bPaused, bool bStalled) const
{
	const float U = std::clamp(Alpha, 0.0f, 1.0f);
	CarAudioParams B;
	// Going from 3000 to 3200 rpm at alpha 0.25 gives 3050, which the Doppler factor then scales.
	B.Rpm = (RpmPrev + (RpmCur - RpmPrev) * U) * Doppler;
	B.SpeedMph = SpeedPrev + (SpeedCur - SpeedPrev) * U;
	B.Slip = bSlipValid ? Slip : -1.0f;
	B.SlipRoad = SlipRoad;
	B.SlipOff = SlipOff;
	B.Doppler = Doppler;
	B.Gain = Gain;
	B.PanL = PanL;
	B.PanR = PanR;
	B.Filter = Filter;
	B.EngineVolume = VolumeOf(TEXT("yelk.Vol.Engine"));
	B.SfxVolume = VolumeOf(TEXT("yelk.Vol.Sfx"));
	// Only the master volume is zeroed; the other fields keep their real values, which the test
	// rows also use.
	B.MasterVolume = !bLive || bPaused || bStalled ? 0.0f : VolumeOf(TEXT("yelk.Vol.Master"));
	B.Surface = Surface;
	B.bThrottle = bThrottle;
	B.bCut = bCut;
	// Waits for the first audio state, because until then the rpm is only the default 800.
	B.bEngineOn = bLive && bHaveAudioState && bEngineRunning;
	B.bInCar = bInCar;
	B.bGround = bGround;
	B.bSkidA = bSkidA;
	B.bSkidO = bSkidO;
	return B;
}

void UYelkCarAudio::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (bStarted)
	{
		// The event log is also written for a replay without a dump. WriteAudioDump checks
		// DumpFile itself, so it needs no condition here.
		if (FParse::Param(FCommandLine::Get(), TEXT("YelkReplay")) || !DumpFile.IsEmpty())
		{
			WriteEventLog();
		}
		WriteAudioDump();
	}
	Super::EndPlay(EndPlayReason);
}
