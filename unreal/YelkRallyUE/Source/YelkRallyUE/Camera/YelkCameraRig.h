// UYelkCameraRig: the player's camera. A camera component of the car pawn
// that places itself in world space every frame by one of seven modes,
// follows the player's car or, on request, the computer opponent's, and takes
// camera input from the actions, the mouse, touch and the game pad.
//
//   1  in the car: the car's root raised along its up axis, the car's own
//      orientation (the car's meshes are hidden from this view)
//   2  a trailing point that lags behind the car, looking at the eye point
//   3  orbit round the car at OrbitDistance
//   4  the nearest track-side viewpoint of the track layout, with
//      hysteresis (mode 2 when the track has none)
//   5  chase: behind the car along its smoothed heading, further back with
//      speed, looking 3000 ahead and 225 above the car
//   6  overhead, 4500 above the car, tilting back with the pitch offset
//   7  free: a world direction and distance from the eye point, taken when
//      the mode is entered
// The eye point is the followed car's root raised by 250 in world z; all
// positions are engine units.
//
// Zoom and the angle offsets act on modes 2, 4, 5 and 6; mode 3 and mode 7
// have their own orbit. Entering a mode, switching the followed car, or a
// jump of the car by more than 7500 makes the next tick start its smoothing
// afresh. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Camera/CameraComponent.h"
#include "Math/Vector2D.h"
#include "YelkCameraRig.generated.h"

class IYelkCarView;
class USceneComponent;
struct FYelkTrackLayout;

// Where the followed car is this tick, as the placement reads it.
struct FYelkFollowedCar
{
	FVector Location = FVector::ZeroVector; // root, engine units
	FVector Forward = FVector(1, 0, 0);     // the model's forward axis
	FVector Up = FVector(0, 0, 1);
	double Heading = 0.0; // radians
	double Pitch = 0.0;   // radians
	double Roll = 0.0;    // degrees, of the car frame
	double Height = 75.0; // camera height of mode 1
};

UCLASS()
class YELKRALLYUE_API UYelkCameraRig : public UCameraComponent
{
	GENERATED_BODY()

public:
	UYelkCameraRig();

	// Seconds since the last mode or follow choice (the HUD names the mode meanwhile).
	float ModeChangeTime = 100.0f;
	int32 CameraMode = 5;
	int32 ForwardSign = 1;
	double CarHeight = 75.0;
	double Zoom = 1.0;
	double YawOffset = 0.0;
	double PitchOffset = 0.0;
	double OrbitDistance = 210.0; // game units
	double OrbitYaw = 464.0;      // 1/1024 turn, from the car's heading
	double OrbitPitch = 80.0;     // 1/1024 turn
	bool bTracking = false;
	FVector TrailPoint = FVector::ZeroVector;
	FVector LastCarLocation = FVector::ZeroVector;
	double SmoothYaw = 0.0;
	double SmoothPitch = 0.0;
	double SmoothSpeed = 0.0; // of 320 km/h
	int32 ViewpointIndex = -1;
	TSharedPtr<const FYelkTrackLayout> TrackLayout;
	bool bFollowOpponent = false;
	bool bFollowing = false;
	bool bFreeOffsetSet = false;
	bool bOpponentHidden = false;
	int32 FollowSign = 1;
	double FollowCarHeight = 75.0;
	double FreeYaw = 0.0;
	double FreePitch = 0.35;
	double FreeDistance = 900.0;
	// Inputs other parts add (the zoom as the logarithm of a factor); taken at the next tick.
	double PendingZoom = 0.0;
	double PendingYaw = 0.0;
	double PendingPitch = 0.0;
	bool bTouch0Down = false;
	bool bTouch1Down = false;
	FVector2D Touch0 = FVector2D::ZeroVector;
	FVector2D Touch1 = FVector2D::ZeroVector;
	// Where the camera was put at the previous tick; zero is none.
	FVector LastCameraLocation = FVector::ZeroVector;

	UFUNCTION(BlueprintCallable, Category = "Yelk")
	int32 GetMode() const { return CameraMode; }
	// Clamped to 1..7; a new mode drops zoom and offsets and restarts the smoothing.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	void SetMode(int32 NewMode);

	// The player's car model: its forward sign and its camera height.
	void SetupFraming(const FString& CarId, int32 InForwardSign);
	// The pawn, its opponent car with its root, and an opponent in the race.
	bool CanFollowOpponent() const;
	void SetFollowOpponent(bool bFollow);
	// The localised name of the mode; empty for another number.
	static FString GetCameraModeName(int32 Mode);
	// Camera height of the car from the top of its "bbox" (75 without one).
	static double ReadCarHeight(const FString& CarId);

	// The field of view in degrees at the viewport's aspect; in mode 5 it
	// widens by up to 2.5 degrees of half angle with the smoothed speed.
	static double FieldOfViewDegrees(double Aspect, int32 Mode, double InSmoothSpeed);
	// Into -pi..pi by whole turns (single-precision pi, as the smoothing has it).
	static double WrapAngle(double Angle);
	// Mode 4's viewpoint: the nearest one in the horizontal plane, kept while
	// the current one is valid and the nearest is not closer than 0.45 of
	// the current one's squared distance.
	static int32 ChooseViewpoint(const TArray<FVector>& Viewpoints, const FVector& Car, int32 Current);

	virtual void BeginPlay() override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView) override;

private:
	IYelkCarView* GetCarView() const;
	USceneComponent* GetOpponentRoot() const;
	void HandleInput(float DeltaSeconds);
	void UpdateFollowing();
	void UpdateHiding();
	FYelkFollowedCar ReadFollowedCar() const;
	void Smooth(const FYelkFollowedCar& Car, double Step);
	void SmoothSpeedOf(double Step);
	void Place(const FYelkFollowedCar& Car, FVector& OutLocation, FRotator& OutRotation);
	void PlaceTracked(const FYelkFollowedCar& Car, FVector& Location);
	void PlaceChase(const FYelkFollowedCar& Car, FVector& OutLocation, FRotator& OutRotation) const;
	void PlaceOverhead(const FYelkFollowedCar& Car, FVector& OutLocation, FRotator& OutRotation) const;
	void PlaceFree(const FYelkFollowedCar& Car, FVector& OutLocation, FRotator& OutRotation);
	void ApplyBikeRoll(FRotator& Rotation, double CarRoll, double Step) const;
	void ApplyFieldOfView();
};
