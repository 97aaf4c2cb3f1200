// AYelkNetRace: the local side of one online race inside the race world.
// The net subsystem spawns it when the race level of a started online race
// has its actors. Every frame it holds the player's car at the start until
// the server's start time, sends the own car's state, reports the own finish
// and, after the results or when the race or the connection is gone, takes
// the player back to the lobby.
//
// Times: the net clock is the subsystem's estimate of the server clock (ms);
// the start and finish times are on it. Deadlines use the local seconds.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Net/YelkNetChatEntry.h"

#include "YelkNetRace.generated.h"

class AYelkCarPawn;
class AYelkNetCar;
class SYelkNetHud;
class UYelkNetSubsystem;

UCLASS()
class YELKRALLYUE_API AYelkNetRace : public AActor
{
	GENERATED_BODY()

public:
	AYelkNetRace();

	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Tick(float DeltaSeconds) override;

	// Net clock minus the start time; 0 without a subsystem.
	double GetTimeSinceStartMs() const;

	AYelkCarPawn* Pawn = nullptr;
	int32 RaceNo = 0;
	bool bReleased = false;
	double LateStartMs = 0.0;
	bool bFinishSent = false;
	double OwnFinishMs = 0.0;
	int32 LastStatus = 0;
	FString BackText;
	int32 LastSentFrame = -1;
	int32 LastRewindCount = 0;
	int32 SendCount = 0;
	int32 Rpm = 0;
	int32 Gear = 0;
	FVector LastPosition = FVector(0, 0, 0);
	bool bHavePrevious = false;
	double LastSendMs = 0.0;
	double ReturnDeadline = 0.0;
	bool bReturnDeadlineSet = false;
	double OfflineSince = 0.0;
	bool bOfflineSeen = false;
	bool bReturnRequested = false;
	// Remote cars by lobby slot; a slot whose set-up failed has no entry and
	// is tried again after a pause, its failure logged once.
	TMap<int32, AYelkNetCar*> Cars;
	TMap<int32, double> SetupRetryAt; // local seconds
	bool bVisibilityLogged = false;
	TSharedPtr<SYelkNetHud> Hud;
	// The overlay's chat box and whether it is open (T or Enter).
	FYelkNetChatEntry Chat;

	// Creates, places and shows or hides the other players' cars.
	void UpdateRemoteCars(float DeltaSeconds);
	// Where a point of each drawn remote car's body (and of the own car's)
	// projects in a view of Width x
	// Height pixels from the player's camera, one automation-log line per car
	// (for the screenshot checks).
	void LogCarsOnScreen(int32 Width, int32 Height);

private:
	UYelkNetSubsystem* Net() const;
	void FindPawn();
	void UpdateRelease(UYelkNetSubsystem& Subsystem);
	// Hands the own car to the automation's driver, when one is given.
	void StartAutoDriver(const UYelkNetSubsystem& Subsystem);
	void SendOwnState(UYelkNetSubsystem& Subsystem);
	void CheckFinish(UYelkNetSubsystem& Subsystem);
	void UpdateReturn(UYelkNetSubsystem& Subsystem);
	void ReturnToLobby(UYelkNetSubsystem& Subsystem);
};
