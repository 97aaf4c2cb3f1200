// The environment's three meshes: the ground around the track, the horizon
// cylinder and the sky dome, sized from HorizonRadius.
#include "Environment/YelkEnvironment.h"

#include "Engine/Texture2D.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "ProceduralMeshComponent.h"
#include "UObject/UObjectGlobals.h"
#include "Track/YelkGameMaterials.h"
#include "Track/YelkMeshBuffers.h"

#include <cmath>

namespace
{
	// The track area the ground leaves open: 30 tiles of 1024 game units.
	constexpr double TrackEdge = 153600.0;
	// The ground's colour: linear form of sRGB (60, 120, 50).
	const FLinearColor GroundColour(0.045186203f, 0.18782078f, 0.031896032f, 1.0f);
	// Horizon picture heights in pixels of a 620-pixel picture, by kind.
	constexpr double HorizonPictureHeights[5] = { 96.0, 116.0, 120.0, 80.0, 64.0 };
	constexpr int32 HorizonColumns = 96;
	constexpr int32 HorizonRows = 4;
	constexpr int32 DomeRings = 24;
	constexpr int32 DomeColumns = 48;

	void CreateSection(UProceduralMeshComponent& Mesh, const FYelkMeshBuffers& Buffers)
	{
		Mesh.CreateMeshSection_LinearColor(0, Buffers.Vertices, Buffers.Triangles, Buffers.Normals, Buffers.UV0,
			TArray<FVector2D>(), TArray<FVector2D>(), TArray<FVector2D>(), Buffers.Colors, TArray<FProcMeshTangent>(), false, false);
	}

	void AddVertex(FYelkMeshBuffers& Buffers, const FVector& Position, const FVector& Normal, const FVector2D& UV,
		const FLinearColor& Colour)
	{
		Buffers.Vertices.Add(Position);
		Buffers.Normals.Add(Normal);
		Buffers.UV0.Add(UV);
		Buffers.Colors.Add(Colour);
	}
}

void AYelkEnvironment::BuildGround()
{
	// Grid lines: five equal bands out to b on each side, one over the track.
	const double B = static_cast<double>(HorizonRadius) + 200000.0;
	double X[12];
	double Y[12];
	for (int32 Step = 0; Step < 6; ++Step)
	{
		const double Out = B * (5 - Step) / 5.0;
		X[Step] = -Out;
		Y[Step] = Out;
		X[11 - Step] = TrackEdge + Out;
		Y[11 - Step] = -TrackEdge - Out;
	}
	// Every cell but the track's, two triangles each.
	FYelkMeshBuffers Buffers;
	for (int32 I = 0; I < 11; ++I)
	{
		for (int32 J = 0; J < 11; ++J)
		{
			if (I == 5 && J == 5)
			{
				continue;
			}
			const int32 V = Buffers.Vertices.Num();
			const FVector Corners[4] = { FVector(X[I], Y[J], -5.0), FVector(X[I + 1], Y[J], -5.0), FVector(X[I + 1], Y[J + 1], -5.0),
				FVector(X[I], Y[J + 1], -5.0) };
			for (const FVector& Corner : Corners)
			{
				AddVertex(Buffers, Corner, FVector(0.0, 0.0, 1.0), FVector2D(Corner.X / TrackEdge, -Corner.Y / TrackEdge), GroundColour);
			}
			Buffers.Triangles.Append({ V, V + 1, V + 2, V, V + 2, V + 3 });
		}
	}
	CreateSection(*Ground, Buffers);
	Ground->SetMaterial(0, LoadGameMaterial(TEXT("M_YelkGrass")));
	Ground->SetWorldLocation(FVector::ZeroVector);
}

void AYelkEnvironment::BuildHorizon()
{
	// The material and the picture of the kind; without either, no horizon.
	const int32 Kind = FMath::Clamp(HorizonType, 0, 4);
	UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Yelk/Env/M_YelkHorizon.M_YelkHorizon"));
	UTexture2D* Picture = LoadObject<UTexture2D>(nullptr, *FString::Printf(TEXT("/Game/Yelk/Env/T_Horizon_%d.T_Horizon_%d"), Kind, Kind));
	if (Material == nullptr || Picture == nullptr)
	{
		return;
	}
	const double R = HorizonRadius;
	const double Top = HorizonPictureHeights[Kind] / 620.0 * R;
	const double Bottom = -0.01 * R;
	// Columns around the circle (the last repeats the first), rows up the wall.
	FYelkMeshBuffers Buffers;
	for (int32 I = 0; I <= HorizonColumns; ++I)
	{
		const double A = I * 2.0 * DOUBLE_PI / HorizonColumns - DOUBLE_PI;
		const double Sin = std::sin(A);
		const double Cos = std::cos(A);
		for (int32 J = 0; J <= HorizonRows; ++J)
		{
			const double Z = Bottom + (Top - Bottom) * J / HorizonRows;
			AddVertex(Buffers, FVector(Sin * R, -Cos * R, Z), FVector(-Sin, Cos, 0.0),
				FVector2D(A / (2.0 * DOUBLE_PI) + 0.65625, 1.0 - Z / Top), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
		}
	}
	for (int32 I = 0; I < HorizonColumns; ++I)
	{
		for (int32 J = 0; J < HorizonRows; ++J)
		{
			const int32 K = (HorizonRows + 1) * I + J;
			Buffers.Triangles.Append({ K, K + 5, K + 6, K, K + 6, K + 1 });
		}
	}
	CreateSection(*Horizon, Buffers);
	HorizonMat = UMaterialInstanceDynamic::Create(Material, this);
	HorizonMat->SetTextureParameterValue(TEXT("Tex"), Picture);
	Horizon->SetMaterial(0, HorizonMat);
}

void AYelkEnvironment::BuildSkyDome()
{
	UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Yelk/Env/M_YelkSky.M_YelkSky"));
	if (Material == nullptr)
	{
		return;
	}
	const double R = 1.6 * static_cast<double>(HorizonRadius);
	// Rings from the nadir to the zenith, columns around (the last repeats the first).
	FYelkMeshBuffers Buffers;
	for (int32 I = 0; I <= DomeRings; ++I)
	{
		const double Theta = I * DOUBLE_PI / DomeRings - DOUBLE_PI / 2.0;
		for (int32 J = 0; J <= DomeColumns; ++J)
		{
			const double Phi = J * DOUBLE_PI / 24.0;
			const FVector N(std::cos(Theta) * std::cos(Phi), std::cos(Theta) * std::sin(Phi), std::sin(Theta));
			const double Divisor = FMath::Max(N.Z, -0.6) + 1.0;
			AddVertex(Buffers, N * R, -N, FVector2D(N.X * 2.5 / Divisor, N.Y * 2.5 / Divisor), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
		}
	}
	for (int32 I = 1; I <= DomeRings; ++I)
	{
		for (int32 J = 1; J <= DomeColumns; ++J)
		{
			const int32 K = (DomeColumns + 1) * I + J;
			Buffers.Triangles.Append({ K - 50, K - 1, K, K - 50, K, K - 49 });
		}
	}
	CreateSection(*SkyDome, Buffers);
	SkyMat = UMaterialInstanceDynamic::Create(Material, this);
	SkyDome->SetMaterial(0, SkyMat);
}
