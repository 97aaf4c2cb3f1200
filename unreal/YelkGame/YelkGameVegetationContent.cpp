/*
 * Builds low-poly trees, bushes and grass in code and registers them, with their materials, as
 * assets under fixed paths. Each species function fills a builder with coloured triangles, its
 * foot at Z 0, and shifts the proportions by the variant number it gets. MakeMesh turns the filled
 * builder into a static mesh, which the registering function then names. Nothing here is random,
 * so the shapes are the same in every run. main calls the registration before it boots the race
 * level.
 */
#include "YelkGameVegetationContent.h"

#include "CoreMinimal.h"
#include "Engine/StaticMesh.h"
#include "Materials/Material.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>
#include <numbers>

namespace
{
	// Engine units (centimetres): a tile is 5120 across, the road 1200 wide.
	const FColor Bark(96, 64, 36);
	const FColor DarkBark(70, 48, 30);
	const FColor Leaves(52, 120, 40);
	const FColor Needles(30, 84, 40);
	const FColor Fronds(80, 140, 46);
	const FColor CactusGreen(70, 128, 64);
	const FColor Blade(76, 136, 48);
	const FColor BladeTip(140, 170, 70);

	// Triangles share no vertices: each Tri call appends six vertices and six indices, so facets
	// keep hard edges and one flat colour.
	struct FBuilder
	{
		TArray<FYelkStaticMeshVertex> Vertices;
		TArray<uint32> Indices;

		// Both faces of a triangle, each with its own normal, so the mesh
		// shows from every side whatever way the corners run.
		void Tri(const FVector& A, const FVector& B, const FVector& C, const FColor& Colour)
		{
			const FVector Normal = ((B - A) ^ (C - A)).GetSafeNormal();
			for (const int32 Side : { 1, -1 })
			{
				// Taken before the three corners are added, so the indices point at this side's
				// own copies.
				const uint32 Base = static_cast<uint32>(Vertices.Num());
				for (const FVector* P : { &A, &B, &C })
				{
					Vertices.Add(FYelkStaticMeshVertex{ *P, Normal * double(Side), Colour });
				}
				if (Side > 0)
				{
					Indices.Append({ Base, Base + 1, Base + 2 });
				}
				else
				{
					// The back face swaps its last two corners so that its winding turns over
					// along with its normal.
					Indices.Append({ Base, Base + 2, Base + 1 });
				}
			}
		}

		// A prism of N sides from radius R0 at height Z0 to R1 at Z1 (R1 0: a cone).
		void Prism(const FVector& Base, int32 N, double R0, double Z0, double R1, double Z1, const FColor& Colour, bool bCaps)
		{
			for (int32 K = 0; K < N; ++K)
			{
				// The double comes first, so K / N is no integer division; on the last side K + 1
				// equals N and the ring closes.
				const double A0 = 2.0 * std::numbers::pi * K / N;
				const double A1 = 2.0 * std::numbers::pi * (K + 1) / N;
				const FVector P0 = Base + FVector(R0 * std::cos(A0), R0 * std::sin(A0), Z0);
				const FVector P1 = Base + FVector(R0 * std::cos(A1), R0 * std::sin(A1), Z0);
				const FVector Q0 = Base + FVector(R1 * std::cos(A0), R1 * std::sin(A0), Z1);
				const FVector Q1 = Base + FVector(R1 * std::cos(A1), R1 * std::sin(A1), Z1);
				Tri(P0, P1, Q1, Colour);
				// With R1 at 0, Q0 and Q1 are the same point, and this half of the side would have
				// no area and no normal.
				if (R1 > 0.0)
				{
					Tri(P0, Q1, Q0, Colour);
				}
				// Only the Z1 end is closed, as a fan around its centre; the Z0 end stays open.
				if (bCaps)
				{
					Tri(Base + FVector(0, 0, Z1), Q0, Q1, Colour);
				}
			}
		}

		// A faceted ball: two cones back to back.
		void Ball(const FVector& Centre, int32 N, double Radius, double HalfHeight, const FColor& Colour)
		{
			Prism(Centre, N, Radius, 0.0, 0.0, HalfHeight, Colour, false);
			// The negative height points this cone down and reverses its corner order, which does
			// not matter because Tri emits both faces.
			Prism(Centre, N, Radius, 0.0, 0.0, -HalfHeight, Colour, false);
		}
	};

	UStaticMesh* MakeMesh(const FBuilder& Builder, UMaterialInterface* Material)
	{
		UStaticMesh* Mesh = NewObject<UStaticMesh>();
		Mesh->YelkSetStandinGeometry(Builder.Vertices, Builder.Indices, 4, Material);
		return Mesh;
	}

	// Variant V (0 …) of a species changes its proportions a little.
	double Vary(int32 V, double Step) { return 1.0 + Step * (V % 3) - Step * (V / 3); }

	FBuilder Oak(int32 V)
	{
		FBuilder B;
		// Vary gives 1, 1.08, 1.16, 0.92, 1 and 1.08 for variants 0 to 5, so trunks run from 386.4
		// to 487.2 high.
		const double H = 420.0 * Vary(V, 0.08);
		B.Prism(FVector::ZeroVector, 5, 34.0, 0.0, 24.0, H, Bark, false);
		// The ball reaches 200 below its centre, 80 under the trunk's top, and so hides the open
		// end.
		B.Ball(FVector(0, 0, H + 120.0), 7, 260.0 * Vary(V + 1, 0.07), 200.0, Leaves);
		B.Ball(FVector(90, 40, H + 40.0), 6, 150.0, 110.0, Leaves);
		return B;
	}

	FBuilder Pine(int32 V)
	{
		FBuilder B;
		const double H = 180.0 * Vary(V, 0.1);
		B.Prism(FVector::ZeroVector, 5, 28.0, 0.0, 20.0, H, DarkBark, false);
		for (int32 Tier = 0; Tier < 3; ++Tier)
		{
			// Tiers start 200 apart but are 330, 290 and 250 high, so the lower two tips end
			// inside the cone above.
			const double Z = H + Tier * 200.0;
			B.Prism(FVector(0, 0, Z), 8, 220.0 - Tier * 55.0, 0.0, 0.0, 330.0 - Tier * 40.0, Needles, false);
		}
		return B;
	}

	FBuilder Palm(int32 V)
	{
		FBuilder B;
		const double H = 620.0 * Vary(V, 0.07);
		const double Lean = 40.0 + 15.0 * (V % 3);
		// The trunk in two leaning pieces.
		B.Prism(FVector::ZeroVector, 5, 26.0, 0.0, 20.0, H * 0.5, Bark, false);
		// Each piece stands upright; the lean comes from shifting this one by half of Lean and the
		// crown by all of it.
		B.Prism(FVector(Lean * 0.5, 0, 0), 5, 20.0, H * 0.5, 16.0, H, Bark, false);
		const FVector Top(Lean, 0.0, H);
		for (int32 K = 0; K < 7; ++K)
		{
			// The 0.3 * V turns the whole crown by about 15 degrees per variant.
			const double A = 2.0 * std::numbers::pi * (K + 0.3 * V) / 7.0;
			const FVector Out(std::cos(A), std::sin(A), 0.0);
			const FVector Side(-Out.Y, Out.X, 0.0);
			const FVector Tip = Top + Out * 330.0 + FVector(0, 0, -120.0);
			// A frond narrows to a point 180 out, where the second triangle starts 90 wide and
			// droops to the tip.
			B.Tri(Top + Side * 40.0, Top - Side * 40.0, Top + Out * 180.0 + FVector(0, 0, 30.0), Fronds);
			B.Tri(Top + Out * 180.0 + Side * 45.0 + FVector(0, 0, 30.0), Top + Out * 180.0 - Side * 45.0 + FVector(0, 0, 30.0), Tip, Fronds);
		}
		return B;
	}

	FBuilder Cactus(int32 V)
	{
		FBuilder B;
		const double H = 300.0 * Vary(V, 0.1);
		// A brown foot of dry soil, the green column and two arms.
		B.Prism(FVector::ZeroVector, 6, 60.0, 0.0, 40.0, 12.0, DarkBark, true);
		B.Prism(FVector::ZeroVector, 6, 38.0, 0.0, 32.0, H, CactusGreen, true);
		// The arms end at most at H * 0.95 and H, so neither rises above the column.
		const double Arm = 0.35 + 0.1 * (V % 3);
		B.Prism(FVector(70, 0, H * Arm), 5, 22.0, 0.0, 18.0, H * 0.4, CactusGreen, true);
		B.Prism(FVector(-65, 0, H * (Arm + 0.15)), 5, 20.0, 0.0, 16.0, H * 0.3, CactusGreen, true);
		// Bridges column and first arm at the arm's foot: it spans X 17 to 53.
		B.Prism(FVector(35, 0, H * Arm), 4, 18.0, -10.0, 18.0, 10.0, CactusGreen, false);
		return B;
	}

	FBuilder Bush(int32 V)
	{
		FBuilder B;
		B.Prism(FVector::ZeroVector, 4, 20.0, 0.0, 14.0, 40.0, Bark, false);
		B.Ball(FVector(0, 0, 90.0), 6, 140.0 * Vary(V, 0.08), 80.0, Leaves);
		B.Ball(FVector(70, -30, 60.0), 5, 80.0, 55.0, Needles);
		return B;
	}

	// Two crossed blades, 44 high, their tips lighter.
	FBuilder Tuft()
	{
		FBuilder B;
		for (const double A : { 0.0, std::numbers::pi / 2.0 })
		{
			const FVector Side(std::cos(A) * 16.0, std::sin(A) * 16.0, 0.0);
			B.Tri(-Side, Side, FVector(0, 0, 44.0) + Side * 0.3, Blade);
			B.Tri(-Side * 0.5, FVector(0, 0, 36.0) - Side * 0.9, FVector(0, 0, 20.0), BladeTip);
		}
		return B;
	}

	FString AssetPath(const FString& Name)
	{
		return FString::Printf(TEXT("/Game/Yelk/Vegetation/%s.%s"), *Name, *Name);
	}
}

void YelkRegisterVegetationContent()
{
	UMaterial* Tree = NewObject<UMaterial>();
	UMaterial* Grass = NewObject<UMaterial>();
	UMaterial* Flower = NewObject<UMaterial>();
	YelkRegisterStandinAsset(AssetPath(TEXT("M_YelkVegTree")), Tree);
	YelkRegisterStandinAsset(AssetPath(TEXT("M_YelkVegGrass")), Grass);
	YelkRegisterStandinAsset(AssetPath(TEXT("M_YelkVegFlower")), Flower);
	YelkRegisterStandinAsset(AssetPath(TEXT("SM_YelkVegTuft")), MakeMesh(Tuft(), Grass));

	struct FSpecies
	{
		const TCHAR* Name;
		int32 Count;
		FBuilder (*Make)(int32);
	};
	const FSpecies Species[] = { { TEXT("oak"), 6, &Oak }, { TEXT("pine"), 4, &Pine }, { TEXT("palm"), 6, &Palm },
		{ TEXT("cactus"), 6, &Cactus }, { TEXT("bush"), 6, &Bush } };
	for (const FSpecies& S : Species)
	{
		for (int32 V = 0; V < S.Count; ++V)
		{
			// Names count from 1 while V counts from 0: SM_YelkVeg_pine4 is variant 3.
			const FString Name = FString::Printf(TEXT("SM_YelkVeg_%s%d"), S.Name, V + 1);
			YelkRegisterStandinAsset(AssetPath(Name), MakeMesh(S.Make(V), Tree));
		}
	}
}
