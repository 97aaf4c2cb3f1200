// The moving consequences of damage: panels that swing on their hinges or
// come off and tumble to the ground, wheels that sit lower and lean with a
// worn suspension or a damaged tyre and fly off when lost, and glass shards
// bursting from a shattered window. Positions are engine units (cm), gravity
// 980 cm/s² downwards; every step takes the clamped frame time w.
#include "Damage/YelkCarDamage.h"

#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Car/YelkCarView.h"
#include "GameFramework/Pawn.h"
#include "ProceduralMeshComponent.h"
#include "YelkSimulation.h"

namespace
{
	constexpr double Gravity = 980.0;
	constexpr int32 JointHanging = 2;
	constexpr int32 JointWeakened = 1;
	constexpr uint8 TyreLost = 3;
	// Slower than 45 cm/s after a bounce: the part lies still.
	constexpr double RestSpeedSquared = 2025.0;
	// Fallen this far below the ground (off an edge): no longer followed.
	constexpr double LostDepth = 3000.0;
	// The section kind of intact window glass, the only kind that shards are drawn from.
	constexpr int32 KindWindow = 2;

	// The lowest and highest z of the mesh's vertices under Transform (its bounds in height).
	bool MeshHeightRange(const UProceduralMeshComponent& Mesh, const FTransform& Transform, double& OutMin, double& OutMax)
	{
		// While no vertex has been seen the outputs keep the caller's values, so an empty mesh
		// returns false and leaves the presets standing.
		bool bAny = false;
		for (int32 S = 0; S < Mesh.GetNumSections(); ++S)
		{
			for (const FProcMeshVertex& V : Mesh.GetProcMeshSection(S)->ProcVertexBuffer)
			{
				const double Z = Transform.TransformPosition(V.Position).Z;
				OutMin = bAny ? FMath::Min(OutMin, Z) : Z;
				OutMax = bAny ? FMath::Max(OutMax, Z) : Z;
				bAny = true;
			}
		}
		return bAny;
	}

	// The three draws are separate statements because C++ leaves the order of evaluating arguments
	// open, and a changed order would give other vectors from the same random state. A vector too
	// short to normalise becomes straight up.
	FVector RandomUnitVector(UYelkCarDamage& Damage)
	{
		const float X = Damage.RandomUnit() - 0.5f;
		const float Y = Damage.RandomUnit() - 0.5f;
		const float Z = Damage.RandomUnit() - 0.5f;
		const FVector V(X, Y, Z);
		return V.IsNearlyZero(1e-9) ? FVector(0, 0, 1) : V.GetSafeNormal();
	}
}

// Height of the plane through GroundPoint at X, Y. With a normal of (0.6, 0, 0.8), a place 100 cm
// further along X lies 100 * 0.6 / 0.8 = 75 cm lower. The floor of 0.2 under N.Z keeps a nearly
// vertical surface from giving a huge or infinite height.
double UYelkCarDamage::GroundHeight(double X, double Y) const
{
	if (bHaveGround)
	{
		const FVector& P = GroundPoint;
		const FVector& N = GroundNormal;
		return P.Z - ((X - P.X) * N.X + (Y - P.Y) * N.Y) / FMath::Max(N.Z, 0.2);
	}
	return PrevPosition.Z;
}

void UYelkCarDamage::AnimatePanels(float W)
{
	// Written as a negated test so that a NaN frame time is turned away along with zero and
	// negative ones.
	if (!(W > 0.0f))
	{
		return;
	}
	const IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	for (FYelkDamagePanel& Panel : Mesh.Panels)
	{
		if (Panel.Component == nullptr || Panel.bDetached)
		{
			continue;
		}
		// Panels are components of their own, so the body's owner visibility has to be copied to
		// them on each pass.
		Panel.Component->bOwnerNoSee = Pawn != nullptr && Pawn->GetCarBody() != nullptr && Pawn->GetCarBody()->bOwnerNoSee;
		// Ease towards the angle the joint state asks for.
		const float Target = Panel.State == JointWeakened ? Panel.SmallAngle : (Panel.State == JointHanging ? Panel.LargeAngle : 0.0f);
		// Covers a share of the remaining gap: 14 % of it at W = 0.02. The limit of 1 stops a
		// frame longer than 1/7 s from overshooting the target.
		Panel.Angle += FMath::Min(7.0f * W, 1.0f) * (Target - Panel.Angle);
		// A hanging panel swings with the car's acceleration.
		if (Panel.State == JointHanging)
		{
			FVector A = ImpactVector;
			if (Pawn != nullptr && Pawn->GetCarRoot() != nullptr)
			{
				// Brings the vector into the frame of the car's root, where it can be compared
				// with the hinge geometry; without a root it is used as it is.
				A = Pawn->GetCarRoot()->GetComponentQuat().Inverse().RotateVector(A);
			}
			// Axis cross arm is the way the panel's centre moves as its angle grows. A centre on
			// the hinge line gives a zero vector, and the acceleration then has no effect.
			const FVector M = FVector::CrossProduct(Panel.HingeAxis.GetSafeNormal(), Panel.Centre - Panel.Pivot).GetSafeNormal();
			// A damped spring driven by the acceleration along M. A steady 980 cm/s² settles at a
			// swing of about 980 / 300 / 55 = 0.06 rad against it. The damping of 4.5 is well
			// below critical (about 14.8), so the panel sways before it settles. The velocity is
			// updated before the angle, which keeps the spring steadier than the reverse order.
			Panel.SwingVelocity -= float((FVector::DotProduct(A, M) / 300.0 + 55.0 * Panel.Swing + 4.5 * Panel.SwingVelocity) * W);
			Panel.Swing = FMath::Clamp(Panel.Swing + Panel.SwingVelocity * W, -0.45f, 0.45f);
		}
		else
		{
			Panel.SwingVelocity = 0.0f;
			// Leftover swing fades out instead of snapping to zero; the lower limit keeps a long
			// frame from reversing its sign.
			Panel.Swing *= FMath::Max(1.0f - 6.0f * W, 0.0f);
		}
		// 3, 4. The rotation about the hinge (and a door's sag).
		const float Second = Panel.State == JointHanging ? Panel.SecondAngle : (Panel.State == JointWeakened ? 0.3f * Panel.SecondAngle : 0.0f);
		FQuat Turn(Panel.HingeAxis, double(Panel.Angle + Panel.Swing));
		if (!Panel.SecondAxis.IsZero())
		{
			// The left factor acts last, so the panel first turns about its hinge and then about
			// the second axis.
			Turn = FQuat(Panel.SecondAxis, double(Second)) * Turn;
		}
		const FQuat Current = Panel.Component->GetRelativeRotation().Quaternion();
		auto Differs = [](const FQuat& P, const FQuat& Q) {
			return FMath::Abs(P.X - Q.X) > 0.0001 || FMath::Abs(P.Y - Q.Y) > 0.0001 || FMath::Abs(P.Z - Q.Z) > 0.0001 ||
				FMath::Abs(P.W - Q.W) > 0.0001;
		};
		// A quaternion and its negative are the same rotation, and the conversion through a
		// rotator may return either. The panel is turned only when it differs from both, which
		// spares needless transform updates.
		const FQuat Negated(-Current.X, -Current.Y, -Current.Z, -Current.W);
		if (Differs(Turn, Current) && Differs(Turn, Negated))
		{
			Panel.Component->SetRelativeRotation(Turn);
		}
	}
}

// Panel and Wheel tell ReattachPanel and AnimateWheels which entry is theirs, with -1 for the one
// that does not apply. bOwnedCopy marks a component made just for the flight, which is destroyed
// when its entry is cleared; a panel's own component must survive to be attached again.
void UYelkCarDamage::LaunchFlyingPart(UProceduralMeshComponent* Component, int32 Panel, int32 Wheel, bool bOwnedCopy)
{
	if (Component == nullptr)
	{
		return;
	}
	// A wheel copy was already detached by AnimateWheels.
	if (!bOwnedCopy)
	{
		Component->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	}
	const IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	const FVector From = Pawn != nullptr && Pawn->GetCarRoot() != nullptr ? Pawn->GetCarRoot()->GetComponentLocation() : Component->GetComponentLocation();
	FVector O = Component->GetComponentLocation() - From;
	// Only the horizontal offset counts, so the part is thrown sideways away from the car; the
	// upward push is added separately.
	O.Z = 0.0;
	// A part right above the car's origin has no outward direction and takes +X.
	O = O.Size() < 0.001 ? FVector(1, 0, 0) : O.GetSafeNormal();
	const float R1 = RandomUnit();
	const float R2 = RandomUnit();
	const float R3 = RandomUnit();
	// The part keeps between 75 % and 95 % of the car's velocity.
	const double K = 0.75 + 0.2 * R1;
	const FVector V = CarVelocity();
	FYelkFlyingPart Part;
	Part.Component = Component;
	// The outward push is 120 to 300 cm/s. Z is still 0 here and is set by the next line, with 120
	// to 340 cm/s upwards on top of the car's share.
	Part.Velocity = FVector(K * V.X, K * V.Y, 0.0) + (120.0 + 180.0 * R2) * O;
	Part.Velocity.Z = K * V.Z + 120.0 + 220.0 * R3;
	const FVector Axis = RandomUnitVector(*this);
	Part.AngularVelocity = Axis * (2.0 + 5.0 * RandomUnit());
	Part.bOwnedCopy = bOwnedCopy;
	Part.Panel = Panel;
	Part.Wheel = Wheel;
	FlyingParts.Add(Part);
}

void UYelkCarDamage::DetachPanel(int32 Index)
{
	if (!Mesh.Panels.IsValidIndex(Index))
	{
		return;
	}
	FYelkDamagePanel& Panel = Mesh.Panels[Index];
	// From here on AnimatePanels skips the panel; otherwise it would keep turning the component
	// while MoveFlyingParts moves it.
	Panel.bDetached = true;
	LaunchFlyingPart(Panel.Component, Index, -1, false);
}

void UYelkCarDamage::ReattachPanel(int32 Index)
{
	if (!Mesh.Panels.IsValidIndex(Index))
	{
		return;
	}
	FYelkDamagePanel& Panel = Mesh.Panels[Index];
	Panel.bDetached = false;
	// Drops the flight entry first, so that MoveFlyingParts cannot move the component after it is
	// attached again.
	FlyingParts.RemoveAll([Index](const FYelkFlyingPart& Part) { return Part.Panel == Index; });
	const IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	if (Panel.Component != nullptr && Pawn != nullptr && Pawn->GetCarBody() != nullptr)
	{
		Panel.Component->AttachToComponent(Pawn->GetCarBody(), FAttachmentTransformRules::KeepWorldTransform);
		// The panel's mesh is built around its pivot, so placing the component at the pivot closes
		// the panel exactly.
		Panel.Component->SetRelativeLocation(Panel.Pivot);
		Panel.Component->SetRelativeRotation(FQuat::Identity);
	}
	Panel.Angle = 0.0f;
	Panel.Swing = 0.0f;
	Panel.SwingVelocity = 0.0f;
}

void UYelkCarDamage::MoveFlyingParts(float W)
{
	if (!(W > 0.0f))
	{
		return;
	}
	for (FYelkFlyingPart& Part : FlyingParts)
	{
		UProceduralMeshComponent* C = Part.Component.Get();
		// The component is held weakly and may be gone before its entry is.
		if (Part.bResting || C == nullptr)
		{
			continue;
		}
		Part.Velocity.Z -= Gravity * W;
		FQuat Rotation = C->GetComponentQuat();
		const double Spin = Part.AngularVelocity.Size();
		if (Spin > 0.000001)
		{
			// The spin axis is in world space, hence the new turn on the left. The test above
			// avoids dividing by a zero spin.
			Rotation = FQuat(Part.AngularVelocity / Spin, Spin * W) * Rotation;
		}
		FVector Location = C->GetComponentLocation() + Part.Velocity * double(W);
		// The part has to be moved before its height is measured, because the lowest vertex
		// depends on the new rotation.
		C->SetWorldLocationAndRotation(Location, Rotation);
		const double G = GroundHeight(Location.X, Location.Y);
		// Presets for a mesh without vertices, which then collides as a single point.
		double Bottom = Location.Z;
		double Top = Location.Z;
		MeshHeightRange(*C, C->GetComponentTransform(), Bottom, Top);
		if (G > Bottom)
		{
			// Lifts the part until its lowest vertex touches the ground.
			Location.Z += G - Bottom;
			if (Part.Velocity.Z < 0.0)
			{
				// Returns 30 % of the falling speed: -500 cm/s becomes 150. A part already rising
				// keeps its speed.
				Part.Velocity.Z = -0.3 * Part.Velocity.Z;
			}
			Part.AngularVelocity *= 0.55;
			Part.Velocity.X *= 0.6;
			Part.Velocity.Y *= 0.6;
			C->SetWorldLocation(Location);
			// Tested only on ground contact, so a part at the top of its arc does not freeze in
			// the air. A straight fall at 100 cm/s bounces at 30 and rests; one at 200 bounces at
			// 60 and goes on.
			if (Part.Velocity.SizeSquared() < RestSpeedSquared)
			{
				Part.Velocity = FVector::ZeroVector;
				Part.bResting = true;
			}
		}
		if (Location.Z < G - LostDepth)
		{
			Part.bResting = true;
		}
	}
}

void UYelkCarDamage::AnimateWheels()
{
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	if (Pawn == nullptr)
	{
		return;
	}
	const double S = Pawn->GetCarSim() != nullptr && Pawn->GetCarSim()->ModelForwardSign < 0 ? -1.0 : 1.0;
	// Slots are rebuilt when the number of wheels changes and also after ClearLooseParts has
	// emptied them. The wheels' current locations are then taken as their rest locations.
	if (Pawn->GetCarWheelMeshes().Num() != WheelSlots.Num())
	{
		WheelSlots.SetNum(Pawn->GetCarWheelMeshes().Num());
		for (int32 J = 0; J < WheelSlots.Num(); ++J)
		{
			FYelkDamageWheelSlot& Slot = WheelSlots[J];
			Slot = FYelkDamageWheelSlot();
			const UProceduralMeshComponent* Wheel = Pawn->GetCarWheelMeshes()[J];
			if (Wheel == nullptr)
			{
				continue;
			}
			Slot.RestLocation = Wheel->GetRelativeLocation();
			// Maps the wheel's place to its index in the damage state: Y on the forward side adds
			// 2 and X on the right side adds 1. With S = 1 a wheel at (80, 130) gets 3; with S =
			// -1 both signs turn and it gets 0.
			Slot.Index = 2 * (S * Slot.RestLocation.Y > 0.0 ? 1 : 0) + (S * Slot.RestLocation.X >= 0.0 ? 1 : 0);
			double Low = 0.0;
			double High = 0.0;
			MeshHeightRange(*Wheel, FTransform::Identity, Low, High);
			// Half the mesh height, and at least 10 cm, which also covers a mesh without vertices.
			Slot.Radius = FMath::Max(0.5 * (High - Low), 10.0);
		}
	}
	const CarDamageState* State = Model.FindCarState(0);
	for (int32 J = 0; J < WheelSlots.Num(); ++J)
	{
		FYelkDamageWheelSlot& Slot = WheelSlots[J];
		UProceduralMeshComponent* Wheel = Pawn->GetCarWheelMeshes()[J];
		if (Wheel == nullptr || Slot.Index < 0)
		{
			continue;
		}
		// A car without a damage state is shown with whole tyres and no wear.
		const uint8 E = State != nullptr ? State->TyreStates[size_t(Slot.Index)] : 0;
		const float D = State != nullptr ? State->Suspension[size_t(Slot.Index)] : 0.0f;
		if (E == TyreLost)
		{
			if (!Slot.bDetached)
			{
				// A copy of the wheel flies off; the wheel itself is hidden.
				UProceduralMeshComponent* Copy = CreateDamageMeshComponent(FString::Printf(TEXT("YelkDmgWheel_%d"), J), false);
				for (int32 K = 0; K < Wheel->GetNumSections(); ++K)
				{
					if (const FProcMeshSection* Section = Wheel->GetProcMeshSection(K))
					{
						Copy->SetProcMeshSection(K, *Section);
					}
					Copy->SetMaterial(K, Wheel->GetMaterial(K));
				}
				// The copy takes the wheel's place before it is detached with its world transform
				// kept, so the flight starts where the wheel was.
				Copy->SetWorldTransform(Wheel->GetComponentTransform());
				Copy->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
				Wheel->SetVisibility(false, true);
				// Keeps later frames from launching a second copy while the tyre stays lost.
				Slot.bDetached = true;
				LaunchFlyingPart(Copy, -1, J, true);
			}
			continue;
		}
		// The tyre is no longer lost, as after a reset: show the wheel again and remove its flying
		// copy.
		if (Slot.bDetached)
		{
			Slot.bDetached = false;
			Wheel->SetVisibility(true, true);
			// Backwards, because RemoveAt shifts the entries behind the removed one.
			for (int32 I = FlyingParts.Num() - 1; I >= 0; --I)
			{
				if (FlyingParts[I].Wheel == J)
				{
					if (FlyingParts[I].bOwnedCopy && FlyingParts[I].Component.IsValid())
					{
						FlyingParts[I].Component->DestroyComponent();
					}
					FlyingParts.RemoveAt(I);
				}
			}
		}
		// Lower with a damaged tyre, leaning out with a worn suspension.
		const double F = E == 1 ? 0.12 : (E == 2 ? 0.24 : 0.0);
		// The wheel moves up towards the body, by 0.24 * 30 = 7.2 cm for a radius of 30 cm in tyre
		// state 2. Starting from the rest location keeps the shift from adding up over frames.
		Wheel->SetRelativeLocation(Slot.RestLocation + FVector(0, 0, F * Slot.Radius));
		// A wear of 0.5 with tyre state 2 leans the wheel by 0.13 + 0.06 = 0.19 rad.
		const double Tilt = 0.26 * double(D) + (E == 2 ? 0.06 : 0.0);
		if (Tilt > 0.0001)
		{
			// The top leans away from the car on both sides.
			const double Sign = Slot.RestLocation.X * S >= 0.0 ? 1.0 : -1.0;
			// The lean is put on top of the wheel's current rotation, so that rotation must be set
			// afresh before each call or the lean accumulates.
			Wheel->SetRelativeRotation(FQuat(FVector(0, 1, 0), Sign * Tilt) * Wheel->GetRelativeRotation().Quaternion());
		}
	}
}

void UYelkCarDamage::ShatterWindow(int32 W)
{
	// Cracks go with their glass, even if no triangle of the window is found below.
	RemoveWindowMarks(W);
	bBodyDirty = true;
	bLinesDirty = true;
	struct FGlass
	{
		int32 Section;
		int32 Triangle;
	};
	TArray<FGlass> Glass;
	for (int32 S = 0; S < Mesh.Sections.Num(); ++S)
	{
		const FYelkDamageSection& Section = Mesh.Sections[S];
		if (Section.Kind != KindWindow)
		{
			continue;
		}
		for (int32 T = 0; T < Section.NumTriangles() && T < Section.Window.Num(); ++T)
		{
			if (Section.Window[T] == W)
			{
				Glass.Add({ S, T });
			}
		}
	}
	if (Glass.Num() == 0)
	{
		return;
	}
	const IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	const FTransform BodyTransform = Pawn != nullptr && Pawn->GetCarBody() != nullptr ? Pawn->GetCarBody()->GetComponentTransform() : FTransform::Identity;
	const int32 Count = bLowQuality ? 14 : 45;
	const FVector V = CarVelocity();
	for (int32 I = 0; I < Count; ++I)
	{
		// Each triangle is equally likely whatever its size. The limit holds the index inside the
		// list.
		const int32 Pick = FMath::Min(int32(RandomUnit() * float(Glass.Num())), Glass.Num() - 1);
		float L = RandomUnit();
		float H = RandomUnit();
		// Folds the outer half of the unit square back into the triangle, which spreads points
		// evenly. L = 0.8 and H = 0.6 become 0.2 and 0.4, leaving 0.4 for the first weight.
		if (L + H > 1.0f)
		{
			L = 1.0f - L;
			H = 1.0f - H;
		}
		FYelkSurfacePoint Point;
		Point.Section = Glass[Pick].Section;
		Point.Triangle = Glass[Pick].Triangle;
		Point.Weights[0] = 1.0f - L - H;
		Point.Weights[1] = L;
		Point.Weights[2] = H;
		FVector Normal;
		const FVector Local = SurfacePointPosition(Point, &Normal);
		FYelkGlassShard Shard;
		Shard.Position = BodyTransform.TransformPosition(Local);
		// Without the body's scale the normal keeps its unit length, so the speeds below stay in
		// cm/s.
		const FVector WorldNormal = BodyTransform.TransformVectorNoScale(Normal);
		const float Speed = RandomUnit();
		const float Rz = RandomUnit();
		const float Ry = RandomUnit();
		const float Rx = RandomUnit();
		// 60 to 280 cm/s off the glass, 85 % of the car's velocity, up to 60 cm/s either way in X
		// and Y, and 40 to 200 cm/s upwards.
		Shard.Velocity = WorldNormal * (60.0 + 220.0 * Speed) + 0.85 * V +
			FVector((Rx - 0.5) * 120.0, (Ry - 0.5) * 120.0, 40.0 + 160.0 * Rz);
		const double Size = 1.5 + 3.5 * RandomUnit();
		Shard.Edge1 = RandomUnitVector(*this) * Size;
		Shard.Edge2 = RandomUnitVector(*this) * Size;
		Shard.Life = 1.2f + 0.9f * RandomUnit();
		Shards.Add(Shard);
	}
}

void UYelkCarDamage::TickShards(float W)
{
	// The mesh is created with the first shards, so a car that never loses a window has none.
	if (Shards.Num() > 0 && ShardMesh == nullptr)
	{
		ShardMesh = CreateDamageMeshComponent(TEXT("YelkDmgShards"), true);
		ShardMesh->SetCastShadow(false);
	}
	int32 Kept = 0;
	for (int32 I = 0; I < Shards.Num(); ++I)
	{
		// Works on a copy that is written back at Kept, which closes the gaps left by expired
		// shards in one pass.
		FYelkGlassShard S = Shards[I];
		S.Age += W;
		if (!S.bResting)
		{
			S.Velocity.Z -= Gravity * W;
			S.Position += S.Velocity * double(W);
			const double G = GroundHeight(S.Position.X, S.Position.Y);
			if (S.Position.Z < G + 1.0)
			{
				// Shards stop at first contact, 1 cm above the ground so that they are not drawn
				// inside it. They go on ageing there.
				S.Position.Z = G + 1.0;
				S.bResting = true;
				S.Velocity = FVector::ZeroVector;
			}
		}
		if (S.Age < S.Life)
		{
			Shards[Kept++] = S;
		}
	}
	Shards.SetNum(Kept, false);
	if (Shards.Num() > 0)
	{
		TArray<FVector> Positions;
		TArray<FVector> Normals;
		TArray<FColor> Colors;
		TArray<int32> Indices;
		for (const FYelkGlassShard& S : Shards)
		{
			const int32 Base = Positions.Num();
			Positions.Add(S.Position);
			Positions.Add(S.Position + S.Edge1);
			Positions.Add(S.Position + S.Edge2);
			const FVector Cross = FVector::CrossProduct(S.Edge1, S.Edge2);
			const FVector N = Cross.IsNearlyZero(1e-12) ? FVector(0, 0, 1) : Cross.GetSafeNormal();
			const float T = S.Age / FMath::Max(S.Life, 0.01f);
			// Fades slowly at first and fast at the end: opacity 190 when new, 142 at half life
			// and 0 at the end.
			const uint8 A = uint8(FMath::Clamp(int32(std::floor((1.0f - T * T) * 190.0f)), 0, 255));
			for (int32 K = 0; K < 3; ++K)
			{
				Normals.Add(N);
				Colors.Add(FColor(205, 228, 238, A));
			}
			// Both windings, so that a tumbling shard is visible from either side.
			const int32 Tri[6] = { 0, 1, 2, 0, 2, 1 };
			for (const int32 K : Tri)
			{
				Indices.Add(Base + K);
			}
		}
		// The vertices are world positions, so the component needs an identity world transform for
		// the shards to appear in place.
		ShardMesh->CreateMeshSection(0, Positions, Indices, Normals, TArray<FVector2D>(), Colors, TArray<FProcMeshTangent>(), false);
		UMaterialInterface* Material = LineMid != nullptr ? static_cast<UMaterialInterface*>(LineMid) : MatLine;
		if (Material == nullptr)
		{
			Material = UMaterial::GetDefaultMaterial(MD_Surface);
		}
		ShardMesh->SetMaterial(0, Material);
		ShardMesh->SetMeshSectionVisible(0, true);
		// Remembers that the section is visible, so that it is hidden once when the last shard
		// expires.
		bShardsShown = true;
	}
	else if (bShardsShown && ShardMesh != nullptr)
	{
		ShardMesh->SetMeshSectionVisible(0, false);
		bShardsShown = false;
	}
}

void UYelkCarDamage::ClearLooseParts()
{
	for (FYelkFlyingPart& Part : FlyingParts)
	{
		// Only copies made for the flight are destroyed; a detached panel's component still
		// belongs to its panel and is left to ReattachPanel.
		if (Part.bOwnedCopy && Part.Component.IsValid())
		{
			Part.Component->DestroyComponent();
		}
	}
	FlyingParts.Reset();
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	for (int32 J = 0; J < WheelSlots.Num(); ++J)
	{
		if (WheelSlots[J].bDetached && Pawn != nullptr && Pawn->GetCarWheelMeshes().IsValidIndex(J) && Pawn->GetCarWheelMeshes()[J] != nullptr)
		{
			Pawn->GetCarWheelMeshes()[J]->SetVisibility(true, true);
		}
	}
	// Emptied only after the hidden wheels are shown again, since bDetached is the record of which
	// ones were hidden.
	WheelSlots.Reset();
	Shards.Reset();
}
