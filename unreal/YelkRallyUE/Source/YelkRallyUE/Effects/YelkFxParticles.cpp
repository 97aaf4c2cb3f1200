/*
 * Ages and moves two CPU particle pools, then turns them into vertex arrays of four corners per
 * quad. The advance functions drop expired entries in place, and the build functions read the
 * pools without changing them. Both builders fill their arrays to the full limit whatever the live
 * count, so one index list from QuadTriangles for that limit fits every frame.
 */
#include "Effects/YelkFxParticles.h"

#include <algorithm>

void AdvanceParticles(TArray<FYelkFxParticle>& Particles, float Dt)
{
	// Written as a negated test so that a NaN step is refused along with zero and negative ones.
	if (!(Dt > 0.0f))
	{
		return;
	}
	int32 Kept = 0;
	for (int32 I = 0; I < Particles.Num(); ++I)
	{
		FYelkFxParticle P = Particles[I];
		P.Age += Dt;
		P.Position += P.Velocity * double(Dt);
		// Clamped at zero so that a long step stops the particle instead of reversing it: Drag 2
		// with Dt 0.1 keeps 0.8 of the velocity, and Dt 0.5 or more keeps none.
		const double G = FMath::Max(0.0, 1.0 - double(Dt) * double(P.Drag));
		P.Velocity.X *= G;
		P.Velocity.Y *= G;
		P.Velocity.Z = G * P.Velocity.Z + double(P.Lift - P.Gravity) * double(Dt);
		P.Size += P.Growth * Dt;
		if (P.Age < P.Life)
		{
			// Kept never passes I, so no unread entry is overwritten, and survivors keep their
			// relative order, which breaks ties in the depth sort.
			Particles[Kept++] = P;
		}
	}
	Particles.SetNum(Kept, false);
}

void AdvanceSparks(TArray<FYelkFxSpark>& Sparks, float Dt)
{
	if (!(Dt > 0.0f))
	{
		return;
	}
	const double Keep = FMath::Max(0.0, 1.0 - 2.5 * double(Dt));
	int32 Kept = 0;
	for (int32 I = 0; I < Sparks.Num(); ++I)
	{
		FYelkFxSpark S = Sparks[I];
		// Saved before the move, because BuildSparkQuads draws the streak from here to the new
		// position.
		S.Previous = S.Position;
		S.Age += Dt;
		S.Position += S.Velocity * double(Dt);
		S.Velocity.Z -= 800.0 * double(Dt);
		S.Velocity.X *= Keep;
		S.Velocity.Y *= Keep;
		if (S.Age < S.Life)
		{
			Sparks[Kept++] = S;
		}
	}
	Sparks.SetNum(Kept, false);
}

namespace
{
	void CollapseRest(int32 Used, int32 Limit, TArray<FVector>& Positions, TArray<FLinearColor>& Colors)
	{
		Positions.SetNum(4 * Limit, false);
		Colors.SetNum(4 * Limit, false);
		// Spare quads shrink to a single point with zero alpha. Parking them on a live corner
		// keeps them from stretching the mesh bounds to the world origin.
		const FVector First = Used > 0 ? Positions[0] : FVector::ZeroVector;
		for (int32 V = 4 * Used; V < 4 * Limit; ++V)
		{
			Positions[V] = First;
			Colors[V] = FLinearColor(0, 0, 0, 0);
		}
	}
}

void BuildPuffQuads(const TArray<FYelkFxParticle>& Particles, int32 Limit, const FVector& Camera, const FVector& CameraRight,
	const FVector& CameraUp, TArray<TPair<double, int32>>& Order, TArray<FVector>& Positions, TArray<FLinearColor>& Colors)
{
	const int32 Used = FMath::Min(Particles.Num(), Limit);
	Order.Reset();
	// Over the limit, only the tail of the pool is drawn: 200 particles with a limit of 160 start
	// at index 40.
	for (int32 I = Particles.Num() - Used; I < Particles.Num(); ++I)
	{
		Order.Add(TPair<double, int32>(FVector::DistSquared(Particles[I].Position, Camera), I));
	}
	// Far to near; equal distances keep the pool's order, so the draw is the same on every run.
	std::sort(Order.GetData(), Order.GetData() + Order.Num(), [](const TPair<double, int32>& A, const TPair<double, int32>& B) {
		return A.Key != B.Key ? A.Key > B.Key : A.Value < B.Value;
	});
	Positions.SetNum(4 * Limit, false);
	Colors.SetNum(4 * Limit, false);
	for (int32 Q = 0; Q < Used; ++Q)
	{
		const FYelkFxParticle& P = Particles[Order[Q].Value];
		const FVector R = CameraRight * double(P.Size);
		const FVector U = CameraUp * double(P.Size);
		Positions[4 * Q + 0] = P.Position - R - U;
		Positions[4 * Q + 1] = P.Position + R - U;
		Positions[4 * Q + 2] = P.Position + R + U;
		Positions[4 * Q + 3] = P.Position - R + U;
		const float T = P.Age / FMath::Max(P.Life, 0.001f);
		float A = P.Alpha;
		// Growing particles fade in over the first sixth of their life; at T 0.1 the alpha factor
		// is 0.6 * 0.9 = 0.54.
		if (P.Growth > 0.0f)
		{
			A *= FMath::Min(6.0f * T, 1.0f);
		}
		A *= 1.0f - T;
		const FLinearColor C(P.Color.R, P.Color.G, P.Color.B, A);
		for (int32 K = 0; K < 4; ++K)
		{
			Colors[4 * Q + K] = C;
		}
	}
	CollapseRest(Used, Limit, Positions, Colors);
}

void BuildSparkQuads(const TArray<FYelkFxSpark>& Sparks, int32 Limit, const FVector& Camera, TArray<FVector>& Positions,
	TArray<FLinearColor>& Colors)
{
	const int32 Used = FMath::Min(Sparks.Num(), Limit);
	Positions.SetNum(4 * Limit, false);
	Colors.SetNum(4 * Limit, false);
	for (int32 Q = 0; Q < Used; ++Q)
	{
		const FYelkFxSpark& S = Sparks[Sparks.Num() - Used + Q];
		const FVector P = S.Position;
		FVector T = S.Previous;
		// A streak covers at least 0.025 seconds of travel, so short steps don't shrink it to a
		// dot.
		if ((P - T).Size() < 0.025 * S.Velocity.Size())
		{
			T = P - 0.025 * S.Velocity;
		}
		// Half-width grows with distance to stay visible: 5.5 at 1000 units, capped at 10 from
		// 2125.
		const double W = FMath::Clamp(0.004 * (P - Camera).Size() + 1.5, 1.5, 10.0);
		const FVector Cross = FVector::CrossProduct(P - Camera, P - T);
		const double CrossLength = Cross.Size();
		// A spark that is still or flying along the view line has no usable cross product; its
		// quad gets zero width instead of a division by zero.
		const FVector Side = CrossLength > 1.0e-8 ? Cross * (W / CrossLength) : FVector::ZeroVector;
		Positions[4 * Q + 0] = T + Side;
		Positions[4 * Q + 1] = P + Side;
		Positions[4 * Q + 2] = P - Side;
		Positions[4 * Q + 3] = T - Side;
		const float Age = S.Age / FMath::Max(S.Life, 0.001f);
		const FLinearColor C(1.0f, 0.94117653f - 0.47058827f * Age, 0.6666667f * (1.0f - Age) * (1.0f - Age), 1.0f - Age * Age);
		for (int32 K = 0; K < 4; ++K)
		{
			Colors[4 * Q + K] = C;
		}
	}
	CollapseRest(Used, Limit, Positions, Colors);
}

void QuadTriangles(int32 Quads, TArray<int32>& Triangles)
{
	Triangles.SetNum(6 * Quads);
	for (int32 Q = 0; Q < Quads; ++Q)
	{
		// Corners run around the quad, so both triangles share the V to V + 2 diagonal and the
		// same winding; quad 1 gives 4, 5, 6 and 4, 6, 7.
		const int32 V = 4 * Q;
		const int32 T = 6 * Q;
		Triangles[T + 0] = V;
		Triangles[T + 1] = V + 1;
		Triangles[T + 2] = V + 2;
		Triangles[T + 3] = V;
		Triangles[T + 4] = V + 2;
		Triangles[T + 5] = V + 3;
	}
}
