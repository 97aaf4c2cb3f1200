/*
 * Keeps a tree of components placed relative to their parents and caches the world transform of
 * each. The relative location, rotation and scale are the stored input; ComponentToWorld is
 * derived from them by ComposeWithParent, and RelativeFor goes the other way when a caller gives a
 * world placement. Changes of placement or attachment therefore end in UpdateComponentToWorld,
 * which recomputes the component and then everything below it. AttachParent and the parent's
 * AttachChildren describe one link from both ends and must change together. Rotation is held
 * twice, as the quaternion used in the maths and as a rotator kept in step with it.
 */
#include "Components/SceneComponent.h"

#include "EngineLogs.h"
#include "GameFramework/Actor.h"

namespace
{
	// Divides axis by axis to turn a world scale into one relative to a parent: 6 under a parent
	// scaled by 2 gives 3. An axis on which the parent's scale is 0 gives 0, so no infinity or NaN
	// gets into the relative scale.
	FVector DivideScale(const FVector& Scale, const FVector& By)
	{
		auto Part = [](double A, double B) { return B != 0.0 ? A / B : 0.0; };
		return FVector(Part(Scale.X, By.X), Part(Scale.Y, By.Y), Part(Scale.Z, By.Z));
	}
}

USceneComponent::USceneComponent()
{
}

void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
	if (InParent == this || InParent == nullptr)
	{
		return;
	}
	if (AttachParent != nullptr)
	{
		// The old parent has to drop its entry first, or it would go on updating a component that
		// now follows another one.
		AttachParent->AttachChildren.RemoveSingle(this);
	}
	AttachParent = InParent;
	AttachParent->AttachChildren.AddUnique(this);
	UpdateComponentToWorld();
}

// Moves the component under a new parent, then lets each rule choose its part of the relative
// transform on its own. Returns false with nothing changed when the parent is null, is this
// component or lies below it.
bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	if (Parent == nullptr || Parent == this)
	{
		return false;
	}
	// Walks from the new parent up to the root. Meeting this component there means the link would
	// close a ring, and UpdateComponentToWorld, which recurses through the children, would never
	// return.
	for (const USceneComponent* Up = Parent; Up; Up = Up->AttachParent)
	{
		if (Up == this)
		{
			UE_LOG(LogEngine, Warning, TEXT("AttachToComponent: %s would be attached below itself"), *GetName());
			return false;
		}
	}
	const FTransform WorldBefore = ComponentToWorld;
	if (AttachParent != nullptr)
	{
		AttachParent->AttachChildren.RemoveSingle(this);
	}
	AttachParent = Parent;
	Parent->AttachChildren.AddUnique(this);

	// RelativeFor reads AttachParent, so this must come after the switch to the new parent. With
	// the old world X at 120 and an unrotated, unscaled parent at X 100, KeepWorld stores a
	// relative X of 20.
	const FTransform KeptWorld = RelativeFor(WorldBefore);
	switch (AttachmentRules.LocationRule)
	{
	// KeepRelative leaves the stored value alone, so the component moves in the world by as much
	// as the two parents differ.
	case EAttachmentRule::KeepRelative: break;
	case EAttachmentRule::KeepWorld: RelativeLocation = KeptWorld.GetLocation(); break;
	case EAttachmentRule::SnapToTarget: RelativeLocation = FVector::ZeroVector; break;
	}
	switch (AttachmentRules.RotationRule)
	{
	case EAttachmentRule::KeepRelative: break;
	case EAttachmentRule::KeepWorld: RelativeQuat = KeptWorld.GetRotation(); break;
	case EAttachmentRule::SnapToTarget: RelativeQuat = FQuat::Identity; break;
	}
	// The rules above touch the quaternion only; the rotator is derived from it once for all three
	// cases.
	RelativeRotation = RelativeQuat.Rotator();
	switch (AttachmentRules.ScaleRule)
	{
	case EAttachmentRule::KeepRelative: break;
	case EAttachmentRule::KeepWorld: RelativeScale3D = KeptWorld.GetScale3D(); break;
	case EAttachmentRule::SnapToTarget: RelativeScale3D = FVector::OneVector; break;
	}
	UpdateComponentToWorld();
	return true;
}

// Without a parent, relative values are world values. KeepWorld therefore copies the old world
// part straight into the relative one, while a part under another rule keeps its number and is
// from now on read as a world value.
void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
	if (AttachParent == nullptr)
	{
		return;
	}
	const FTransform WorldBefore = ComponentToWorld;
	AttachParent->AttachChildren.RemoveSingle(this);
	AttachParent = nullptr;
	if (DetachmentRules.LocationRule == EDetachmentRule::KeepWorld)
	{
		RelativeLocation = WorldBefore.GetLocation();
	}
	if (DetachmentRules.RotationRule == EDetachmentRule::KeepWorld)
	{
		RelativeQuat = WorldBefore.GetRotation();
		RelativeRotation = RelativeQuat.Rotator();
	}
	if (DetachmentRules.ScaleRule == EDetachmentRule::KeepWorld)
	{
		RelativeScale3D = WorldBefore.GetScale3D();
	}
	UpdateComponentToWorld();
}

// Appends to Children without emptying it first. With bIncludeAllDescendants the order is depth
// first: each child is followed by its own descendants before the next sibling.
void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const
{
	for (USceneComponent* Child : AttachChildren)
	{
		Children.Add(Child);
		if (bIncludeAllDescendants)
		{
			Child->GetChildrenComponents(true, Children);
		}
	}
}

FTransform USceneComponent::GetRelativeTransform() const
{
	// Built from the quaternion, not the rotator, so a method that sets only RelativeRotation
	// would have no effect on the world transform.
	return FTransform(RelativeQuat, RelativeLocation, RelativeScale3D);
}

// The sweep, hit result and teleport arguments are unnamed and unused here and in the setters
// below: the move is immediate and no hit is reported.
void USceneComponent::SetRelativeLocation(const FVector& NewLocation, bool, FHitResult*, ETeleportType)
{
	RelativeLocation = NewLocation;
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool, FHitResult*, ETeleportType)
{
	RelativeRotation = NewRotation;
	RelativeQuat = NewRotation.Quaternion();
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeRotation(const FQuat& NewRotation, bool, FHitResult*, ETeleportType)
{
	RelativeQuat = NewRotation;
	RelativeRotation = NewRotation.Rotator();
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool, FHitResult*,
	ETeleportType)
{
	RelativeLocation = NewLocation;
	RelativeRotation = NewRotation;
	RelativeQuat = NewRotation.Quaternion();
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool, FHitResult*,
	ETeleportType)
{
	RelativeLocation = NewLocation;
	RelativeQuat = NewRotation;
	RelativeRotation = NewRotation.Rotator();
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeScale3D(const FVector& NewScale3D)
{
	RelativeScale3D = NewScale3D;
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool, FHitResult*, ETeleportType)
{
	RelativeLocation = NewTransform.GetLocation();
	RelativeQuat = NewTransform.GetRotation();
	RelativeRotation = RelativeQuat.Rotator();
	RelativeScale3D = NewTransform.GetScale3D();
	UpdateComponentToWorld();
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation, bool, FHitResult*, ETeleportType)
{
	// A component with no parent or an absolute location stores the world value itself. Otherwise
	// the parent's transform is undone: under an unrotated parent at X 100 with scale 2, world X
	// 120 becomes (120 - 100) / 2 = 10.
	RelativeLocation = (AttachParent == nullptr || bAbsoluteLocation) ? NewLocation : ParentToWorld().InverseTransformPosition(NewLocation);
	UpdateComponentToWorld();
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldRotation(NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool, FHitResult*, ETeleportType)
{
	// Quaternion products apply the right-hand factor first, so world = parent * relative, and
	// relative = inverse(parent) * world. The factors can't be swapped.
	RelativeQuat = (AttachParent == nullptr || bAbsoluteRotation) ? NewRotation : ParentToWorld().GetRotation().Inverse() * NewRotation;
	RelativeRotation = RelativeQuat.Rotator();
	UpdateComponentToWorld();
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
	FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldLocationAndRotation(NewLocation, NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool, FHitResult*,
	ETeleportType)
{
	// The current world scale only fills the third part of the transform. The relative scale
	// worked out from it is not stored, so RelativeScale3D stays as it was.
	const FTransform Wanted(NewRotation, NewLocation, ComponentToWorld.GetScale3D());
	const FTransform Relative = RelativeFor(Wanted);
	RelativeLocation = Relative.GetLocation();
	RelativeQuat = Relative.GetRotation();
	RelativeRotation = RelativeQuat.Rotator();
	UpdateComponentToWorld();
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale)
{
	// A wanted world scale of 3 under a parent scaled by 2 is stored as 1.5.
	RelativeScale3D = (AttachParent == nullptr || bAbsoluteScale) ? NewScale : DivideScale(NewScale, ParentToWorld().GetScale3D());
	UpdateComponentToWorld();
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool, FHitResult*, ETeleportType)
{
	const FTransform Relative = RelativeFor(NewTransform);
	RelativeLocation = Relative.GetLocation();
	RelativeQuat = Relative.GetRotation();
	RelativeRotation = RelativeQuat.Rotator();
	RelativeScale3D = Relative.GetScale3D();
	UpdateComponentToWorld();
}

// The stored relative values are not converted; only their meaning changes, so the component may
// jump. With relative X 10 under an unrotated, unscaled parent at X 100, making the location
// absolute moves it from world X 110 to 10.
void USceneComponent::SetAbsolute(bool bNewAbsoluteLocation, bool bNewAbsoluteRotation, bool bNewAbsoluteScale)
{
	bAbsoluteLocation = bNewAbsoluteLocation;
	bAbsoluteRotation = bNewAbsoluteRotation;
	bAbsoluteScale = bNewAbsoluteScale;
	UpdateComponentToWorld();
}

void USceneComponent::SetUsingAbsoluteLocation(bool bInAbsoluteLocation)
{
	SetAbsolute(bInAbsoluteLocation, bAbsoluteRotation, bAbsoluteScale);
}

void USceneComponent::SetUsingAbsoluteRotation(bool bInAbsoluteRotation)
{
	SetAbsolute(bAbsoluteLocation, bInAbsoluteRotation, bAbsoluteScale);
}

void USceneComponent::SetUsingAbsoluteScale(bool bInAbsoluteScale)
{
	SetAbsolute(bAbsoluteLocation, bAbsoluteRotation, bInAbsoluteScale);
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	bVisible = bNewVisibility;
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			// Passing true on carries the value to the whole subtree, overwriting what each
			// descendant had set for itself.
			Child->SetVisibility(bNewVisibility, true);
		}
	}
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
	bHiddenInGame = bNewHidden;
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			Child->SetHiddenInGame(bNewHidden, true);
		}
	}
}

void USceneComponent::OnRegister()
{
	Super::OnRegister();
	// Brings the cached transform up to date with relative values that may have been written
	// without going through a setter.
	UpdateComponentToWorld();
}

void USceneComponent::OnUnregister()
{
	Super::OnUnregister();
}

void USceneComponent::DestroyComponent(bool bPromoteChildren)
{
	if (IsBeingDestroyed())
	{
		return;
	}
	// The children stay where they are in the world: under this component's
	// parent when promoted, else on their own.
	const TArray<USceneComponent*> Children = AttachChildren;
	// The loop runs over a copy because attaching or detaching a child removes it from
	// AttachChildren, which would upset a loop over the array itself.
	for (USceneComponent* Child : Children)
	{
		if (bPromoteChildren && AttachParent != nullptr)
		{
			Child->AttachToComponent(AttachParent, FAttachmentTransformRules::KeepWorldTransform);
		}
		else
		{
			Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
		}
	}
	// Comes after the loop, since promotion needs AttachParent, which this sets to null. It also
	// takes this component out of its parent's AttachChildren before it is destroyed.
	DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	Super::DestroyComponent(bPromoteChildren);
}

FTransform USceneComponent::ParentToWorld() const
{
	// Reads the parent's cached transform instead of walking up the tree, so it is right only if
	// the parent has been updated first.
	return AttachParent ? AttachParent->ComponentToWorld : FTransform::Identity;
}

FTransform USceneComponent::ComposeWithParent(const FTransform& Relative) const
{
	if (AttachParent == nullptr)
	{
		return Relative;
	}
	// The left transform applies first: relative, then parent. Relative X 10 under an unrotated
	// parent at X 100 with scale 2 gives 120.
	FTransform World = Relative * ParentToWorld();
	// Each absolute part replaces the combined one with the stored value, so the parent has no say
	// in that part while the others still follow it.
	if (bAbsoluteLocation)
	{
		World.SetTranslation(Relative.GetTranslation());
	}
	if (bAbsoluteRotation)
	{
		World.SetRotation(Relative.GetRotation());
	}
	if (bAbsoluteScale)
	{
		World.SetScale3D(Relative.GetScale3D());
	}
	return World;
}

// The inverse of ComposeWithParent, part by part and with the same absolute flags; a change to one
// must be matched in the other. It uses the current AttachParent, so callers set the link first.
FTransform USceneComponent::RelativeFor(const FTransform& World) const
{
	if (AttachParent == nullptr)
	{
		return World;
	}
	const FTransform Parent = ParentToWorld();
	const FVector Location = bAbsoluteLocation ? World.GetLocation() : Parent.InverseTransformPosition(World.GetLocation());
	const FQuat Rotation = bAbsoluteRotation ? World.GetRotation() : Parent.GetRotation().Inverse() * World.GetRotation();
	const FVector Scale = bAbsoluteScale ? World.GetScale3D() : DivideScale(World.GetScale3D(), Parent.GetScale3D());
	return FTransform(Rotation, Location, Scale);
}

void USceneComponent::UpdateComponentToWorld()
{
	// Must precede the loop, because the children read this value through ParentToWorld.
	ComponentToWorld = ComposeWithParent(GetRelativeTransform());
	for (USceneComponent* Child : AttachChildren)
	{
		Child->UpdateComponentToWorld();
	}
}
