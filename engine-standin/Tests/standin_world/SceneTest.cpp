/*
 * Checks how scene components combine their transforms, attachments and visibility, and how a
 * camera turns its place in the tree into a view. Most tests build the same three-level rig in a
 * fresh world, change one part of it and compare world positions with values worked out by hand.
 * The worlds here never begin play, since transforms and attachment do not depend on it. Positions
 * that went through a rotation are compared with a small tolerance, while values that must be
 * stored untouched are compared exactly.
 */
#include "Camera/CameraComponent.h"
#include "Components/PrimitiveComponent.h"
#include "WorldFixture.h"

namespace
{
	void ExpectNear(const FVector& Actual, const FVector& Expected)
	{
		EXPECT_NEAR(Actual.X, Expected.X, 1e-9);
		EXPECT_NEAR(Actual.Y, Expected.Y, 1e-9);
		EXPECT_NEAR(Actual.Z, Expected.Z, 1e-9);
	}

	// The actor owns both components as their outer; the rig only points at them and frees
	// nothing.
	struct FRig
	{
		ATestTickActor* Actor = nullptr;
		USceneComponent* Child = nullptr;
		USceneComponent* Grandchild = nullptr;
	};

	// Root at (100, 0, 0) turned 90 degrees about Z; a child 10 along its
	// local X; a grandchild 1 along the child's local X.
	FRig MakeRig(UWorld* World)
	{
		FRig Rig;
		// A yaw of 90 degrees turns local X into world Y, so an offset along X in the rig shows up
		// on Y.
		Rig.Actor = World->SpawnActor<ATestTickActor>(FVector(100, 0, 0), FRotator(0, 90, 0));
		Rig.Child = NewObject<USceneComponent>(Rig.Actor, TEXT("Child"));
		Rig.Child->SetupAttachment(Rig.Actor->GetRootComponent());
		Rig.Child->SetRelativeLocation(FVector(10, 0, 0));
		Rig.Child->RegisterComponent();
		Rig.Grandchild = NewObject<USceneComponent>(Rig.Actor, TEXT("Grandchild"));
		// The relative rule keeps the relative transform as it is, so the offset set next counts
		// from the child.
		Rig.Grandchild->AttachToComponent(Rig.Child, FAttachmentTransformRules::KeepRelativeTransform);
		Rig.Grandchild->SetRelativeLocation(FVector(1, 0, 0));
		Rig.Grandchild->RegisterComponent();
		return Rig;
	}
}

TEST_F(WorldTest, WorldTransformsComposeDownTheTreeAndFollowTheParent)
{
	const FRig Rig = MakeRig(MakeWorld());
	// 10 along local X becomes 10 on world Y: (100, 0, 0) + (0, 10, 0). The grandchild adds one
	// more and ends at Y = 11.
	ExpectNear(Rig.Child->GetComponentLocation(), FVector(100, 10, 0));
	ExpectNear(Rig.Grandchild->GetComponentLocation(), FVector(100, 11, 0));

	// Only the root's location changes. Its yaw stays at 90 degrees, so the offset of 11 still
	// points along Y.
	Rig.Actor->SetActorLocation(FVector(0, 0, 50));
	ExpectNear(Rig.Grandchild->GetComponentLocation(), FVector(0, 11, 50));

	// A world location is stored as the relative one that gives it.
	Rig.Grandchild->SetWorldLocation(FVector(5, 10, 50));
	// The child is at (0, 10, 50), so the world offset is (5, 0, 0). Turned back by 90 degrees it
	// becomes (0, -5, 0) in the child's space.
	ExpectNear(Rig.Grandchild->GetRelativeLocation(), FVector(0, -5, 0));
	ExpectNear(Rig.Grandchild->GetComponentLocation(), FVector(5, 10, 50));

	// A rotation set as a quaternion is kept exactly.
	const FQuat Turn(FVector(0, 0, 1), 0.3);
	Rig.Child->SetRelativeRotation(Turn);
	// Exact equality is intended: a detour through Euler angles would change the last digits.
	EXPECT_EQ(Rig.Child->GetRelativeTransform().GetRotation().X, Turn.X);
	EXPECT_EQ(Rig.Child->GetRelativeTransform().GetRotation().W, Turn.W);
	// The root is still turned by 90 degrees, so the child must store the opposite turn to face
	// along the world axes.
	Rig.Child->SetWorldRotation(FQuat::Identity);
	EXPECT_TRUE(Rig.Child->GetComponentQuat().Equals(FQuat::Identity, 1e-12));
}

TEST_F(WorldTest, AbsolutePartsIgnoreTheParent)
{
	const FRig Rig = MakeRig(MakeWorld());
	// Location, rotation and scale are all made absolute, so the relative values are read as world
	// values.
	Rig.Child->SetAbsolute(true, true, true);
	Rig.Child->SetWorldLocationAndRotation(FVector(7, 8, 9), FRotator(10, 20, 0));
	// No parent transform is involved, so the numbers come back unchanged and can be compared
	// exactly.
	EXPECT_EQ(Rig.Child->GetRelativeLocation(), FVector(7, 8, 9));
	Rig.Actor->SetActorLocationAndRotation(FVector(-500, 0, 0), FRotator(0, 45, 0));
	ExpectNear(Rig.Child->GetComponentLocation(), FVector(7, 8, 9));
	EXPECT_TRUE(Rig.Child->GetComponentRotation().Equals(FRotator(10, 20, 0), 1e-9));
	// The grandchild is relative to the child, which no longer moves with the root.
	ExpectNear(Rig.Grandchild->GetComponentLocation(), Rig.Child->GetComponentLocation() + Rig.Child->GetForwardVector());
}

TEST_F(WorldTest, AttachAndDetachKeepWhatTheRulesSay)
{
	UWorld* World = MakeWorld();
	const FRig Rig = MakeRig(World);
	ATestTickActor* Other = World->SpawnActor<ATestTickActor>(FVector(0, 0, 1000), FRotator::ZeroRotator);

	// The new parent is at (0, 0, 1000), so keeping the world place means storing the relative
	// location (100, 11, -1000).
	Rig.Grandchild->AttachToComponent(Other->GetRootComponent(), FAttachmentTransformRules::KeepWorldTransform);
	ExpectNear(Rig.Grandchild->GetComponentLocation(), FVector(100, 11, 0));
	// Attaching elsewhere also takes the component off its former parent's list.
	EXPECT_EQ(Rig.Child->GetNumChildrenComponents(), 0);

	// Snapping drops the relative offset, so the grandchild lands on the child at (100, 10, 0)
	// instead of one unit beyond it.
	Rig.Grandchild->AttachToComponent(Rig.Child, FAttachmentTransformRules::SnapToTargetNotIncludingScale);
	ExpectNear(Rig.Grandchild->GetComponentLocation(), Rig.Child->GetComponentLocation());

	Rig.Grandchild->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	EXPECT_EQ(Rig.Grandchild->GetAttachParent(), nullptr);
	ExpectNear(Rig.Grandchild->GetComponentLocation(), FVector(100, 10, 0));

	// No loops: a component never goes below its own child.
	EXPECT_FALSE(Rig.Actor->GetRootComponent()->AttachToComponent(Rig.Child, FAttachmentTransformRules::KeepWorldTransform));
}

TEST_F(WorldTest, VisibilityAndHiddenInGamePropagateWhenAsked)
{
	const FRig Rig = MakeRig(MakeWorld());
	// Without the second argument only this component's own flag changes, and IsVisible on a child
	// does not look at its parent.
	Rig.Child->SetVisibility(false);
	EXPECT_FALSE(Rig.Child->IsVisible());
	EXPECT_TRUE(Rig.Grandchild->IsVisible());
	Rig.Child->SetVisibility(false, true);
	EXPECT_FALSE(Rig.Grandchild->IsVisible());
	Rig.Actor->GetRootComponent()->SetHiddenInGame(true, true);
	// The visible flag is on again for both, but hidden in game still wins in IsVisible.
	// GetVisibleFlag reads the flag alone, which is why the last two checks differ.
	Rig.Child->SetVisibility(true, true);
	EXPECT_FALSE(Rig.Grandchild->IsVisible()) << "hidden in game";
	EXPECT_TRUE(Rig.Grandchild->GetVisibleFlag());
}

TEST_F(WorldTest, DestroyedComponentLeavesItsChildrenInPlace)
{
	const FRig Rig = MakeRig(MakeWorld());
	// The grandchild is not handed to the root but left without a parent. Its world location has
	// to be stored as its own, or it would fall back to the bare offset (1, 0, 0).
	Rig.Child->DestroyComponent();
	EXPECT_EQ(Rig.Grandchild->GetAttachParent(), nullptr);
	ExpectNear(Rig.Grandchild->GetComponentLocation(), FVector(100, 11, 0));
}

TEST_F(WorldTest, CameraViewComesFromItsWorldTransform)
{
	UWorld* World = MakeWorld();
	ATestTickActor* Actor = World->SpawnActor<ATestTickActor>(FVector(1, 2, 3), FRotator(0, 30, 0));
	UCameraComponent* Camera = NewObject<UCameraComponent>(Actor, TEXT("Camera"));
	// The camera has no offset of its own, so its view must match the actor's location and yaw.
	Camera->SetupAttachment(Actor->GetRootComponent());
	Camera->RegisterComponent();
	Camera->SetFieldOfView(98.0f);
	Camera->PostProcessSettings.bOverride_MotionBlurAmount = true;
	Camera->PostProcessSettings.MotionBlurAmount = 0.2f;

	FMinimalViewInfo View;
	// The view is filled through the reference. The post-process value travels with its override
	// flag, without which the blur amount would not be applied.
	Camera->GetCameraView(0.016f, View);
	EXPECT_EQ(View.Location, FVector(1, 2, 3));
	EXPECT_NEAR(View.Rotation.Yaw, 30.0, 1e-9);
	EXPECT_FLOAT_EQ(View.FOV, 98.0f);
	EXPECT_TRUE(View.PostProcessSettings.bOverride_MotionBlurAmount);
	EXPECT_FLOAT_EQ(View.PostProcessSettings.MotionBlurAmount, 0.2f);
}
