// UYelkTrailerComponent: the procedural trailer. Boxes are given in game
// units in the trailer's frame (+X towards the car, +Y right, +Z up) and
// stored five times larger, in engine units; every face is double-sided.
#include "Car/YelkTrailerComponent.h"

#include "GameFramework/Actor.h"
#include "Logging/LogMacros.h"
#include "ProceduralMeshComponent.h"
#include "Car/YelkCarMaterials.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkTrailerMesh, Log, All);

namespace
{
	// Applies to boxes and cargo corners only. The wheel mesh and the wheel positions are already
	// in engine units and must not be scaled again.
	constexpr double GameToEngine = 5.0;

	const FLinearColor LightMetal(0.56f, 0.58f, 0.60f, 1.0f);
	const FLinearColor DarkMetal(0.42f, 0.44f, 0.46f, 1.0f);
	const FLinearColor CargoTop(0.62f, 0.50f, 0.30f, 1.0f);
	const FLinearColor CargoSide(0.50f, 0.40f, 0.24f, 1.0f);
	const FLinearColor Black(0.03f, 0.03f, 0.03f, 1.0f);
	const FLinearColor Grey(0.30f, 0.31f, 0.32f, 1.0f);
	const FLinearColor TailRed(0.80f, 0.05f, 0.03f, 1.0f);
	const FLinearColor TyreColour(0.05f, 0.05f, 0.05f, 1.0f);
	const FLinearColor RimColour(0.70f, 0.71f, 0.72f, 1.0f);

	constexpr int32 BodyClass = 0;
	constexpr int32 FrameClass = 7;
	constexpr int32 LightsClass = 5;
	constexpr int32 TyreClass = 4;
	constexpr int32 RimClass = 9;

	// Bed half-width and the posts' places along the bed.
	constexpr double HalfWidth = 16.25;
	// The posts split the bed, -25 to -75, into thirds: -25 - 50 / 3 = -41.67 and -25 - 100 / 3 =
	// -58.33.
	constexpr double PostX1 = -41.666666666666667;
	constexpr double PostX2 = -58.333333333333336;

	void AddTriangle(FYelkMeshBuffers& Buffers, const FVector& A, const FVector& B, const FVector& C, const FVector& Normal,
		const FLinearColor& Colour)
	{
		// Indices count from the start of the whole buffer, so the base has to be taken before the
		// first vertex is added.
		const int32 Base = Buffers.Vertices.Num();
		for (const FVector& P : { A, B, C })
		{
			Buffers.Vertices.Add(P);
			Buffers.Normals.Add(Normal);
			Buffers.Colors.Add(Colour);
			Buffers.UV0.Add(FVector2D(0, 0));
		}
		Buffers.Triangles.Append({ Base, Base + 1, Base + 2 });
	}

	// The section number doubles as the material slot, which keeps geometry and material paired.
	// Tangents stay empty; the two flags switch off collision data and sRGB conversion of the
	// colours.
	void CreateSection(UProceduralMeshComponent* Mesh, int32 Section, const FYelkMeshBuffers& Buffers, int32 Class)
	{
		Mesh->CreateMeshSection_LinearColor(Section, Buffers.Vertices, Buffers.Triangles, Buffers.Normals, Buffers.UV0,
			Buffers.Colors, TArray<FProcMeshTangent>(), false, false);
		Mesh->SetMaterial(Section, GetCarMaterial(Class));
	}
}

// The fill share is clamped to 0.05 .. 0.95 of 25 units above the bed floor at 9.5. So 800 kg
// gives 0.346 and a top at 18.1, under the walls' 20.0; loads below about 116 kg share the top
// 10.75 and loads above about 2198 kg share 33.25. The lower limit keeps the heap from collapsing
// into a flat sheet.
double UYelkTrailerComponent::CargoTopHeight(double LoadKg)
{
	return 9.5 + 25.0 * FMath::Clamp(LoadKg * 0.00043219096617154874, 0.05, 0.95);
}

// Writes the quad twice, 8 vertices and 12 indices, because each side needs its own vertices for
// the opposite normal and the reversed winding. P0 to P3 must run around the edge, as both
// triangles of a side share the diagonal P0-P2.
void UYelkTrailerComponent::AddDoubleSidedQuad(FYelkMeshBuffers& Buffers, const FVector& P0, const FVector& P1,
	const FVector& P2, const FVector& P3, FVector Normal, const FLinearColor& Colour)
{
	const double LengthSquared = Normal.SizeSquared();
	// A normal this short gives no usable direction, and dividing by a zero length would put NaN
	// into the mesh, so straight up stands in.
	if (LengthSquared < 1e-9)
	{
		Normal = FVector(0, 0, 1);
	}
	else if (LengthSquared != 1.0)
	{
		Normal /= FMath::Sqrt(LengthSquared);
	}
	for (int32 Side = 0; Side < 2; ++Side)
	{
		const int32 Base = Buffers.Vertices.Num();
		for (const FVector& P : { P0, P1, P2, P3 })
		{
			Buffers.Vertices.Add(P);
			Buffers.Normals.Add(Side == 0 ? Normal : -Normal);
			Buffers.Colors.Add(Colour);
			Buffers.UV0.Add(FVector2D(0, 0));
		}
		if (Side == 0)
		{
			Buffers.Triangles.Append({ Base, Base + 1, Base + 2, Base, Base + 2, Base + 3 });
		}
		else
		{
			Buffers.Triangles.Append({ Base, Base + 2, Base + 1, Base, Base + 3, Base + 2 });
		}
	}
}

void UYelkTrailerComponent::AddTrailerBox(FYelkMeshBuffers& Buffers, double Y0, double Y1, double Z0, double Z1, double X0,
	double X1, const FLinearColor& Colour, const FLinearColor& EndColour)
{
	// Takes the corner as length, lateral, height, unlike the parameter list above, and scales it:
	// the bed floor's heights 8.0 .. 9.5 become 40 .. 47.5.
	const auto C = [](double X, double Y, double Z) { return FVector(X, Y, Z) * GameToEngine; };
	// Top, bottom, the -Y and +Y sides in the colour, then both ends.
	AddDoubleSidedQuad(Buffers, C(X0, Y0, Z1), C(X1, Y0, Z1), C(X1, Y1, Z1), C(X0, Y1, Z1), FVector(0, 0, 1), Colour);
	AddDoubleSidedQuad(Buffers, C(X0, Y0, Z0), C(X0, Y1, Z0), C(X1, Y1, Z0), C(X1, Y0, Z0), FVector(0, 0, -1), Colour);
	AddDoubleSidedQuad(Buffers, C(X0, Y0, Z0), C(X1, Y0, Z0), C(X1, Y0, Z1), C(X0, Y0, Z1), FVector(0, -1, 0), Colour);
	AddDoubleSidedQuad(Buffers, C(X0, Y1, Z0), C(X0, Y1, Z1), C(X1, Y1, Z1), C(X1, Y1, Z0), FVector(0, 1, 0), Colour);
	AddDoubleSidedQuad(Buffers, C(X0, Y0, Z0), C(X0, Y0, Z1), C(X0, Y1, Z1), C(X0, Y1, Z0), FVector(-1, 0, 0), EndColour);
	AddDoubleSidedQuad(Buffers, C(X1, Y0, Z0), C(X1, Y1, Z0), C(X1, Y1, Z1), C(X1, Y0, Z1), FVector(1, 0, 0), EndColour);
}

// Appends without clearing, so the caller passes empty buffers. The origin lies at the coupling,
// with nearly everything at negative X behind it. Cargo stays empty without a load, which
// BuildTrailerMesh takes as the sign to leave that section out.
void UYelkTrailerComponent::BuildTrailerBuffers(double LoadKg, FYelkMeshBuffers& Body, FYelkMeshBuffers& Cargo,
	FYelkMeshBuffers& Frame, FYelkMeshBuffers& Lights)
{
	// The bed: floor, side walls, front and rear wall, four posts.
	AddTrailerBox(Body, -HalfWidth, HalfWidth, 8.0, 9.5, -75.0, -25.0, DarkMetal, LightMetal);
	for (const double S : { -1.0, 1.0 })
	{
		// Walls are 1.6 thick and centred on the bed's edge, so their inner faces lie at 16.25 -
		// 0.8 = 15.45, the figure the cargo's base corners repeat.
		AddTrailerBox(Body, HalfWidth * S - 0.8, HalfWidth * S + 0.8, 9.5, 20.0, -75.0, -25.0, LightMetal, DarkMetal);
	}
	AddTrailerBox(Body, -HalfWidth, HalfWidth, 9.5, 20.0, -26.6, -25.0, LightMetal, DarkMetal);
	AddTrailerBox(Body, -HalfWidth, HalfWidth, 9.5, 20.0, -75.0, -73.4, LightMetal, DarkMetal);
	for (const double S : { -1.0, 1.0 })
	{
		for (const double X : { PostX1, PostX2 })
		{
			// At 2.2 wide the posts stand out 0.3 on both faces of the wall; with equal widths the
			// faces would coincide and flicker.
			AddTrailerBox(Body, HalfWidth * S - 1.1, HalfWidth * S + 1.1, 9.5, 20.0, X - 0.6, X + 0.6, DarkMetal, DarkMetal);
		}
	}

	// The cargo: a heap with a flat top whose height follows the load.
	if (LoadKg > 0.0)
	{
		const double H = CargoTopHeight(LoadKg);
		// The index reads as bits: 1 is the right side, 2 the top, 4 the front, and the Faces
		// table relies on that order. The base fills the space inside the walls, so it has to
		// follow any change of their size. The top keeps 0.35 of the width and is drawn in by a
		// quarter of the length, 11.7, at both ends.
		const FVector Corners[8] = {
			FVector(-73.4, -15.45, 9.5) * GameToEngine,
			FVector(-73.4, 15.45, 9.5) * GameToEngine,
			FVector(-61.7, -5.4075, H) * GameToEngine,
			FVector(-61.7, 5.4075, H) * GameToEngine,
			FVector(-26.6, -15.45, 9.5) * GameToEngine,
			FVector(-26.6, 15.45, 9.5) * GameToEngine,
			FVector(-38.3, -5.4075, H) * GameToEngine,
			FVector(-38.3, 5.4075, H) * GameToEngine,
		};
		FVector Centre = FVector::ZeroVector;
		for (const FVector& Corner : Corners)
		{
			Centre += Corner;
		}
		Centre /= 8.0;
		static constexpr int32 Faces[6][4] = { { 0, 1, 3, 2 }, { 5, 4, 6, 7 }, { 4, 0, 2, 6 }, { 1, 5, 7, 3 }, { 2, 3, 7, 6 },
			{ 4, 5, 1, 0 } };
		for (int32 Face = 0; Face < 6; ++Face)
		{
			const FVector& P0 = Corners[Faces[Face][0]];
			const FVector& P1 = Corners[Faces[Face][1]];
			const FVector& P2 = Corners[Faces[Face][2]];
			const FVector& P3 = Corners[Faces[Face][3]];
			// The cross product of the diagonals is perpendicular to the face, but its sign
			// depends on the corner order. The heap is convex, so the direction from its centre to
			// the face's centre tells outward from inward. AddDoubleSidedQuad brings the length to
			// 1.
			FVector Normal = (P2 - P0) ^ (P3 - P1);
			const FVector FaceCentre = (P0 + P1 + P2 + P3) / 4.0;
			if ((Normal | (FaceCentre - Centre)) < 0.0)
			{
				Normal = -Normal;
			}
			AddDoubleSidedQuad(Cargo, P0, P1, P2, P3, Normal, Face == 4 ? CargoTop : CargoSide);
		}
	}

	// The frame: fenders, drawbar, side bars and the coupling head.
	for (const double S : { -1.0, 1.0 })
	{
		AddTrailerBox(Frame, 16.525 * S, 19.725 * S, 15.0, 16.0, -59.0, -41.0, Black, Black);
	}
	AddTrailerBox(Frame, -1.0, 1.0, 6.5, 8.0, -27.0, 0.0, Grey, Grey);
	for (const double S : { -1.0, 1.0 })
	{
		AddTrailerBox(Frame, 6.5 * S - 0.6, 6.5 * S + 0.6, 6.5, 8.0, -27.0, -3.0, Grey, Grey);
	}
	AddTrailerBox(Frame, -1.6, 1.6, 6.0, 9.5, -2.0, 1.5, Black, Black);

	for (const double S : { -1.0, 1.0 })
	{
		// The lights begin on the rear wall's outer face at -75.0 and reach 0.5 behind it, so the
		// wall does not cover them.
		AddTrailerBox(Lights, 12.25 * S - 1.5, 12.25 * S + 1.5, 10.0, 12.0, -75.5, -75.0, TailRed, TailRed);
	}
}

// Builds the wheel around its own centre with the axle along Y, so a turn about Y rolls it in
// place. Each segment adds a tread quad, two side rings between hub and outer radius, and a rim
// triangle on both sides.
void UYelkTrailerComponent::BuildTrailerWheelMesh(FYelkMeshBuffers& Tyre, FYelkMeshBuffers& Rim)
{
	constexpr int32 Segments = 20;
	// A full turn divided by Segments, 2 pi / 20. The two must change together, or the ring
	// overlaps or stays open.
	constexpr float Step = 0.31415927f;
	constexpr double Radius = 35.0;
	constexpr double HubRadius = 21.0;
	constexpr double HalfTread = 6.5;
	const auto At = [](double Angle, double R, double Y) { return FVector(R * FMath::Cos(Angle), Y, R * FMath::Sin(Angle)); };
	for (int32 I = 0; I < Segments; ++I)
	{
		const double A = static_cast<double>(I) * Step;
		const double B = static_cast<double>(I + 1) * Step;
		const double M = (A + B) / 2.0;
		AddDoubleSidedQuad(Tyre, At(A, Radius, -HalfTread), At(B, Radius, -HalfTread), At(B, Radius, HalfTread),
			At(A, Radius, HalfTread), FVector(FMath::Cos(M), 0.0, FMath::Sin(M)), TyreColour);
		for (const double T : { -1.0, 1.0 })
		{
			AddDoubleSidedQuad(Tyre, At(A, HubRadius, HalfTread * T), At(B, HubRadius, HalfTread * T),
				At(B, Radius, HalfTread * T), At(A, Radius, HalfTread * T), FVector(0.0, T, 0.0), TyreColour);
		}
		// Segments 0, 4, 8, 12 and 16 come out grey, five dark sectors that make the rolling
		// visible.
		const FLinearColor& Colour = I % 4 == 0 ? Grey : RimColour;
		for (const double T : { -1.0, 1.0 })
		{
			AddTriangle(Rim, At(A, HubRadius, 5.2 * T), At(B, HubRadius, 5.2 * T), FVector(0.0, 6.175 * T, 0.0),
				FVector(0.0, T, 0.0), Colour);
		}
	}
}

// Creates the components on the first successful call, then only refills the body's sections; the
// wheels do not depend on the load. A failed call leaves BuiltLoadKg unchanged.
void UYelkTrailerComponent::BuildTrailerMesh(double LoadKg)
{
	AActor* Owner = GetOwner();
	if (BodyMesh == nullptr)
	{
		// Without this test a missing root would log its warning again on every call.
		if (bBuildFailed)
		{
			return;
		}
		USceneComponent* Root = Owner != nullptr ? Owner->GetRootComponent() : nullptr;
		if (Root == nullptr)
		{
			// Nothing to hang the trailer on: it stays unseen; the race goes on.
			bBuildFailed = true;
			UE_LOG(LogYelkTrailerMesh, Warning, TEXT("trailer: the owner has no root component, the trailer is not shown"));
			return;
		}
		BodyMesh = NewObject<UProceduralMeshComponent>(Owner, TEXT("TrailerBody"));
		BodyMesh->SetupAttachment(Root);
		// Location, rotation and scale are all absolute, so the car's own motion is not added to
		// the trailer's placement although the body hangs on the car's root.
		BodyMesh->SetAbsolute(true, true, true);
		BodyMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		BodyMesh->SetGenerateOverlapEvents(false);
		BodyMesh->RegisterComponent();
		for (const TCHAR* Name : { TEXT("TrailerWheelL"), TEXT("TrailerWheelR") })
		{
			UProceduralMeshComponent* Wheel = NewObject<UProceduralMeshComponent>(Owner, Name);
			Wheel->SetupAttachment(BodyMesh);
			Wheel->SetCollisionEnabled(ECollisionEnabled::NoCollision);
			Wheel->SetGenerateOverlapEvents(false);
			Wheel->RegisterComponent();
			FYelkMeshBuffers Tyre;
			FYelkMeshBuffers Rim;
			BuildTrailerWheelMesh(Tyre, Rim);
			CreateSection(Wheel, 0, Tyre, TyreClass);
			CreateSection(Wheel, 1, Rim, RimClass);
			// The first pass finds Wheels empty and goes left, so a wheel may be added only after
			// it is placed. The height equals the radius, which puts the tyre's bottom at Z = 0;
			// 90.625 is 5 * 18.125, the middle of the fender.
			Wheel->SetRelativeLocation(FVector(-250.0, Wheels.IsEmpty() ? -90.625 : 90.625, 35.0));
			Wheels.Add(Wheel);
		}
	}

	FYelkMeshBuffers Body;
	FYelkMeshBuffers Cargo;
	FYelkMeshBuffers Frame;
	FYelkMeshBuffers Lights;
	BuildTrailerBuffers(LoadKg, Body, Cargo, Frame, Lights);
	// Going from a load to none drops the count from four sections to three, and the old fourth
	// would otherwise stay visible.
	BodyMesh->ClearAllMeshSections();
	SectionClasses.Reset();
	struct FPart
	{
		const FYelkMeshBuffers* Buffers;
		int32 Class;
	};
	const FPart Parts[] = { { &Body, BodyClass }, { &Frame, FrameClass }, { &Cargo, BodyClass }, { &Lights, LightsClass } };
	for (const FPart& Part : Parts)
	{
		if (Part.Buffers->Triangles.IsEmpty())
		{
			continue;
		}
		// The array's length is the next free section: the lights get 3 with cargo and 2 without.
		// Adding the class afterwards keeps both in step.
		CreateSection(BodyMesh, SectionClasses.Num(), *Part.Buffers, Part.Class);
		SectionClasses.Add(Part.Class);
	}
	BuiltLoadKg = LoadKg;
}
