/*
 * Builds the biplane, its propeller and the towed banner, and flies them past the viewer. The
 * geometry is laid out once in the plane's own frame, X forward and Z up, and hung under one root
 * that carries position, attitude and visibility. UpdatePlane alternates between a countdown and a
 * straight flight; in flight it bends the banner from a stored rest shape, using wave terms
 * computed per vertex at build time. BuildPlane must therefore run before the first update.
 */
#include "Ambient/YelkBannerPlane.h"

#include "Ambient/YelkAmbient.h"
#include "Ambient/YelkAmbientKit.h"
#include "Ambient/YelkStrokeFont.h"
#include "Components/SceneComponent.h"
#include "ProceduralMeshComponent.h"
#include "Track/YelkGameMaterials.h"

#include <cmath>

namespace
{
	// The corners must run around the outline, since the quad is split along P0 to P2. With a zero
	// Facing the given winding stands.
	void AppendQuad(FYelkMeshBuffers& B, const FVector& P0, const FVector& P1, const FVector& P2, const FVector& P3, const FLinearColor& Colour,
		const FVector& Facing)
	{
		AppendOrientedTriangle(B, P0, P1, P2, Colour, Facing);
		AppendOrientedTriangle(B, P0, P2, P3, Colour, Facing);
	}

	// One rectangular slice of the fuselage at X; Centre is the height of its middle.
	struct FCrossSection
	{
		double X, HalfWidth, Centre, HalfHeight;
	};

	constexpr double BannerFront = -1200.0;
	constexpr double BannerLength = 4100.0;
}

void BuildPlaneBody(FYelkMeshBuffers& B)
{
	const FLinearColor Red = YelkAmbientHex(0xC8161D);
	const FLinearColor Yellow = YelkAmbientHex(0xF2C230);
	const FLinearColor Dark = YelkAmbientHex(0x333333);
	static const FCrossSection Sections[4] = { { 250, 42, 0, 45 }, { 120, 50, 5, 55 }, { -100, 45, 5, 45 }, { -450, 8, 30, 12 } };
	for (int32 I = 0; I < 3; ++I)
	{
		const FCrossSection& A = Sections[I];
		const FCrossSection& C = Sections[I + 1];
		// Ys and Zs of -1 or 1 select a corner: the first section with -1, 1 gives (250, -42, 45).
		auto P = [](const FCrossSection& S, double Ys, double Zs) { return FVector(S.X, Ys * S.HalfWidth, S.Centre + Zs * S.HalfHeight); };
		AppendQuad(B, P(A, -1, 1), P(C, -1, 1), P(C, 1, 1), P(A, 1, 1), Red, FVector(0, 0, 1));
		AppendQuad(B, P(A, -1, -1), P(C, -1, -1), P(C, 1, -1), P(A, 1, -1), Red, FVector(0, 0, -1));
		AppendQuad(B, P(A, -1, -1), P(C, -1, -1), P(C, -1, 1), P(A, -1, 1), Red, FVector(0, -1, 0));
		AppendQuad(B, P(A, 1, -1), P(C, 1, -1), P(C, 1, 1), P(A, 1, 1), Red, FVector(0, 1, 0));
	}
	// The two end caps repeat the corners of the first and last sections; the tail's 18 to 42 is
	// its centre 30 plus and minus 12.
	AppendQuad(B, FVector(250, -42, -45), FVector(250, 42, -45), FVector(250, 42, 45), FVector(250, -42, 45), YelkAmbientHex(0x555555), FVector(1, 0, 0));
	AppendQuad(B, FVector(-450, -8, 18), FVector(-450, 8, 18), FVector(-450, 8, 42), FVector(-450, -8, 42), Red, FVector(-1, 0, 0));
	AppendBox(B, FVector(115, 0, 150), FVector(75, 0, 0), FVector(0, 475, 0), FVector(0, 0, 6), Yellow);
	AppendBox(B, FVector(90, 0, -55), FVector(70, 0, 0), FVector(0, 425, 0), FVector(0, 0, 6), Yellow);
	for (const double X : { 60.0, 150.0 })
	{
		for (const double Y : { -320.0, 320.0 })
		{
			// The ends reach just inside the wings, whose facing surfaces lie at -49 and 144, so
			// no gap shows.
			AppendStrut(B, FVector(X, Y, -50), FVector(X, Y, 145), 4.0f, Dark);
		}
	}
	for (const double Y : { -35.0, 35.0 })
	{
		AppendStrut(B, FVector(110, Y, 50), FVector(110, Y, 145), 4.0f, Dark);
	}
	AppendBox(B, FVector(-390, 0, 30), FVector(50, 0, 0), FVector(0, 160, 0), FVector(0, 0, 4), Yellow);
	for (const double Side : { -1.0, 1.0 })
	{
		const double Y = 4.0 * Side;
		AppendQuad(B, FVector(-460, Y, 35), FVector(-360, Y, 35), FVector(-420, Y, 170), FVector(-475, Y, 170), Red, FVector(0, Side, 0));
	}
	AppendBox(B, FVector(-20, 0, 72), FVector(45, 0, 0), FVector(0, 32, 0), FVector(0, 0, 18), YelkAmbientHex(0x1C2A3A));
	for (const double Side : { -1.0, 1.0 })
	{
		AppendStrut(B, FVector(100, 36 * Side, -45), FVector(130, 90 * Side, -140), 4.0f, Dark);
		AppendBox(B, FVector(130, 90 * Side, -145), FVector(35, 0, 0), FVector(0, 8, 0), FVector(0, 0, 35), YelkAmbientHex(0x222222));
	}
	// The tow line ends at the banner's front edge. It belongs to the rigid body mesh, so that
	// edge has to stay still while the rest flutters.
	AppendStrut(B, FVector(-450, 0, 20), FVector(-1200, 0, 60), 2.5f, Dark);
}

// The blade lies across X, the axis UpdatePlane spins it about, and the hub reaches forward from 0
// to 24.
void BuildPropeller(FYelkMeshBuffers& B)
{
	AppendBox(B, FVector::ZeroVector, FVector(3, 0, 0), FVector(0, 9, 0), FVector(0, 0, 115), YelkAmbientHex(0x3C3C3C));
	AppendBox(B, FVector(12, 0, 0), FVector(12, 0, 0), FVector(0, 14, 0), FVector(0, 0, 14), YelkAmbientHex(0xBBBBBB));
}

// Cut along X into Segments strips so that the cloth can bend; Segments must be positive. With 24
// a strip is about 171 long, with 12 about 342.
void BuildBanner(FYelkMeshBuffers& B, int32 Segments)
{
	const FVector None = FVector::ZeroVector;
	const FLinearColor Cloth = YelkAmbientHex(0xFBFBF6);
	const FLinearColor Red = YelkAmbientHex(0xDD1111);
	const double Step = BannerLength / Segments;
	for (int32 I = 0; I < Segments; ++I)
	{
		const double X0 = BannerFront - I * Step;
		const double X1 = BannerFront - (I + 1) * Step;
		AppendQuad(B, FVector(X0, 0, 100), FVector(X1, 0, 100), FVector(X1, 0, -560), FVector(X0, 0, -560), Cloth, None);
	}
	// The border stands 2 off the cloth on either side and the letters 4, so the layers do not
	// share a plane. It uses the same strips as the cloth and bends with it.
	for (const double Y : { -2.0, 2.0 })
	{
		for (int32 I = 0; I < Segments; ++I)
		{
			const double X0 = BannerFront - I * Step;
			const double X1 = BannerFront - (I + 1) * Step;
			AppendQuad(B, FVector(X0, Y, 85.48), FVector(X1, Y, 85.48), FVector(X1, Y, 49.18), FVector(X0, Y, 49.18), Red, None);
			AppendQuad(B, FVector(X0, Y, -509.18), FVector(X1, Y, -509.18), FVector(X1, Y, -545.48), FVector(X0, Y, -545.48), Red, None);
		}
		// The upright bars are 36.3 wide and sit 14.52 in from the banner's ends, the same margin
		// the long bars keep from top and bottom.
		for (const double Xc : { -1232.67, -5267.33 })
		{
			AppendQuad(B, FVector(Xc + 18.15, Y, 85.48), FVector(Xc - 18.15, Y, 85.48), FVector(Xc - 18.15, Y, -545.48),
				FVector(Xc + 18.15, Y, -545.48), Red, None);
		}
	}
	// The line on both faces, each read left to right from its own side; the
	// leading brand part red, the rest dark blue.
	static const FString Line(YELK_BANNER_TEXT);
	const double J = MeasureStrokeText(Line);
	// Only the width is squeezed when the line is long. A measured width of 100 gives 36.9 per
	// unit and fills 3690; a width of 60 keeps 46.2 and fills 2772.
	const double Kx = FMath::Min(3690.0 / J, 46.2);
	// Centres the line: the width of 100 leaves 205 at each end.
	const double O = (BannerLength - Kx * J) / 2.0;
	const float BrandEnd = MeasureStrokeText(FString(YELK_BRAND_TEXT)) + 0.6f;
	const FLinearColor Blue = YelkAmbientHex(0x112233);
	for (const double Face : { -1.0, 1.0 })
	{
		ForEachStrokeQuad(Line, 0.54625f, [&](const FYelkStrokeQuad& Q) {
			auto Map = [&](const FVector2D& G) {
				// The +Y face runs forward from the tail at -5300, the other backward from the
				// front edge. A larger G.Y lies lower on the banner.
				const double X = Face > 0.0 ? -5300.0 + O + Kx * G.X : BannerFront - O - Kx * G.X;
				return FVector(X, 4.0 * Face, -105.26 - 46.2 * G.Y);
			};
			// Decided by the quad's middle, so one stroke quad has a single colour.
			const FLinearColor& Ink = Q.MidX < BrandEnd ? Red : Blue;
			const FVector C1 = Map(Q.C1), C2 = Map(Q.C2), C3 = Map(Q.C3), C4 = Map(Q.C4);
			AppendOrientedTriangle(B, C1, C2, C3, Ink, None);
			AppendOrientedTriangle(B, C1, C3, C4, Ink, None);
		});
	}
	AppendBox(B, FVector(-1200, 0, -230), FVector(4, 0, 0), FVector(0, 4, 0), FVector(0, 0, 340), YelkAmbientHex(0x333333));
}

void AYelkAmbient::BuildPlane()
{
	PlaneRoot = NewObject<USceneComponent>(this, FName(TEXT("YelkPlaneRoot")));
	PlaneRoot->SetMobility(EComponentMobility::Movable);
	PlaneRoot->SetupAttachment(Root);
	// UpdatePlane sets world positions, so the root must not take on the actor's own transform.
	// The meshes below stay relative to this root.
	PlaneRoot->SetUsingAbsoluteLocation(true);
	PlaneRoot->SetUsingAbsoluteRotation(true);
	PlaneRoot->RegisterComponent();
	PlaneMesh = MakeAmbientMeshComponent(this, PlaneRoot, TEXT("YelkPlane"), false);
	PropMesh = MakeAmbientMeshComponent(this, PlaneRoot, TEXT("YelkProp"), false);
	BannerMesh = MakeAmbientMeshComponent(this, PlaneRoot, TEXT("YelkBanner"), false);

	FYelkMeshBuffers Body, Prop, Banner;
	BuildPlaneBody(Body);
	BuildPropeller(Prop);
	BuildBanner(Banner, bLowQuality ? 12 : 24);
	int32 Count = -1;
	ApplyMeshSection(Body, PlaneMesh, 0, Count, GetVertexColorMaterial());
	// Each mesh is a new component; a count left from the one before could match and lead to an
	// update of a section that does not exist yet.
	Count = -1;
	ApplyMeshSection(Prop, PropMesh, 0, Count, GetVertexColorMaterial());
	Count = -1;
	ApplyMeshSection(Banner, BannerMesh, 0, Count, GetClothMaterial());
	// The rest shape. Each frame bends a fresh copy of it, so the flutter does not build up.
	BannerBaseVerts = Banner.Vertices;
	BannerColors = Banner.Colors;
	BannerFrameVerts = BannerBaseVerts;
	BannerFrameNormals = Banner.Normals;
	BannerFrameUVs.Init(FVector2D::ZeroVector, BannerBaseVerts.Num());
	BannerWaves.Reset();
	for (const FVector& P : BannerBaseVerts)
	{
		// W is 0 at the front edge and 1 at the tail. The clamp matters for the front pole, whose
		// forward face at -1196 would otherwise give a negative share.
		const double W = FMath::Clamp((BannerFront - P.X) / BannerLength, 0.0, 1.0);
		BannerWaves.Add(FBannerWave{ W, std::sin(9.0 * W), std::cos(9.0 * W), std::sin(17.0 * W), std::cos(17.0 * W) });
	}
	PropMesh->SetRelativeLocation(FVector(256.0, 0.0, 0.0));
	PlaneRoot->SetVisibility(false, true);
}

void AYelkAmbient::UpdatePlane(float Dt, float Night, const FVector& View)
{
	// Night or the switch ends a flight at once. The countdown has already run out by then, so the
	// next update that is allowed starts a new flight.
	if (!bEnabled || Night >= 0.5f)
	{
		if (bPlaneActive)
		{
			bPlaneActive = false;
			PlaneRoot->SetVisibility(false, true);
		}
		return;
	}
	if (!bPlaneActive)
	{
		PlaneCountdown -= Dt;
		if (PlaneCountdown > 0.0f)
		{
			return;
		}
		const double Theta = 2.0 * PI * YelkAmbientRand();
		const double Side = 260.0 * (YelkAmbientRand() < 0.5f ? -1.0 : 1.0);
		PlaneDir = FVector(std::cos(Theta), std::sin(Theta), 0.0);
		// Starts 100000 behind the viewer along the course and 26000 to one side. For Theta 0 and
		// Side 260 that is View + (-100000, 26000), so the plane passes abreast halfway through.
		// View is read here just once per flight, which keeps the course straight.
		PlanePos = View - PlaneDir * 100000.0 + FVector(-std::sin(Theta), std::cos(Theta), 0.0) * (100.0 * Side);
		// The plane flies at one height whatever the viewer's.
		PlanePos.Z = 11000.0;
		PlaneRemaining = 200000.0;
		bPlaneActive = true;
		PlaneRoot->SetVisibility(true, true);
	}
	// At 3200 per second the 200000 of a flight take 62.5 seconds.
	const double Step = 3200.0 * Dt;
	PlanePos += PlaneDir * Step;
	PlaneRemaining -= Step;
	if (PlaneRemaining > 0.0)
	{
		const double T = AmbientTime;
		PlaneRoot->SetWorldLocationAndRotation(PlanePos,
			FRotator(1.5 * std::sin(0.7 * T), FMath::RadiansToDegrees(std::atan2(PlaneDir.Y, PlaneDir.X)), 2.5 * std::sin(0.5 * T)));
		// The remainder keeps the angle below 360, so it does not lose precision as it grows.
		PropAngle = float(std::fmod(2200.0 * Dt + PropAngle, 360.0));
		PropMesh->SetRelativeRotation(FRotator(0.0, 0.0, PropAngle));
		// The bending is skipped while the banner has not been drawn lately. It depends on the
		// clock and the rest shape alone, so nothing has to be caught up afterwards.
		if (BannerBaseVerts.Num() > 0 && BannerMesh->WasRecentlyRendered(0.3f))
		{
			// The front end stays still; the flutter, 60 sin(9w - 7T) +
			// 20 sin(17w - 11T) times w, grows toward the tail, which sags by
			// up to 50. The sines are expanded by the difference rule around
			// the per-vertex terms kept at build time.
			const double S7 = std::sin(7.0 * T), C7 = std::cos(7.0 * T);
			const double S11 = std::sin(11.0 * T), C11 = std::cos(11.0 * T);
			for (int32 I = 0; I < BannerBaseVerts.Num(); ++I)
			{
				const FBannerWave& Wave = BannerWaves[I];
				FVector P = BannerBaseVerts[I];
				const double First = Wave.Sin9 * C7 - Wave.Cos9 * S7;
				const double Second = Wave.Sin17 * C11 - Wave.Cos17 * S11;
				// At W 0.5 the sway is at most 40 and the sag 12.5; at the tail they reach 80 and
				// 50.
				P.Y += (60.0 * First + 20.0 * Second) * Wave.W;
				P.Z -= 50.0 * Wave.W * Wave.W;
				BannerFrameVerts[I] = P;
			}
			for (int32 I = 0; I + 2 < BannerFrameVerts.Num(); I += 3)
			{
				const FVector& A = BannerFrameVerts[I];
				const FVector& Bv = BannerFrameVerts[I + 1];
				const FVector& C = BannerFrameVerts[I + 2];
				// Same cross product as AppendOrientedTriangle, taken over the stored order, so
				// the normals keep the side chosen at build time. Triangles share no vertices, so
				// each group of three gets one normal.
				const FVector N = FVector::CrossProduct(C - A, Bv - A).GetSafeNormal();
				BannerFrameNormals[I] = BannerFrameNormals[I + 1] = BannerFrameNormals[I + 2] = N;
			}
			// The colours never change: an empty colour array keeps the section's own.
			BannerMesh->UpdateMeshSection_LinearColor(0, BannerFrameVerts, BannerFrameNormals, BannerFrameUVs, TArray<FLinearColor>(),
				TArray<FProcMeshTangent>());
		}
	}
	if (PlaneRemaining <= 0.0)
	{
		bPlaneActive = false;
		// The next flight comes after 63 to 117 seconds.
		PlaneCountdown = 63.0f + 54.0f * YelkAmbientRand();
		PlaneRoot->SetVisibility(false, true);
	}
}
