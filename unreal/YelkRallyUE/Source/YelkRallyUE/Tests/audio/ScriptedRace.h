// A scripted race for the car audio component: a plain actor with a root in
// a stand-in world, and an audio source whose states the test writes.
#pragma once

#include "../Common/YelkTestProject.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Standin/StandinAudio.h"
#include "Standin/StandinReset.h"
#include "Audio/YelkCarAudio.h"
#include "Audio/YelkCarSoundState.h"

class FScriptedAudioSource : public IYelkCarAudioSource
{
public:
	bool bLive = true;
	float Alpha = 0.0f;
	TArray<CarAudioSimState> Pending; // handed out one per query
	FVector Pose = FVector(0, 0, 0);
	FVector PreviousPose = FVector(0, 0, 0);
	FVector Listener = FVector(0, 0, 0);
	FRotator ListenerRotation = FRotator(0, 0, 0);
	bool bListener = true;
	int32 CameraMode = 0;
	FString CarId = TEXT("YKR1");

	bool IsLive() const override { return bLive; }
	float GetInterpAlpha() const override { return Alpha; }
	bool GetAudioState(CarAudioSimState& Out) override
	{
		if (Pending.Num() == 0)
		{
			return false;
		}
		Out = Pending[0];
		Pending.RemoveAt(0);
		return true;
	}
	bool GetPose(FVector& Out) const override
	{
		Out = Pose;
		return true;
	}
	bool GetPreviousPose(FVector& Out) const override
	{
		Out = PreviousPose;
		return true;
	}
	FString GetCarId() const override { return CarId; }
	int32 GetCameraMode() const override { return CameraMode; }
	bool GetListener(FVector& OutLocation, FRotator& OutRotation) const override
	{
		OutLocation = Listener;
		OutRotation = ListenerRotation;
		return bListener;
	}
};

// Steps the world by Dt and renders the audio blocks that time holds, as the
// audio device would in real time.
struct FRaceClock
{
	double Owed = 0.0;
	void Advance(UWorld* World, float Dt)
	{
		World->Tick(LEVELTICK_All, Dt);
		Owed += Dt * 48000.0 / 512.0;
		const int32 Blocks = int32(Owed);
		Owed -= Blocks;
		FYelkStandinAudio::RenderBlocks(Blocks);
	}
};

class ScriptedRaceTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		YelkResetStandin();
		FYelkStandinAudio::Reset();
		SetUpProject("audio");
		World = UWorld::CreateWorld(EWorldType::Game, false, TEXT("AudioWorld"));
		Car = World->SpawnActor<AActor>();
		USceneComponent* Root = NewObject<USceneComponent>(Car, TEXT("Root"));
		Car->SetRootComponent(Root);
		Root->RegisterComponent();
		World->BeginPlay();
		Source = MakeShared<FScriptedAudioSource>();
	}

	void TearDown() override
	{
		FYelkStandinAudio::Reset();
		YelkResetStandin();
		// The command line, the data root, the project folder and the
		// throw-away tree with the test's recordings go.
		TearDownProject();
	}

	UYelkCarAudio* MakeAudio()
	{
		RegisterVolumeVariables();
		UYelkCarAudio* Audio = NewObject<UYelkCarAudio>(Car, TEXT("CarAudio"));
		Audio->SetupAttachment(Car->GetRootComponent());
		Audio->SetSource(Source);
		Audio->RegisterComponent();
		return Audio;
	}

	// A simulation step: frame, rpm, speed, and what else the test sets.
	static CarAudioSimState Step(int32 Frame, float Rpm = 3000.0f, float SpeedMph = 40.0f)
	{
		CarAudioSimState S;
		S.Frame = Frame;
		S.Rpm = Rpm;
		S.SpeedMph = SpeedMph;
		S.bThrottle = true;
		S.bEngineRunning = true;
		S.Surface = 1;
		S.bGround = true;
		return S;
	}

	UWorld* World = nullptr;
	AActor* Car = nullptr;
	TSharedPtr<FScriptedAudioSource> Source;
};
