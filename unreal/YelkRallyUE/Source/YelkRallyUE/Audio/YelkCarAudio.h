// UYelkCarAudio: the car's synthesised sound. On the game thread it reads the
// race once per frame, interpolates the engine speed between simulation
// steps, places the car relative to the listener, turns simulation events
// into sound requests and writes the parameter block; on the audio thread its
// CarSoundGenerator renders from that block and the queued requests. Both
// sides share one CarSoundState.
#pragma once

#include "Components/SynthComponent.h"
#include "CoreMinimal.h"
#include "Audio/YelkCarAudioParams.h"
#include "Audio/YelkCarAudioSource.h"

#include "YelkCarAudio.generated.h"

class APawn;
struct CarSoundState;

UCLASS()
class YELKRALLYUE_API UYelkCarAudio : public USynthComponent
{
	GENERATED_BODY()

public:
	UYelkCarAudio();

	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	UFUNCTION(BlueprintCallable, Category = "Yelk")
	void PlayBeep(bool bGo);
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	void PlayImpact(int32 Kind, float K);

	void PlayImpactKind(int32 Kind, float Strength, int32 Frame);
	void PlayMaterialImpact(const FString& KindName, const FString& Material, const FString& Other, float Strength, float Speed,
		const FVector& Position, float Delay, float Mass);
	void SetRollSound(int32 Kind, int32 Id, const FString& Material, const FString& Other, float Speed, float Volume, const FVector& Position);
	void PlayCrashSet(float Strength);
	CarAudioPlacement Spatialise(const FVector& Position) const;

	// Where the race is read from (the pawn's simulation and camera).
	void SetSource(TSharedPtr<IYelkCarAudioSource> InSource) { Source = InSource; }
	TSharedPtr<CarSoundState, ESPMode::ThreadSafe> GetSoundState() const { return State; }

	// Game-thread state, in the order the component keeps it.
	TSharedPtr<CarSoundState, ESPMode::ThreadSafe> State;
	bool bStarted = false;
	bool bHaveAudioState = false;
	float PrevAlpha = 0.0f;
	float TimeSinceCheck = 0.0f;
	float TimeSinceSimFrame = 0.0f;
	float CsvTimer = 0.0f;
	int32 LastFrame = -1;
	int32 Gear = 0;
	int32 Crash = 0;
	int32 LastHitFrame[3] = { -1000, -1000, -1000 };
	float RpmPrev = 800.0f;
	float RpmCur = 800.0f;
	float SpeedPrev = 0.0f;
	float SpeedCur = 0.0f;
	float Slip = 0.0f;
	float SlipRoad = -1.0f;
	float SlipOff = -1.0f;
	FVector CarVelocity = FVector(0, 0, 0);
	bool bCarVelocityValid = false;
	bool bThrottle = false;
	bool bCut = false;
	bool bEngineRunning = false;
	bool bGround = false;
	bool bSkidA = false;
	bool bSkidO = false;
	bool bSlipValid = false;
	int32 Surface = 0;
	float LastWallHitTime = -9.0f;
	float LastWallHitStrength = 0.0f;
	float BodyAngle = 0.0f;
	int32 BodyScrapeCount = 0;
	bool bBodyContact = false;
	FVector ListenerPos = FVector(0, 0, 0);
	FVector ListenerVel = FVector(0, 0, 0);
	FRotator ListenerRot = FRotator(0, 0, 0);
	bool bListenerKnown = false;
	bool bInCar = false;
	float Doppler = 1.0f;
	float Gain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
	float Filter = 1.0f;
	float GameTime = 0.0f;
	float TestStart = -1.0f;
	int32 TestStep = 0;
	FString DumpFile;
	bool bDumpWritten = false;
	TArray<FString> CsvLines;
	FString EventText;
	TMap<FString, int32> EventCounts;

	static constexpr int32 MaxCsvLines = 100000;

protected:
	bool Init(int32& SampleRate) override;
	ISoundGeneratorPtr CreateSoundGenerator(const FSoundGeneratorInitParams& InParams) override;

private:
	void EnsureState();
	void LazyStart();
	void UpdateListener(float DeltaTime, float& DopplerTarget);
	void CarAudioEvents();
	void FlushStepImpacts(bool& bCrash, bool& bLanding, int32 GroupFrame, int32 StateCrash);
	FVector OwnerLocation() const;
	CarAudioParams FillBlock(float Alpha, bool bLive, bool bPaused, bool bStalled) const;
	int32 RunTestScript(float DeltaTime);
	void ApplyTestMode(int32 Mode, CarAudioParams& Block) const;
	void AppendCsvRow(int32 Mode, float Rpm, bool bRowThrottle, float SpeedMph, float RowSlip);
	void WriteEventLog() const;
	void WriteAudioDump();
	void CountEvent(const FString& Key) { EventCounts.FindOrAdd(Key) += 1; }

	TSharedPtr<IYelkCarAudioSource> Source;
	int32 TestMode = 0;
};

// Creates, attaches and registers the pawn's car audio ("CarAudio"); null for
// a null pawn.
YELKRALLYUE_API UYelkCarAudio* CreateCarAudio(APawn* Pawn);
// Finds or registers the four yelk.Vol.* console variables.
YELKRALLYUE_API void RegisterVolumeVariables();
