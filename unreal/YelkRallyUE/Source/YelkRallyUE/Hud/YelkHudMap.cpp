/*
 * Paints the round radar and the large square map from one shared texture, which BuildMapTexture
 * makes from the layout's occupancy raster; without it both draw nothing. A world point lies on
 * the texture at (X / WorldSize, 1 + Y / WorldSize), so X runs from 0 to WorldSize, Y from
 * -WorldSize to 0, and -Y is up. The radar turns the map under a fixed arrow, while the large map
 * stays put and turns the arrow.
 */
#include "Hud/YelkHudMap.h"

#include "Engine/Canvas.h"
#include "Engine/Texture2D.h"
#include "Car/YelkOpponentCar.h"
#include "Components/SceneComponent.h"
#include "Hud/YelkHUD.h"
#include "Pawn/YelkCarPawn.h"
#include "Track/YelkTrackLayout.h"
#include "YelkSimulation.h"

#include <cmath>
#include <cstring>

namespace
{
	// The maximum over ±Reach cells along rows (bRows) or columns, clipped at the edges.
	TArray<uint8> WindowMax(const TArray<uint8>& In, int32 N, int32 Reach, bool bRows)
	{
		// A separate array, since cells already widened in place would feed their neighbours and
		// spread the road further.
		TArray<uint8> Out;
		Out.SetNumUninitialized(In.Num());
		for (int32 Line = 0; Line < N; ++Line)
		{
			for (int32 At = 0; At < N; ++At)
			{
				uint8 Max = 0;
				const int32 From = FMath::Max(At - Reach, 0);
				const int32 To = FMath::Min(At + Reach, N - 1);
				for (int32 K = From; K <= To; ++K)
				{
					const uint8 V = bRows ? In[Line * N + K] : In[K * N + Line];
					Max = V > Max ? V : Max;
				}
				(bRows ? Out[Line * N + At] : Out[At * N + Line]) = Max;
			}
		}
		return Out;
	}

	// The car's heading in the world's plane from its root and the way its
	// model faces; (0, -1) when it stands on end. Unnormalised as well.
	void Heading(const USceneComponent& Root, int32 ForwardSign, double& OutH, double& OutG, double& OutRawX, double& OutRawY)
	{
		// With a sign of 1 the model faces its local -Y, so an unturned car heads up the map.
		const FVector Forward = Root.GetComponentQuat().RotateVector(FVector(0.0, -static_cast<double>(ForwardSign), 0.0));
		OutRawX = Forward.X;
		OutRawY = Forward.Y;
		const double Length2 = Forward.X * Forward.X + Forward.Y * Forward.Y;
		if (Length2 <= 1e-8)
		{
			OutH = 0.0;
			OutG = -1.0;
			return;
		}
		const double Length = std::sqrt(Length2);
		OutH = Forward.X / Length;
		OutG = Forward.Y / Length;
	}

	// Tests the root component too, as both callers dereference it straight away.
	bool OpponentShown(const AYelkCarPawn& Pawn)
	{
		return Pawn.OppActor != nullptr && !Pawn.OppActor->IsHidden() && Pawn.OppActor->GetRootComponent() != nullptr;
	}
}

TArray<uint8> BuildHudMapPixels(const FYelkTrackLayout& Layout)
{
	const int32 N = Layout.Resolution;
	// The bound keeps the byte count within int32: 16384 * 16384 * 4 is 2^30. The count has to
	// match as well, because the loops index N * N cells.
	if (N <= 0 || N > 16384 || Layout.Occupancy.Num() != static_cast<int64>(N) * N)
	{
		return {};
	}
	const int32 Reach = FMath::Max(2, N / 400);
	// Rows first, then columns of that result: together they give the maximum over a square of 2 *
	// Reach + 1 cells a side without scanning the whole square for every cell. 2000 cells a side
	// make Reach 5.
	const TArray<uint8> Dilated = WindowMax(WindowMax(Layout.Occupancy, N, Reach, true), N, Reach, false);
	TArray<uint8> Pixels;
	Pixels.SetNumUninitialized(Layout.Occupancy.Num() * 4);
	for (int32 Row = 0; Row < N; ++Row)
	{
		for (int32 Column = 0; Column < N; ++Column)
		{
			const int32 Index = Row * N + Column;
			const double C = Layout.Occupancy[Index] / 255.0;
			const double D = Dilated[Index];
			const bool bEdge = Row == 0 || Column == 0 || Row == N - 1 || Column == N - 1;
			uint8* P = &Pixels[Index * 4];
			// The bytes run blue, green, red, alpha, as PF_B8G8R8A8 expects. An empty cell gets
			// 22, 22, 22 and full road 74, 216, 255.
			P[0] = static_cast<uint8>(22.0 + 52.0 * C);
			P[1] = static_cast<uint8>(22.0 + 194.0 * C);
			P[2] = static_cast<uint8>(22.0 + 233.0 * C);
			// Full road gets alpha 255, the widened rim beside it (C = 0, D = 255) 234 and open
			// ground 0, which leaves a dark outline along the road.
			P[3] = bEdge ? 0 : static_cast<uint8>(FMath::Max(0.92 * D / 255.0, C) * 255.0);
		}
	}
	return Pixels;
}

void AYelkHUD::BuildMapTexture()
{
	if (!Layout || Layout->Occupancy.Num() == 0)
	{
		return;
	}
	const TArray<uint8> Pixels = BuildHudMapPixels(*Layout);
	if (Pixels.Num() == 0)
	{
		return;
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(Layout->Resolution, Layout->Resolution, PF_B8G8R8A8);
	if (Texture == nullptr || Texture->GetPlatformData() == nullptr || Texture->GetPlatformData()->Mips.Num() == 0)
	{
		return;
	}
	// Outside the raster there is no road: the edge texels are transparent.
	Texture->AddressX = TA_Clamp;
	Texture->AddressY = TA_Clamp;
	Texture->Filter = TF_Bilinear;
	Texture->SRGB = true;
	FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
	void* Bytes = Bulk.Lock(LOCK_READ_WRITE);
	if (Bytes == nullptr || Bulk.GetBulkDataSize() < Pixels.Num())
	{
		Bulk.Unlock();
		return;
	}
	std::memcpy(Bytes, Pixels.GetData(), static_cast<size_t>(Pixels.Num()));
	Bulk.Unlock();
	// Comes after the copy and the unlock, as it builds the render resource from those bytes.
	Texture->UpdateResource();
	// Set last, so a failure above leaves TexMap as it was. Being a UPROPERTY, it also keeps the
	// transient texture from garbage collection.
	TexMap = Texture;
}

void AYelkHUD::DrawRadar(const AYelkCarPawn& Pawn, double H)
{
	if (Canvas == nullptr || !Layout || TexMap == nullptr || Pawn.CarRoot == nullptr || Pawn.Sim == nullptr)
	{
		return;
	}
	const double U = H / 1080.0;
	const double R = 118.0 * U;
	const FVector2D C(144.0 * U, 144.0 * U);
	const double Rim = 0.97 * R;
	const double WS = Layout->WorldSize;
	double HX = 0.0;
	double HY = -1.0;
	double RawX = 0.0;
	double RawY = 0.0;
	Heading(*Pawn.CarRoot, Pawn.Sim->ModelForwardSign, HX, HY, RawX, RawY);
	const FVector Car = Pawn.CarRoot->GetComponentLocation();
	const double U0 = Car.X / WS;
	const double V0 = 1.0 + Car.Y / WS;

	DrawHudTile(TexShadow, C.X - 1.45 * R, C.Y - 1.45 * R, 2.9 * R, 2.9 * R, FLinearColor(1.0f, 1.0f, 1.0f, 0.6f));
	DrawHudTile(TexDot, 26.0 * U, 26.0 * U, 2.0 * R, 2.0 * R, FLinearColor(0.03f, 0.07f, 0.04f, 0.72f));

	// The map: a fan of 48 slices whose rim texels lie the radar's reach
	// from the car, turned so that the heading points up.
	const double K = YelkRadarReach / WS;
	TArray<FCanvasUVTri> Fan;
	Fan.Reserve(48);
	auto RimVertex = [&](int32 Step, FVector2D& OutPos, FVector2D& OutUV)
	{
		const double A = Step * 7.5 * (3.14159265358979323846 / 180.0);
		const double Cos = std::cos(A);
		const double Sin = std::sin(A);
		OutPos = C + FVector2D(Cos, Sin) * Rim;
		// Step 36 is 270 degrees, the top of the disc: sine -1 and cosine 0 give (U0 + HX * K, V0
		// + HY * K), the point one reach straight ahead of the car.
		OutUV = FVector2D(U0 - (HX * Sin + HY * Cos) * K, V0 + (HX * Cos - HY * Sin) * K);
	};
	// 48 slices of 7.5 degrees make 360, so the last slice's second rim point meets the first and
	// closes the disc.
	for (int32 Step = 0; Step < 48; ++Step)
	{
		FCanvasUVTri& T = Fan.AddDefaulted_GetRef();
		T.V0_Pos = C;
		T.V0_UV = FVector2D(U0, V0);
		RimVertex(Step, T.V1_Pos, T.V1_UV);
		RimVertex(Step + 1, T.V2_Pos, T.V2_UV);
		T.V0_Color = T.V1_Color = T.V2_Color = FLinearColor::White;
	}
	Canvas->DrawTriangles(Fan, TexMap);

	if (Layout->bHasFinish)
	{
		const FVector2D F = HudRadarFrame((Layout->FinishLocation.X - Car.X) / YelkRadarReach, (Layout->FinishLocation.Y - Car.Y) / YelkRadarReach, HX, HY);
		// 0.7744 is 0.88 squared: the centre stays within 0.88 * 114.46 = 100.7 units, so a mark 7
		// units in radius ends inside the map's rim.
		if (F.X * F.X + F.Y * F.Y < 0.7744)
		{
			const FVector2D At = C + F * Rim;
			DrawHudTile(TexDot, At.X - 7.0 * U, At.Y - 7.0 * U, 14.0 * U, 14.0 * U, YelkHudColors::White);
			DrawHudTile(TexDot, At.X - 3.5 * U, At.Y - 3.5 * U, 7.0 * U, 7.0 * U, YelkHudColors::Black);
		}
	}
	if (OpponentShown(Pawn))
	{
		const FVector Opp = Pawn.OppActor->GetRootComponent()->GetComponentLocation();
		const FVector2D O = HudRadarFrame((Opp.X - Car.X) / YelkRadarReach, (Opp.Y - Car.Y) / YelkRadarReach, HX, HY);
		// 0.9 squared: 103.0 units plus the mark's 8 make 111.0, still inside the rim at 114.46.
		if (O.X * O.X + O.Y * O.Y < 0.81)
		{
			const FVector2D At = C + O * Rim;
			DrawHudTile(TexDot, At.X - 8.0 * U, At.Y - 8.0 * U, 16.0 * U, 16.0 * U, YelkHudColors::Black);
			DrawHudTile(TexDot, At.X - 6.0 * U, At.Y - 6.0 * U, 12.0 * U, 12.0 * U, YelkHudColors::OpponentMark);
		}
	}
	DrawHudTile(TexArrow, C.X - 19.0 * U, C.Y - 19.0 * U, 38.0 * U, 38.0 * U, YelkHudColors::Arrow);
	// Comes last, over the fan's edge and the marks; 26 is the centre's 144 less the radius of
	// 118.
	DrawHudTile(TexRing, 26.0 * U, 26.0 * U, 2.0 * R, 2.0 * R, YelkHudColors::White);
}

void AYelkHUD::DrawTrackMap(const AYelkCarPawn& Pawn, double W, double H)
{
	if (Canvas == nullptr || !Layout || TexMap == nullptr || Pawn.CarRoot == nullptr || Pawn.Sim == nullptr)
	{
		return;
	}
	const double U = H / 1080.0;
	const double P = 0.8 * H;
	const double PanelX = (W - P) * 0.5;
	const double PanelY = 0.1 * H;
	DrawHudTile(TexPanel, PanelX, PanelY, P, P, YelkHudColors::White);
	// At 1080 lines the panel is 864 wide and the map 820, with a margin of 22 on all sides.
	const double S = P - 44.0 * U;
	const double L = PanelX + 22.0 * U;
	const double T = PanelY + 22.0 * U;
	// The map is transparent away from the road, so this tile is the ground seen between.
	Canvas->DrawTile(static_cast<float>(L), static_cast<float>(T), static_cast<float>(S), static_cast<float>(S),
		FLinearColor(0.03f, 0.09f, 0.04f, 0.55f));
	DrawHudTile(TexMap, L, T, S, S, YelkHudColors::White);
	const double WS = Layout->WorldSize;
	auto OnMap = [&](const FVector& World) { return FVector2D(L + World.X / WS * S, T + (1.0 + World.Y / WS) * S); };
	auto Centred = [&](const UTexture2D* Texture, const FVector2D& At, double Side, const FLinearColor& Colour, double Turn)
	{ DrawHudTile(Texture, At.X - Side * 0.5, At.Y - Side * 0.5, Side, Side, Colour, Turn); };
	if (Layout->bHasFinish)
	{
		const FVector2D At = OnMap(Layout->FinishLocation);
		Centred(TexDot, At, 16.0 * U, YelkHudColors::White, 0.0);
		Centred(TexDot, At, 8.0 * U, YelkHudColors::Black, 0.0);
	}
	if (OpponentShown(Pawn))
	{
		const FVector2D At = OnMap(Pawn.OppActor->GetRootComponent()->GetComponentLocation());
		Centred(TexDot, At, 18.0 * U, YelkHudColors::Black, 0.0);
		Centred(TexDot, At, 14.0 * U, YelkHudColors::OpponentMark, 0.0);
	}
	double HX = 0.0;
	double HY = -1.0;
	double RawX = 0.0;
	double RawY = 0.0;
	Heading(*Pawn.CarRoot, Pawn.Sim->ModelForwardSign, HX, HY, RawX, RawY);
	// Heading -Y gives 0 and leaves the arrow pointing up; +X gives 90, to the right, matching
	// DrawHudTile's clockwise turn. The raw vector still gives a direction where Heading falls
	// back to (0, -1).
	const double Turn = RawX == 0.0 && RawY == 0.0 ? 0.0 : std::atan2(RawX, -RawY) * (180.0 / 3.14159265358979323846);
	// Drawn after the finish and the opponent, so the player's arrow stays visible on top of them.
	Centred(TexArrow, OnMap(Pawn.CarRoot->GetComponentLocation()), 34.0 * U, YelkHudColors::Arrow, Turn);
	DrawHudText(Pawn.Race.TrackName, static_cast<float>(W * 0.5), static_cast<float>(T + 16.0 * U), static_cast<float>(17.0 * U),
		YelkHudColors::Text, true, TEXT("Bold"));
}
