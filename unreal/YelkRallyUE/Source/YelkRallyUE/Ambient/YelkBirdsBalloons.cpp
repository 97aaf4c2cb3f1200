/*
 * Builds and moves the sky life of AYelkAmbient: drifting balloons, a passing flock, circling
 * birds and dusk bats. Balloon meshes are built once from a fixed table and then only moved,
 * whereas a bird's mesh is rebuilt whenever it is drawn, because its wings flap. UpdateBirds fills
 * the shared FrameBuffers through AppendBirdMesh and hands them to MakeBird, which keeps a growing
 * pool of components addressed by slot: 0 for the flock, 1 and 2 for circling birds, 3 upwards for
 * bats. BuildBalloons and BuildCirclingBirds have to fill their arrays before the updates can show
 * those.
 */
#include "Ambient/YelkBirdsBalloons.h"

#include "Ambient/YelkAmbient.h"
#include "Ambient/YelkAmbientKit.h"
#include "ProceduralMeshComponent.h"
#include "Track/YelkGameMaterials.h"

#include <cmath>

void AppendBirdMesh(FYelkMeshBuffers& B, const FVector& P, const FVector& Forward, double X, double Flap, int32 Type,
	const FLinearColor& Colour)
{
	const FVector None = FVector::ZeroVector;
	const FVector D = FVector(Forward.X, Forward.Y, 0.0).GetSafeNormal();
	const FVector L(-D.Y, D.X, 0.0);
	const FVector Up(0.0, 0.0, 1.0);
	// Body: a double pyramid from nose to tail.
	const FVector Nose = P + D * (0.35 * X);
	const FVector Tail = P - D * ((Type == 2 ? 0.25 : 0.45) * X);
	const FVector Ring[4] = { P + L * (0.08 * X), P + Up * (0.06 * X), P - L * (0.08 * X), P - Up * (0.06 * X) };
	for (int32 I = 0; I < 4; ++I)
	{
		AppendOrientedTriangle(B, Nose, Ring[I], Ring[(I + 1) % 4], Colour, None);
	}
	for (int32 I = 0; I < 4; ++I)
	{
		AppendOrientedTriangle(B, Tail, Ring[I], Ring[(I + 1) % 4], Colour, None);
	}
	if (Type == 1)
	{
		AppendOrientedTriangle(B, Tail, Tail - D * (0.25 * X) + L * (0.18 * X), Tail - D * (0.25 * X) - L * (0.18 * X), Colour, None);
	}
	const double Span = Type == 0 ? 1.0 : (Type == 1 ? 1.4 : 1.6);
	const double Sweep = Type == 2 ? 0.1 : 0.25;
	for (const double Sigma : { -1.0, 1.0 })
	{
		const FVector RF = P + D * (0.12 * X) + L * (0.06 * X * Sigma);
		const FVector RB = P - D * (0.15 * Span * X) + L * (0.06 * X * Sigma);
		// The wing bends at half its length: with X 100 and Flap 1 the joint rises 22 and the tip
		// 60, while the root points stay on the body.
		const FVector MF = P + L * (0.5 * X * Sigma) + D * (0.04 * X) + Up * (0.22 * X * Flap);
		const FVector MB = P + L * (0.5 * X * Sigma) - D * (0.2 * Span * X) + Up * (0.22 * X * Flap);
		const FVector TP = P + L * (X * Sigma) - D * (Sweep * X) + Up * (0.6 * X * Flap);
		AppendOrientedTriangle(B, RF, MF, MB, Colour, None);
		AppendOrientedTriangle(B, RF, MB, RB, Colour, None);
		AppendOrientedTriangle(B, MF, TP, MB, Colour, None);
		if (Type == 2)
		{
			AppendOrientedTriangle(B, MB, TP, P + L * (0.75 * X * Sigma) - D * (0.12 * X) + Up * (0.4 * X * Flap), Colour, None);
		}
	}
}

TArray<FYelkBalloonSpec> BuildBalloonTable()
{
	static const double Hues[12] = { 0.0, 0.09, 0.15, 0.33, 0.55, 0.63, 0.78, 0.9, 0.97, 0.48, 0.2, 0.7 };
	// The state runs through all rows, so the draws below must keep their number and order; a
	// moved one changes the values after it. UpdateBalloons builds its own copy of the table and
	// relies on getting the same rows as BuildBalloons.
	uint32 S = 55446u;
	auto Next = [&S] {
		S = S * 1664525u + 1013904223u;
		return double(S) / 4294967296.0;
	};
	TArray<FYelkBalloonSpec> Rows;
	for (int32 Row = 0; Row < 7; ++Row)
	{
		FYelkBalloonSpec Spec;
		Spec.X = 720.0 * Next() - 360.0;
		Spec.Y = 720.0 * Next() - 360.0;
		Spec.Z = 216.0 * Next() - 64.8;
		Spec.Speed = 0.8 + 0.4 * Next();
		// The step 5 shares no factor with 12, so rows 0 to 6 take entries 7, 0, 5, 10, 3, 8 and 1
		// without a repeat.
		Spec.HueA = Hues[(7 + 5 * Row) % 12];
		const double B = Spec.HueA + 0.33 + 0.34 * Next();
		Spec.HueB = B - std::floor(B);
		Spec.Stripes = int32(std::floor(4.0 * Next())) + 3;
		Rows.Add(Spec);
	}
	return Rows;
}

FLinearColor HueToLinearColor(double Hue)
{
	auto Channel = [Hue](double N) {
		// For hue 0 the offsets 5, 3 and 1 give K 5, 3 and 1, hence V 1, 0 and 0, which is red.
		// Hue must not be negative, because fmod keeps the sign.
		const double K = std::fmod(N + 6.0 * Hue, 6.0);
		const double V = 1.0 - FMath::Max(0.0, FMath::Min(FMath::Min(K, 4.0 - K), 1.0));
		return uint8(V * 255.0 + 0.5);
	};
	return FLinearColor(FColor(Channel(5.0), Channel(3.0), Channel(1.0), 255));
}

void BuildBalloonMesh(FYelkMeshBuffers& B, const FYelkBalloonSpec& Spec, bool bLowQuality)
{
	const FLinearColor A = HueToLinearColor(Spec.HueA);
	const FLinearColor Bc = HueToLinearColor(Spec.HueB);
	// Envelope profile (height, radius) from the crown down to the mouth.
	const int32 K = bLowQuality ? 5 : 8;
	TArray<FVector2D> Profile;
	for (int32 J = 0; J <= K; ++J)
	{
		// The sphere part passes the equator and ends at 110 degrees, at height -301 and radius
		// 827. The next point lies 45 percent of the way down to the mouth, at about -760 and 546.
		const double Alpha = FMath::DegreesToRadians(double(J) * 110.0 / K);
		Profile.Add(FVector2D(880.0 * std::cos(Alpha), 880.0 * std::sin(Alpha)));
	}
	const FVector2D Last = Profile.Last();
	Profile.Add(FVector2D(Last.X - 0.45 * (Last.X + 1320.0), 0.66 * Last.Y));
	Profile.Add(FVector2D(-1320.0, 140.8));
	// A multiple of Stripes, so that a colour band covers whole segments: two at full quality, one
	// at low. With 3 stripes and 12 segments, segments 0 and 1 take the first hue, 2 and 3 the
	// second, and so on through six bands.
	const int32 G = Spec.Stripes * (bLowQuality ? 2 : 4);
	for (int32 Seg = 0; Seg < G; ++Seg)
	{
		const double A0 = 2.0 * PI * Seg / G;
		const double A1 = 2.0 * PI * (Seg + 1) / G;
		const FLinearColor& Colour = ((2 * Seg * Spec.Stripes / G) % 2 == 1) ? Bc : A;
		for (int32 P = 0; P + 1 < Profile.Num(); ++P)
		{
			auto At = [&](int32 Index, double Angle) {
				return FVector(Profile[Index].Y * std::cos(Angle), Profile[Index].Y * std::sin(Angle), Profile[Index].X);
			};
			const FVector C00 = At(P, A0), C01 = At(P, A1), C10 = At(P + 1, A0), C11 = At(P + 1, A1);
			// Outward from the point 264 below the centre.
			const FVector Facing = (C00 + C01 + C10 + C11) * 0.25 + FVector(0.0, 0.0, 264.0);
			// At the crown the radius is zero, so C00 and C01 coincide and this triangle would
			// have no area.
			if (P > 0)
			{
				AppendOrientedTriangle(B, C00, C01, C11, Colour, Facing);
			}
			AppendOrientedTriangle(B, C00, C11, C10, Colour, Facing);
		}
	}
	AppendBox(B, FVector(0, 0, -1700), FVector(70, 0, 0), FVector(0, 70, 0), FVector(0, 0, 55), YelkAmbientHex(0x6B4733));
	AppendBox(B, FVector(0, 0, -1470), FVector(25, 0, 0), FVector(0, 25, 0), FVector(0, 0, 30), YelkAmbientHex(0x444444));
	for (const double Degrees : { 45.0, 135.0, 225.0, 315.0 })
	{
		const double R = FMath::DegreesToRadians(Degrees);
		AppendStrut(B, FVector(95 * std::cos(R), 95 * std::sin(R), -1645), FVector(140.8 * std::cos(R), 140.8 * std::sin(R), -1320), 2.5f,
			YelkAmbientHex(0x3A3028));
	}
}

void AYelkAmbient::BuildBalloons()
{
	const TArray<FYelkBalloonSpec> Table = BuildBalloonTable();
	const int32 N = bLowQuality ? 4 : 7;
	for (int32 I = 0; I < N; ++I)
	{
		FYelkMeshBuffers Buffers;
		BuildBalloonMesh(Buffers, Table[I], bLowQuality);
		UProceduralMeshComponent* Mesh = MakeAmbientMeshComponent(this, Root, TEXT("YelkBalloon"), false);
		Mesh->SetUsingAbsoluteLocation(true);
		int32 Count = -1;
		ApplyMeshSection(Buffers, Mesh, 0, Count, GetVertexColorMaterial());
		// Hidden until UpdateBalloons shows it and, in the same call, gives it its world position.
		Mesh->SetVisibility(false, true);
		Balloons.Add(Mesh);
	}
}

void AYelkAmbient::UpdateBalloons(float Dt, float Night)
{
	static const TArray<FYelkBalloonSpec> Table = BuildBalloonTable();
	const bool bVisible = bEnabled && Night < 0.6f;
	for (UProceduralMeshComponent* Balloon : Balloons)
	{
		if (Balloon->IsVisible() != bVisible)
		{
			Balloon->SetVisibility(bVisible, true);
		}
	}
	if (!bVisible || Balloons.Num() == 0)
	{
		return;
	}
	// The field drifts one way (35 degrees) and jumps back when the phase wraps.
	BalloonPhase = std::fmod(2.5 * Dt + BalloonPhase, 4000.0);
	const double T = AmbientTime;
	for (int32 I = 0; I < Balloons.Num(); ++I)
	{
		const FYelkBalloonSpec& Row = Table[I];
		// The drift is centred on BalloonCentre, and a cycle of 4000 at 2.5 per second takes 1600
		// seconds. At phase 3000 and speed 1.2, E is 1200, which shifts the balloon about 98300
		// along x and 68800 along y.
		const double E = (BalloonPhase - 2000.0) * Row.Speed;
		Balloons[I]->SetWorldLocation(FVector(BalloonCentre.X + 100.0 * Row.X + 81.91520442889917 * E,
			BalloonCentre.Y - 100.0 * Row.Y + 57.357643635104615 * E, 600.0 * std::sin(0.21 * T + 1.7 * I) + 100.0 * (Row.Z + BalloonBaseHeight)));
	}
}

void AYelkAmbient::BuildCirclingBirds()
{
	// At most two, since UpdateBirds gives them slots 1 and 2 and starts the bats at 3.
	const int32 Count = bLowQuality ? 1 : 2;
	for (int32 I = 0; I < Count; ++I)
	{
		// One draw per statement: the order of a call's arguments is the
		// compiler's, and a start should draw the same numbers with every one.
		const double U1 = YelkAmbientRand();
		const double U2 = YelkAmbientRand();
		const double U3 = YelkAmbientRand();
		FYelkCirclingBird Bird;
		Bird.Centre = FVector(76800.0 + (U1 - 0.5) * 100000.0, -76800.0 - (U2 - 0.5) * 100000.0, (110.0 + 90.0 * U3) * 100.0);
		Bird.Radius = 40.0f + 40.0f * YelkAmbientRand();
		Bird.Angle = 2.0f * PI * YelkAmbientRand();
		Bird.AngularSpeed = (0.18f + 0.1f * YelkAmbientRand()) * (I == 0 ? -1.0f : 1.0f);
		CirclingBirds.Add(Bird);
	}
}

void AYelkAmbient::RefillFlock()
{
	FlockBirds.Reset();
	const int32 Count = bLowQuality ? 6 : 11;
	for (int32 I = 0; I < Count; ++I)
	{
		FYelkFlockBird Bird;
		Bird.OffsetX = (YelkAmbientRand() - 0.5) * 30.0;
		Bird.OffsetY = (YelkAmbientRand() - 0.5) * 30.0;
		Bird.OffsetZ = (YelkAmbientRand() - 0.5) * 8.0;
		Bird.FlapPhase = 2.0f * PI * YelkAmbientRand();
		Bird.FlapSpeed = 7.0f + 3.0f * YelkAmbientRand();
		FlockBirds.Add(Bird);
	}
}

void AYelkAmbient::MakeBird(int32 Index, const FVector& Location, double YawDegrees, const FYelkMeshBuffers& Buffers)
{
	// Slots can be asked for out of order: a bat wanting slot 3 from an empty pool creates slots 0
	// to 3. The three arrays grow together, so one index serves them all.
	while (BirdComps.Num() <= Index)
	{
		UProceduralMeshComponent* Mesh = MakeAmbientMeshComponent(this, Root, TEXT("YelkBird"), false);
		Mesh->SetUsingAbsoluteLocation(true);
		Mesh->SetUsingAbsoluteRotation(true);
		BirdComps.Add(Mesh);
		BirdVerts.Add(-1);
		BirdUsed.Add(false);
	}
	BirdUsed[Index] = true;
	UProceduralMeshComponent* Mesh = BirdComps[Index];
	Mesh->SetWorldLocationAndRotation(Location, FRotator(0.0, YawDegrees, 0.0));
	if (!Mesh->IsVisible())
	{
		Mesh->SetVisibility(true);
	}
	ApplyMeshSection(Buffers, Mesh, 0, BirdVerts[Index], GetVertexColorMaterial());
}

namespace
{
	void ResetBuffers(FYelkMeshBuffers& B)
	{
		B.Vertices.Reset();
		B.Triangles.Reset();
		B.Normals.Reset();
		B.Colors.Reset();
		B.UV0.Reset();
	}
}

void AYelkAmbient::UpdateBirds(float Dt, float Night, const FVector& View)
{
	// The marks are cleared first, MakeBird sets one for each slot drawn in this frame, and the
	// last loop hides the rest. A skipped or expired bird therefore needs no hiding code of its
	// own.
	for (bool& bUsed : BirdUsed)
	{
		bUsed = false;
	}
	const double T = AmbientTime;
	const FVector Ahead(1.0, 0.0, 0.0);
	if (bEnabled && Night < 0.35f)
	{
		if (!bFlockActive)
		{
			FlockCountdown -= Dt;
			if (FlockCountdown <= 0.0f)
			{
				const double Theta = 2.0 * PI * YelkAmbientRand();
				const double Offset = 120.0 + 250.0 * YelkAmbientRand();
				const double Side = Offset * (YelkAmbientRand() >= 0.5f ? 1.0 : -1.0);
				FlockDir = FVector(std::cos(Theta), std::sin(Theta), 0.0);
				// The flock starts 50000 behind the viewer along its course and off to one side,
				// so its run of 100000 comes nearest to that viewpoint halfway. At 1200 per second
				// it lasts about 83 seconds.
				FlockPos = View - FlockDir * 50000.0 + FVector(-std::sin(Theta), std::cos(Theta), 0.0) * (100.0 * Side);
				FlockPos.Z = (35.0 + 70.0 * YelkAmbientRand()) * 100.0;
				FlockRemaining = 100000.0;
				bFlockActive = true;
				RefillFlock();
			}
		}
		if (bFlockActive)
		{
			const double Step = 1200.0 * Dt;
			FlockPos += FlockDir * Step;
			FlockRemaining -= Step;
			if (FlockRemaining > 0.0)
			{
				// The component is yawed by the flight direction; each member's
				// world offset is turned back into its frame.
				const double Yaw = std::atan2(FlockDir.Y, FlockDir.X);
				// Flying along +y gives yaw 90: a world offset of (100, 0) becomes local (0,
				// -100), which the component's yaw turns back into (100, 0).
				const double C = std::cos(-Yaw);
				const double S = std::sin(-Yaw);
				ResetBuffers(FrameBuffers);
				for (FYelkFlockBird& Bird : FlockBirds)
				{
					Bird.FlapPhase += Dt * Bird.FlapSpeed;
					const double Bob = (3.0 * std::sin(0.7 * T + Bird.OffsetX) + Bird.OffsetZ) * 100.0;
					const FVector World(100.0 * Bird.OffsetX, 100.0 * Bird.OffsetY, Bob);
					const FVector Local(World.X * C - World.Y * S, World.X * S + World.Y * C, World.Z);
					// Beyond 34375 units the size grows with distance, so a far bird keeps its
					// apparent size.
					const double Size = FMath::Max(55.0, 0.0016 * FVector::Dist(FlockPos + World, View));
					AppendBirdMesh(FrameBuffers, Local, Ahead, Size, std::sin(double(Bird.FlapPhase)), 0, YelkAmbientHex(0x121214));
				}
				MakeBird(0, FlockPos, FMath::RadiansToDegrees(Yaw), FrameBuffers);
			}
			else
			{
				bFlockActive = false;
				FlockCountdown = 27.0f + 36.0f * YelkAmbientRand();
			}
		}
		for (int32 I = 0; I < CirclingBirds.Num(); ++I)
		{
			FYelkCirclingBird& Bird = CirclingBirds[I];
			Bird.Angle += Dt * Bird.AngularSpeed;
			const double A = Bird.Angle;
			const FVector Where = Bird.Centre + FVector(std::cos(A), std::sin(A), 0.0) * (100.0 * Bird.Radius);
			const double DistSquared = FVector::DistSquared(Where, View);
			// 9e10 is 300000 squared. Skipping leaves the slot unmarked, so the bird is hidden,
			// yet its angle has already moved on.
			if (DistSquared > 9e10)
			{
				continue;
			}
			const double Size = FMath::Max(90.0, 0.0016 * std::sqrt(DistSquared));
			// The bird glides with its wings at 0.25 and flaps only while the slow sine exceeds
			// 0.93, roughly 0.6 seconds in every 4.8. The radius shifts these bursts from bird to
			// bird.
			const double Flap = std::sin(1.3 * T + Bird.Radius) > 0.93 ? std::sin(14.0 * T) : 0.25;
			// The heading is the circle's tangent in the turning direction: at angle 0 it is 90
			// degrees for a positive speed and -90 for a negative one.
			const double Yaw = Bird.AngularSpeed > 0.0f   ? std::atan2(std::cos(A), -std::sin(A))
				: Bird.AngularSpeed < 0.0f ? std::atan2(-std::cos(A), std::sin(A))
										   : 0.0;
			ResetBuffers(FrameBuffers);
			AppendBirdMesh(FrameBuffers, FVector::ZeroVector, Ahead, Size, Flap, 1, YelkAmbientHex(0x1F1712));
			MakeBird(1 + I, Where, FMath::RadiansToDegrees(Yaw), FrameBuffers);
		}
	}
	else
	{
		// The countdown has run out already, so the next allowed frame starts a new pass.
		bFlockActive = false;
	}

	// This window overlaps the birds' between 0.25 and 0.35, which the separate slots allow.
	// Leaving it empties the list, so the next entry draws new bats.
	if (bEnabled && Night > 0.25f && Night < 0.85f)
	{
		if (Bats.Num() == 0)
		{
			const int32 Count = bLowQuality ? 3 : 5;
			for (int32 I = 0; I < Count; ++I)
			{
				FYelkBat Bat;
				Bat.Clock = 100.0f * YelkAmbientRand();
				Bat.Angle = 2.0f * PI * YelkAmbientRand();
				Bat.Radius = 20.0f + 30.0f * YelkAmbientRand();
				Bat.Height = 6.0f + 10.0f * YelkAmbientRand();
				Bats.Add(Bat);
			}
		}
		for (int32 I = 0; I < Bats.Num(); ++I)
		{
			FYelkBat& Bat = Bats[I];
			Bat.Clock += Dt;
			// The rate swings between 0.4 and 2.8 and so stays positive, which is why the yaw
			// below needs the tangent for one direction only.
			Bat.Angle += (1.2f * std::sin(1.7f * Bat.Clock) + 1.6f) * Dt;
			const double R = (8.0 * std::sin(2.3 * Bat.Clock) + Bat.Radius) * 100.0;
			const FVector Where = View + FVector(R * std::cos(Bat.Angle), R * std::sin(Bat.Angle), (3.0 * std::sin(3.1 * Bat.Clock) + Bat.Height) * 100.0);
			ResetBuffers(FrameBuffers);
			AppendBirdMesh(FrameBuffers, FVector::ZeroVector, Ahead, 18.0, std::sin(22.0 * Bat.Clock), 2, YelkAmbientHex(0x050508));
			MakeBird(3 + I, Where, FMath::RadiansToDegrees(std::atan2(std::cos(Bat.Angle), -std::sin(Bat.Angle))), FrameBuffers);
		}
	}
	else
	{
		Bats.Reset();
	}
	for (int32 I = 0; I < BirdComps.Num(); ++I)
	{
		if (!BirdUsed[I] && BirdComps[I]->IsVisible())
		{
			BirdComps[I]->SetVisibility(false);
		}
	}
}

void AYelkAmbient::PlaceAmbientDemo(const FVector& View, const FVector& Forward)
{
	const FVector F = FVector(Forward.X, Forward.Y, 0.0).GetSafeNormal();
	const double A = F.X;
	const double B = F.Y;
	// With Forward along +x the plane starts 15000 ahead and 12800 to the left and flies right,
	// along +y, while the flock starts 4500 ahead and 4800 to the right and flies left. Forward
	// needs a horizontal part, or both directions become zero.
	PlaneDir = FVector(-B, A, 0.0);
	PlanePos = FVector(View.X + 15000.0 * A + 12800.0 * B, View.Y + 15000.0 * B - 12800.0 * A, View.Z + 3000.0);
	PlaneRemaining = 60000.0;
	bPlaneActive = true;
	PlaneRoot->SetVisibility(true, true);
	FlockDir = FVector(B, -A, 0.0);
	FlockPos = FVector(View.X + 4500.0 * A - 4800.0 * B, View.Y + 4500.0 * B + 4800.0 * A, View.Z + 1200.0);
	FlockRemaining = 40000.0;
	bFlockActive = true;
	RefillFlock();
	BalloonCentre = FVector(View.X + 110000.0 * A, View.Y + 110000.0 * B, 0.0);
	// Held in hundreds of units, as UpdateBalloons multiplies by 100: the field's base lies 9000
	// above the viewer.
	BalloonBaseHeight = 0.01 * View.Z + 90.0;
	if (CirclingBirds.Num() > 0)
	{
		CirclingBirds[0].Centre = FVector(View.X + 14000.0 * A, View.Y + 14000.0 * B, View.Z + 4500.0);
		CirclingBirds[0].Radius = 30.0f;
	}
}
