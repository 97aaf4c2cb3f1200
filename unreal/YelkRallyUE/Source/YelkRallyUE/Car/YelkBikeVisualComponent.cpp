// UYelkBikeVisualComponent: reading the description, building the part
// meshes, the rider input and the frame. The pose arithmetic is in
// YelkBikePose.cpp.
#include "Car/YelkBikeVisualComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Logging/LogMacros.h"
#include "ProceduralMeshComponent.h"
#include "Car/YelkCarMaterials.h"
#include "Car/YelkCarMeshes.h"
#include "Car/YelkCarPaints.h"
#include "GameData/YelkHexColor.h"
#include "Input/YelkInputConfig.h"
#include "Track/YelkMeshLibrary.h"
#include "YelkSimulation.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkBike, Log, All);

namespace
{
	constexpr double DegreesToRadians = 0.017453293005625408;
	constexpr int32 BikeStateValues = 40;

	// A number member: its value when finite, else Default; a member that is
	// there but no finite number is named in Problems.
	double ReadNumber(const FJsonObject& Object, const TCHAR* Key, double Default, const FString& Where,
		TArray<FString>& Problems)
	{
		const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
		if (!Value.IsValid())
		{
			return Default;
		}
		double Number = 0.0;
		if (Value->TryGetNumber(Number) && FMath::IsFinite(Number))
		{
			return Number;
		}
		Problems.Add(Where + Key);
		return Default;
	}

	// Three finite numbers of an array member, else Default (a damaged array is named).
	FVector ReadVector(const FJsonObject& Object, const TCHAR* Key, const FVector& Default, const FString& Where,
		TArray<FString>& Problems)
	{
		const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
		if (!Object.TryGetArrayField(Key, Values))
		{
			// A missing member takes the default silently; only one that is present without being
			// an array is reported.
			if (Object.HasField(Key))
			{
				Problems.Add(Where + Key);
			}
			return Default;
		}
		double N[3] = { 0, 0, 0 };
		for (int32 Index = 0; Index < 3; ++Index)
		{
			// One bad element rejects the whole vector, so no mix of read and default values comes
			// out. Elements after the third are ignored.
			if (!Values->IsValidIndex(Index) || !(*Values)[Index].IsValid() || !(*Values)[Index]->TryGetNumber(N[Index]) ||
				!FMath::IsFinite(N[Index]))
			{
				Problems.Add(Where + Key);
				return Default;
			}
		}
		return FVector(N[0], N[1], N[2]);
	}

	FString ReadText(const FJsonObject& Object, const TCHAR* Key)
	{
		FString Text;
		Object.TryGetStringField(Key, Text);
		return Text;
	}

	// The pointer is borrowed from Object's tree and must not outlive it; null stands for a
	// missing member or one that is no object.
	const FJsonObject* ObjectField(const FJsonObject& Object, const TCHAR* Key)
	{
		const TSharedPtr<FJsonObject>* Child = nullptr;
		return Object.TryGetObjectField(Key, Child) && Child->IsValid() ? Child->Get() : nullptr;
	}
}

UYelkBikeVisualComponent::UYelkBikeVisualComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

// The passes build on each other: all parts first, since a limb may target a later part, then
// swingarm lengths, then limbs, and last the rest pose, which needs the finished chains.
void UYelkBikeVisualComponent::ReadDescription(const FJsonObject& Bike, TArray<FString>& OutProblems)
{
	// A scale that is missing, not above 0 or no number would fold the bike
	// into a point: the default scale stays.
	const double Scale = ReadNumber(Bike, TEXT("scale"), 0.0, FString(), OutProblems);
	if (Scale > 0.0)
	{
		ModelScale = Scale;
	}
	else
	{
		// ReadNumber may already have named a damaged scale; AddUnique keeps it from being listed
		// twice.
		OutProblems.AddUnique(TEXT("scale"));
	}
	ModelOrigin = ReadVector(Bike, TEXT("O"), FVector::ZeroVector, FString(), OutProblems);
	const double Rpm = ReadNumber(Bike, TEXT("maxRpm"), 0.0, FString(), OutProblems);
	if (Rpm > 0.0)
	{
		MaxRpm = static_cast<float>(Rpm);
	}
	if (const FJsonObject* Block = ObjectField(Bike, TEXT("block")))
	{
		if (const FJsonObject* Fork = ObjectField(*Block, TEXT("fork")))
		{
			// The member's present value is passed as the default, so a missing or damaged number
			// leaves it unchanged.
			ForkSag = ReadNumber(*Fork, TEXT("sag"), ForkSag, TEXT("fork."), OutProblems);
		}
		if (const FJsonObject* Swing = ObjectField(*Block, TEXT("swingarm")))
		{
			SwingSag = ReadNumber(*Swing, TEXT("sag"), SwingSag, TEXT("swingarm."), OutProblems);
		}
		if (const FJsonObject* Rider = ObjectField(*Block, TEXT("rider")))
		{
			RiderHang = ReadNumber(*Rider, TEXT("hang"), RiderHang, TEXT("rider."), OutProblems);
			RiderTuck = ReadNumber(*Rider, TEXT("tuck"), RiderTuck, TEXT("rider."), OutProblems);
		}
	}

	// The parts, parents before children; a parent index that does not name
	// an earlier part hangs the part under the root.
	Parts.Reset();
	IkChains.Reset();
	// Each entry adds exactly one part, so Parts and Entries share their indices. The limb pass
	// below and BuildBike rely on that.
	const TArray<TSharedPtr<FJsonObject>> Entries = YelkCarJson::Objects(Bike, TEXT("parts"));
	TMap<FString, int32> IndexOf;
	for (const TSharedPtr<FJsonObject>& Entry : Entries)
	{
		FYelkBikePart Part;
		Part.Id = ReadText(*Entry, TEXT("id"));
		const FString Where = Part.Id + TEXT(".");
		Part.Parent = static_cast<int32>(ReadNumber(*Entry, TEXT("parent"), 0.0, Where, OutProblems));
		// With three parts read, a parent of 3, 5 or -2 becomes 0, while -1 stays and marks a
		// further root. ComputePartTransforms needs this order, because it reads a parent's
		// finished transform.
		if (Part.Parent >= Parts.Num() || Part.Parent < -1 || (Parts.IsEmpty() && Part.Parent >= 0))
		{
			Part.Parent = Parts.IsEmpty() ? -1 : 0;
		}
		Part.Pos = ReadVector(*Entry, TEXT("pos"), FVector::ZeroVector, Where, OutProblems);
		Part.Abs = ReadVector(*Entry, TEXT("abs"), FVector::ZeroVector, Where, OutProblems);
		if (const FJsonObject* Joint = ObjectField(*Entry, TEXT("joint")))
		{
			Part.Drive = ReadText(*Joint, TEXT("drive")).ToLower();
			Part.Axis = ReadVector(*Joint, TEXT("axis"), FVector(1, 0, 0), Where, OutProblems);
			const bool bSlider = ReadText(*Joint, TEXT("type")).Equals(TEXT("slider"), ESearchCase::IgnoreCase);
			const TArray<TSharedPtr<FJsonValue>>* Limits = nullptr;
			double Low = 0.0;
			double High = 0.0;
			if (Joint->TryGetArrayField(TEXT("limits"), Limits) && Limits->Num() == 2 && (*Limits)[0]->TryGetNumber(Low) &&
				(*Limits)[1]->TryGetNumber(High) && FMath::IsFinite(Low) && FMath::IsFinite(High))
			{
				// Slider limits are distances and stay as they are; other joints give degrees, so
				// [-30, 30] becomes about -0.524 to 0.524 radians. Without limits the wide
				// defaults of the part leave the clamp without effect.
				Part.Min = bSlider ? Low : Low * DegreesToRadians;
				Part.Max = bSlider ? High : High * DegreesToRadians;
			}
			else if (Joint->HasField(TEXT("limits")))
			{
				OutProblems.Add(Where + TEXT("limits"));
			}
		}
		Part.WheelSlot = static_cast<int32>(ReadNumber(*Entry, TEXT("wheelSlot"), 0.0, Where, OutProblems));
		// For a repeated id the later part replaces the earlier one as a limb target.
		IndexOf.Add(Part.Id, Parts.Num());
		Parts.Add(Part);
	}

	// A swingarm turns by its travel over the distance to its wheel.
	for (int32 Arm = 0; Arm < Parts.Num(); ++Arm)
	{
		if (Parts[Arm].Drive != TEXT("swing"))
		{
			continue;
		}
		for (FYelkBikePart& Child : Parts)
		{
			if (Child.Parent == Arm && Child.Drive == TEXT("spin"))
			{
				// The wheel's forward offset counts by size, as it may lie on either side of the
				// pivot. The floor of 0.2 keeps the swing angle from blowing up when the offset is
				// near zero; with several wheels the last one sets the arm.
				Child.SwingLength = FMath::Max(FMath::Abs(Child.Pos.Z), 0.2);
				Parts[Arm].SwingLength = Child.SwingLength;
			}
		}
	}

	// Limbs: an upper bone part, its lower bone child, a target part and two lengths.
	for (int32 Upper = 0; Upper < Entries.Num(); ++Upper)
	{
		const FJsonObject* Ik = ObjectField(*Entries[Upper], TEXT("ik"));
		// A chain starts only at segment 0, which is also what a missing number means; segment 1
		// is found below as its child.
		if (Ik == nullptr || ReadNumber(*Ik, TEXT("seg"), 0.0, FString(), OutProblems) != 0.0)
		{
			continue;
		}
		int32 Lower = -1;
		for (int32 Index = 0; Index < Entries.Num(); ++Index)
		{
			const FJsonObject* ChildIk = ObjectField(*Entries[Index], TEXT("ik"));
			if (Parts[Index].Parent == Upper && ChildIk != nullptr && ReadNumber(*ChildIk, TEXT("seg"), 0.0, FString(), OutProblems) == 1.0)
			{
				Lower = Index;
			}
		}
		const TArray<TSharedPtr<FJsonValue>>* To = nullptr;
		const TArray<TSharedPtr<FJsonValue>>* Len = nullptr;
		FString TargetId;
		// The sizes are tested before the elements are read, so this order matters. An incomplete
		// limb is passed over without a report, and its parts simply follow the hierarchy.
		if (Lower < 0 || !Ik->TryGetArrayField(TEXT("to"), To) || To->Num() < 2 || !Ik->TryGetArrayField(TEXT("len"), Len) ||
			Len->Num() < 2 || !(*To)[0]->TryGetString(TargetId) || !IndexOf.Contains(TargetId))
		{
			continue;
		}
		FYelkBikeIkChain Chain;
		Chain.Upper = Upper;
		Chain.Lower = Lower;
		Chain.Target = IndexOf[TargetId];
		const TArray<TSharedPtr<FJsonValue>>* Offset = nullptr;
		if ((*To)[1]->TryGetArray(Offset) && Offset->Num() == 3)
		{
			double N[3] = { 0, 0, 0 };
			for (int32 K = 0; K < 3; ++K)
			{
				(*Offset)[K]->TryGetNumber(N[K]);
				// A component that is no finite number counts as 0, and the rest of the offset is
				// kept.
				N[K] = FMath::IsFinite(N[K]) ? N[K] : 0.0;
			}
			Chain.TargetOffset = FVector(N[0], N[1], N[2]);
		}
		const FString Where = Parts[Upper].Id + TEXT(".");
		Chain.Pole = ReadVector(*Ik, TEXT("pole"), FVector::ZeroVector, Where, OutProblems);
		Chain.Side = ReadNumber(*Ik, TEXT("side"), -1.0, Where, OutProblems) >= 0.0 ? 1 : -1;
		Chain.bLeg = ReadText(*Ik, TEXT("limb")).Equals(TEXT("leg"), ESearchCase::IgnoreCase);
		(*Len)[0]->TryGetNumber(Chain.Len1);
		(*Len)[1]->TryGetNumber(Chain.Len2);
		// Bones that are no positive lengths cannot reach anything: the limb stays rigid.
		if (!(Chain.Len1 > 0.0) || !(Chain.Len2 > 0.0) || !FMath::IsFinite(Chain.Len1) || !FMath::IsFinite(Chain.Len2))
		{
			OutProblems.Add(Where + TEXT("len"));
			continue;
		}
		IkChains.Add(Chain);
	}

	// The rest pose: every part at its absolute place, unturned; each limb
	// solved there gives its bones' rest frames.
	TArray<FYelkBoneTransform> Rest;
	Rest.SetNum(Parts.Num());
	for (int32 Index = 0; Index < Parts.Num(); ++Index)
	{
		Rest[Index].T = Parts[Index].Abs;
	}
	for (FYelkBikeIkChain& Chain : IkChains)
	{
		const FVector Root = Rest[Chain.Upper].T;
		const FVector Target = Rest[Chain.Target].R * Chain.TargetOffset + Rest[Chain.Target].T;
		// These must be the same two functions SolveLimb uses, or the rest frames would not cancel
		// there. The pole needs no turning here, since every parent is unturned at rest.
		const FVector Knee = SolveTwoBone(Root, Target, Chain.Len1, Chain.Len2, Chain.Pole);
		Chain.RestUpper = MakeBoneFrame(Root, Knee, Chain.Pole);
		Chain.RestLower = MakeBoneFrame(Knee, Target, Chain.Pole);
		Chain.RestKnee = Knee;
	}
}

bool UYelkBikeVisualComponent::BuildBike(const FYelkMeshLibrary& Library, const FJsonObject& Description,
	USceneComponent* Parent, UYelkSimulation* InSim)
{
	// Stored ahead of the checks, so the rider's input still reaches the simulation on a tick when
	// the bike could not be built.
	Sim = InSim;
	const FJsonObject* Bike = ObjectField(Description, TEXT("bike"));
	if (Bike == nullptr || Parent == nullptr || Parent->GetOwner() == nullptr)
	{
		return false;
	}
	TArray<FString> Problems;
	ReadDescription(*Bike, Problems);
	if (!Problems.IsEmpty())
	{
		UE_LOG(LogYelkBike, Warning, TEXT("bike %s: damaged numbers, defaults used for: %s"), *ReadText(Description, TEXT("id")),
			*FString::Join(Problems, TEXT(", ")));
	}

	// Paint colours of the player's paint choice, by name.
	const int32 Choice = FMath::Clamp(GetCarPaintChoice(), 0, 6);
	TMap<FString, FLinearColor> PaintColours;
	if (const FJsonObject* Cols = ObjectField(*Bike, TEXT("paintCols")))
	{
		for (const TPair<FString, TSharedPtr<FJsonValue>>& Entry : Cols->Values)
		{
			const TArray<TSharedPtr<FJsonValue>>* List = nullptr;
			FString Hex;
			if (Entry.Value.IsValid() && Entry.Value->TryGetArray(List) && List->IsValidIndex(Choice) &&
				(*List)[Choice]->TryGetString(Hex))
			{
				const FColor C = ParseHexColor(Hex);
				FLinearColor Linear = FLinearColor::FromSRGBColor(FColor(C.R, C.G, C.B, 255));
				// Alpha carries no sRGB curve, so it is scaled plainly: 128 becomes about 0.502.
				Linear.A = C.A / 255.0f;
				PaintColours.Add(Entry.Key, Linear);
			}
		}
	}

	const TArray<TSharedPtr<FJsonObject>> Entries = YelkCarJson::Objects(*Bike, TEXT("parts"));
	AActor* Owner = Parent->GetOwner();
	for (int32 Index = 0; Index < Parts.Num() && Index < Entries.Num(); ++Index)
	{
		const FString MeshName = ReadText(*Entries[Index], TEXT("mesh"));
		// A part without a mesh is still a joint: it is posed and moves its children, and
		// PlaceMeshes skips it.
		if (MeshName.IsEmpty() || !Library.HasMesh(MeshName))
		{
			continue;
		}
		TMap<int32, FLinearColor> TriangleColours;
		if (const FJsonObject* Paint = ObjectField(*Entries[Index], TEXT("paint")))
		{
			const TArray<TSharedPtr<FJsonValue>>* Tris = nullptr;
			const TArray<TSharedPtr<FJsonValue>>* Names = nullptr;
			if (Paint->TryGetArrayField(TEXT("tris"), Tris) && Paint->TryGetArrayField(TEXT("name"), Names))
			{
				for (int32 K = 0; K < Tris->Num() && K < Names->Num(); ++K)
				{
					double Triangle = -1.0;
					FString Name;
					// The range is tested on the double, because converting one that does not fit
					// an int32 is undefined.
					if ((*Tris)[K]->TryGetNumber(Triangle) && (*Names)[K]->TryGetString(Name) && PaintColours.Contains(Name) &&
						Triangle >= 0.0 && Triangle < 2147483647.0)
					{
						TriangleColours.Add(static_cast<int32>(Triangle), PaintColours[Name]);
					}
				}
			}
		}
		FYelkSectionMap Sections;
		if (!AppendLibraryMeshScaled(Library, MeshName, 0, FVector::ZeroVector, Sections, true, FVector::OneVector, false,
				TriangleColours.IsEmpty() ? nullptr : &TriangleColours))
		{
			continue;
		}
		UProceduralMeshComponent* Mesh = NewObject<UProceduralMeshComponent>(Owner, FName(TEXT("Bike_") + Parts[Index].Id));
		// The attachment has to be set before RegisterComponent; SetupAttachment is meant for
		// components not yet registered.
		Mesh->SetupAttachment(Parent);
		Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		Mesh->RegisterComponent();
		TArray<int32> Classes;
		Sections.GetKeys(Classes);
		// The map gives no fixed key order; sorting makes the section numbers the same on every
		// build.
		Classes.Sort();
		int32 Section = 0;
		for (const int32 Class : Classes)
		{
			const FYelkMeshBuffers& Buffers = Sections.FindChecked(Class);
			if (Buffers.Triangles.IsEmpty())
			{
				continue;
			}
			Mesh->CreateMeshSection_LinearColor(Section, Buffers.Vertices, Buffers.Triangles, Buffers.Normals, Buffers.UV0,
				Buffers.Colors, TArray<FProcMeshTangent>(), false, false);
			Mesh->SetMaterial(Section, GetCarMaterial(Class));
			// Counted only for sections really made, so the numbers stay without gaps and each
			// material lands on its own section.
			++Section;
		}
		Parts[Index].Mesh = Mesh;
		// This reflected array is the reference the garbage collector sees; the pointer in Parts
		// is a plain one and keeps nothing alive.
		Meshes.Add(Mesh);
	}
	// Poses the bike at once, so it stands assembled before the first tick, in its sag if there is
	// no state yet.
	UpdatePose(1.0);
	return !Meshes.IsEmpty();
}

float UYelkBikeVisualComponent::ReadRiderInput(const APlayerController* Controller)
{
	return FYelkInputConfig::Get().GetRiderLean(Controller);
}

void UYelkBikeVisualComponent::UpdateRiderInput()
{
	if (Sim == nullptr)
	{
		return;
	}
	const UWorld* World = GetWorld();
	const APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	RiderInput = ReadRiderInput(Controller);
	// The fore/aft lean travels through the simulation's SetSteer.
	Sim->SetSteer(RiderInput);
}

void UYelkBikeVisualComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// While the simulation is not running, no input is sent and the last pose stays.
	if (Sim == nullptr || !Sim->IsRunning())
	{
		return;
	}
	UpdateRiderInput();
	// The factor turns Accumulator into a fraction of a step: 0.025 gives 0.5, halfway between the
	// two states.
	UpdatePose(Sim->Accumulator * 20.0);
}

void UYelkBikeVisualComponent::UpdatePose(double Alpha)
{
	TArray<double> State;
	if (Sim != nullptr && Sim->GetBikeState(State) && State.Num() >= BikeStateValues)
	{
		const int32 Frame = Sim->GetTelemetry().Frame;
		// Several drawn frames can fall within one step. Shifting the states only on a new frame
		// number keeps two different steps to interpolate between.
		if (Frame != LastStateFrame)
		{
			// The first state fills both ends, so the bike does not sweep in from nothing.
			PrevState = CurState.IsEmpty() ? State : CurState;
			CurState = State;
			// A rewind or restart: no sweep through the jump.
			if (Frame < LastStateFrame)
			{
				PrevState = State;
			}
			LastStateFrame = Frame;
		}
	}
	Pose = InterpolatePose(Alpha);
	ComputePartTransforms(Pose, Transforms);
	PlaceMeshes();
}

void UYelkBikeVisualComponent::PlaceMeshes() const
{
	// Model axes (x right, y up, z forward) to the pawn's engine axes.
	const FYelkMat3 C = FYelkMat3::FromColumns(FVector(1, 0, 0), FVector(0, 0, 1), FVector(0, -1, 0));
	// Engine units per model unit: a ModelScale of 25 gives 125.
	const double Units = ModelScale * 5.0;
	for (int32 Index = 0; Index < Parts.Num() && Index < Transforms.Num(); ++Index)
	{
		UProceduralMeshComponent* Mesh = Parts[Index].Mesh;
		if (Mesh == nullptr)
		{
			continue;
		}
		const FYelkBoneTransform& T = Transforms[Index];
		// The same axis change as C, written out: with the origin at zero and 125 units, the point
		// (0, 0.5, 1) goes to (0, -125, 62.5).
		const FVector Location((T.T.X - ModelOrigin.X) * Units, (ModelOrigin.Z - T.T.Z) * Units, (T.T.Y - ModelOrigin.Y) * Units);
		// The transposed C takes an engine vector to model axes, the part's turn acts there, and C
		// brings it back. C is itself a rotation, so nothing is mirrored.
		const FYelkMat3 E = C * T.R * C.Transposed();
		FMatrix Matrix = FMatrix::Identity;
		for (int32 Row = 0; Row < 3; ++Row)
		{
			for (int32 Col = 0; Col < 3; ++Col)
			{
				// The engine's matrices keep the axes in their rows.
				Matrix.M[Col][Row] = E.M[Row][Col];
			}
		}
		FQuat Rotation = Matrix.ToQuat();
		// A quaternion near zero has no direction to normalise, so the part stays unturned
		// instead.
		Rotation = Rotation.SizeSquared() < 1e-8 ? FQuat::Identity : Rotation.GetNormalized();
		// Every mesh hangs directly under the same parent component, because the transforms
		// already contain the whole part hierarchy.
		Mesh->SetRelativeLocationAndRotation(Location, Rotation);
	}
}
