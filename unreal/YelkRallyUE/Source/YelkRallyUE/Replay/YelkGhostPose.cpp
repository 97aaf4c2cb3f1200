/*
 * Works out where the ghost stands, how it is turned and how strongly it and its messages show.
 * GhostPoseAt picks the two samples around a fractional step, has GhostSampleBasis and
 * QuatFromCarBasis turn their angles into engine rotations, and blends rotation, up direction and
 * position. The functions keep no state, so they can be called in any order.
 */
#include "Replay/YelkGhostPose.h"

#include "Math/Matrix.h"

#include <cmath>

namespace
{
	// 2 pi / 1024 as the single-precision value it has always been.
	constexpr double AngleUnit = 0.006135923322290182;
	// Classic units to engine units: 5 / 64.
	constexpr double UnitsToEngine = 0.078125;

	// A quarter turn about X that brings Y-up vectors into the engine's Z-up space without
	// mirroring them.
	FVector G(const FVector& V)
	{
		return FVector(V.X, -V.Z, V.Y);
	}

	FVector Row(const double (&M)[3][3], int32 R)
	{
		return FVector(M[R][0], M[R][1], M[R][2]);
	}

	void Mul(const double (&A)[3][3], const double (&B)[3][3], double (&Out)[3][3])
	{
		for (int32 i = 0; i < 3; ++i)
		{
			for (int32 j = 0; j < 3; ++j)
			{
				Out[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
			}
		}
	}

	double Lerp(double A, double B, double F)
	{
		return A + (B - A) * F;
	}
}

void GhostSampleBasis(const FYelkGhostSample& Sample, FVector& V1, FVector& V2, FVector& V3)
{
	const double Cy = std::cos(-AngleUnit * Sample.Yaw), Sy = std::sin(-AngleUnit * Sample.Yaw);
	const double Cx = std::cos(-AngleUnit * Sample.Pitch), Sx = std::sin(-AngleUnit * Sample.Pitch);
	const double Cz = std::cos(-AngleUnit * Sample.Roll), Sz = std::sin(-AngleUnit * Sample.Roll);
	const double Ry[3][3] = { { Cy, 0, -Sy }, { 0, 1, 0 }, { Sy, 0, Cy } };
	const double Rx[3][3] = { { 1, 0, 0 }, { 0, Cx, Sx }, { 0, -Sx, Cx } };
	const double Rz[3][3] = { { Cz, Sz, 0 }, { -Sz, Cz, 0 }, { 0, 0, 1 } };
	double ZX[3][3];
	double M[3][3];
	Mul(Rz, Rx, ZX);
	Mul(ZX, Ry, M);
	V1 = Row(M, 0);
	V2 = Row(M, 1);
	V3 = Row(M, 2);
}

FQuat QuatFromCarBasis(const FVector& V1, const FVector& V2, const FVector& V3, int32 Sign)
{
	const double S = Sign < 0 ? -1.0 : 1.0;
	// Sign flips X and Y together, a half turn about the up axis, so the axes keep their
	// handedness. With all angles 0 and Sign 1 the result is the identity.
	const FMatrix M(G(V1) * S, G(V3) * -S, G(V2), FVector(0, 0, 0));
	FQuat Q(M);
	if (Q.SizeSquared() < 1e-8)
	{
		return FQuat::Identity;
	}
	Q.Normalize();
	return Q;
}

bool GhostPoseAt(const FYelkGhostRun& Run, double T, double ModelUpOffset, int32 ForwardSign, FVector& OutLocation,
	FQuat& OutRotation)
{
	const int32 N = Run.Samples.Num();
	// Written as a negated comparison so that a NaN is refused too.
	if (N <= 1 || !(T >= 0.0) || T > N - 1)
	{
		return false;
	}
	const int32 I = FMath::Min(static_cast<int32>(std::floor(T)), N - 1);
	const double F = T - I;
	const FYelkGhostSample& A = Run.Samples[I];
	const FYelkGhostSample& B = Run.Samples[FMath::Min(I + 1, N - 1)];
	FVector A1, A2, A3, B1, B2, B3;
	GhostSampleBasis(A, A1, A2, A3);
	GhostSampleBasis(B, B1, B2, B3);
	FQuat Q = FQuat::Slerp_NotNormalized(QuatFromCarBasis(A1, A2, A3, ForwardSign),
		QuatFromCarBasis(B1, B2, B3, ForwardSign), F);
	if (Q.SizeSquared() < 1e-8)
	{
		Q = FQuat::Identity;
	}
	else
	{
		Q.Normalize();
	}
	// Blended from the bases rather than taken from Q. Two opposite directions cancel halfway, and
	// then straight up is used.
	FVector Up = G(A2 + (B2 - A2) * F);
	const double UpLen = std::sqrt(Up.X * Up.X + Up.Y * Up.Y + Up.Z * Up.Z);
	Up = UpLen > 1e-6 ? Up / UpLen : FVector(0, 0, 1);
	// The same axis change as G, with scale: one tile of 65536 units becomes 5120 engine units.
	const FVector Position(Lerp(A.X, B.X, F) * UnitsToEngine, -Lerp(A.Z, B.Z, F) * UnitsToEngine,
		Lerp(A.Y, B.Y, F) * UnitsToEngine);
	OutLocation = Position - Up * ModelUpOffset;
	OutRotation = Q;
	return true;
}

double GhostFade(double Distance)
{
	// At 800 units this gives 0.5 * 0.5 = 0.25.
	return FMath::Clamp((Distance - 300.0) * 0.001, 0.0, 1.0) * 0.5;
}

double GhostMessageAlpha(double Age, bool bLong)
{
	const double D = bLong ? 4.4 : 2.2;
	if (!(Age >= 0.0) || Age > D)
	{
		return 0.0;
	}
	// The factor 2.5 makes the fade last 0.4 s: a short message aged 2.0 s is at 0.5.
	return FMath::Clamp((D - Age) * 2.5, 0.0, 1.0);
}

FString RewindSecondsText(int32 Steps)
{
	// 20 steps make a second: 40 gives "2" and 30 gives "1.5".
	if (Steps % 20 == 0)
	{
		return FString::Printf(TEXT("%d"), Steps / 20);
	}
	return FString::Printf(TEXT("%.1f"), Steps * 0.05);
}
