// UYelkBikeVisualComponent: the pose arithmetic, in model space. The pose
// values come from the bike state between its last two steps; each part's
// transform is its parent's combined with its own joint, and the limbs are
// solved last, over the posed hierarchy.
#include "Car/YelkBikeVisualComponent.h"

namespace
{
	constexpr double Pi = 3.1415927410125732;
	constexpr double DegreesToRadians = 0.017453293005625408;

	// Elements of the bike state the pose reads.
	constexpr int32 StateSteer = 12;
	constexpr int32 StateFork = 13;
	constexpr int32 StateSwing = 14;
	constexpr int32 StateSpinFront = 16;
	constexpr int32 StateSpinRear = 17;
	constexpr int32 StateLean = 24;
	constexpr int32 StateRiderLean = 25;
	constexpr int32 StateHipShift = 26;
	constexpr int32 StateTuck = 27;
	constexpr int32 StateHipForward = 28;
	constexpr int32 StateSpeed = 31;
	// The shortest state InterpolatePose accepts. The highest element read is 31, so this one
	// length check covers every index above.
	constexpr int32 StateValues = 40;

	double Sign(double V)
	{
		return V > 0.0 ? 1.0 : (V < 0.0 ? -1.0 : 0.0);
	}

	// Floor keeps the division away from zero: a zero vector comes back as zero instead of NaN,
	// and a vector shorter than Floor comes back shorter than one unit.
	FVector Normalised(const FVector& V, double Floor)
	{
		return V / FMath::Max(V.Size(), Floor);
	}
}

FVector FYelkMat3::operator*(const FVector& V) const
{
	return FVector(M[0][0] * V.X + M[0][1] * V.Y + M[0][2] * V.Z, M[1][0] * V.X + M[1][1] * V.Y + M[1][2] * V.Z,
		M[2][0] * V.X + M[2][1] * V.Y + M[2][2] * V.Z);
}

FYelkMat3 FYelkMat3::operator*(const FYelkMat3& B) const
{
	FYelkMat3 Out;
	for (int32 Row = 0; Row < 3; ++Row)
	{
		for (int32 Col = 0; Col < 3; ++Col)
		{
			Out.M[Row][Col] = M[Row][0] * B.M[0][Col] + M[Row][1] * B.M[1][Col] + M[Row][2] * B.M[2][Col];
		}
	}
	return Out;
}

FYelkMat3 FYelkMat3::Transposed() const
{
	FYelkMat3 Out;
	for (int32 Row = 0; Row < 3; ++Row)
	{
		for (int32 Col = 0; Col < 3; ++Col)
		{
			Out.M[Row][Col] = M[Col][Row];
		}
	}
	return Out;
}

FYelkMat3 FYelkMat3::AxisAngle(const FVector& Axis, double Angle)
{
	// The axis is brought to unit length here because the terms below form a pure rotation only
	// for a unit axis.
	const FVector A = Normalised(Axis, 1e-12);
	const double C = FMath::Cos(Angle);
	const double S = FMath::Sin(Angle);
	const double T = 1.0 - C;
	FYelkMat3 R;
	R.M[0][0] = C + A.X * A.X * T;
	R.M[0][1] = A.X * A.Y * T - A.Z * S;
	R.M[0][2] = A.X * A.Z * T + A.Y * S;
	R.M[1][0] = A.Y * A.X * T + A.Z * S;
	R.M[1][1] = C + A.Y * A.Y * T;
	R.M[1][2] = A.Y * A.Z * T - A.X * S;
	R.M[2][0] = A.Z * A.X * T - A.Y * S;
	R.M[2][1] = A.Z * A.Y * T + A.X * S;
	R.M[2][2] = C + A.Z * A.Z * T;
	return R;
}

FYelkMat3 FYelkMat3::FromColumns(const FVector& X, const FVector& Y, const FVector& Z)
{
	FYelkMat3 R;
	const FVector Columns[3] = { X, Y, Z };
	for (int32 Col = 0; Col < 3; ++Col)
	{
		R.M[0][Col] = Columns[Col].X;
		R.M[1][Col] = Columns[Col].Y;
		R.M[2][Col] = Columns[Col].Z;
	}
	return R;
}

FYelkBikePose UYelkBikeVisualComponent::InterpolatePose(double Alpha) const
{
	FYelkBikePose Out;
	if (CurState.Num() < StateValues)
	{
		// No state: the bike stands in its sag, without travel.
		Out.Fork = ForkSag;
		Out.Swing = SwingSag;
		return Out;
	}
	// With a single state so far, both ends are the same array, every difference is zero and Alpha
	// has no effect.
	const TArray<double>& P = PrevState.Num() >= StateValues ? PrevState : CurState;
	const TArray<double>& C = CurState;
	// Past the newest step the pose holds there instead of running ahead of the simulation.
	const double U = FMath::Clamp(Alpha, 0.0, 1.0);
	auto Lerp = [&](int32 I) { return P[I] + (C[I] - P[I]) * U; };
	// Wheel angles turn the shorter way round.
	auto Angle = [&](int32 I) {
		// From 3.0 to -3.0 the plain difference is -6.0; adding a full turn gives about 0.283, so
		// halfway the wheel stands at about 3.142 and does not spin back through zero.
		double D = C[I] - P[I];
		while (D > Pi)
		{
			D -= 2.0 * Pi;
		}
		while (D < -Pi)
		{
			D += 2.0 * Pi;
		}
		return P[I] + D * U;
	};
	Out.Steer = Lerp(StateSteer);
	Out.Fork = Lerp(StateFork);
	Out.Swing = Lerp(StateSwing);
	Out.SpinFront = Angle(StateSpinFront);
	Out.SpinRear = Angle(StateSpinRear);
	Out.Lean = Lerp(StateLean);
	Out.RiderLean = Lerp(StateRiderLean);
	Out.HipShift = Lerp(StateHipShift);
	Out.Tuck = Lerp(StateTuck);
	Out.HipForward = Lerp(StateHipForward);
	Out.Speed = FMath::Abs(Lerp(StateSpeed));

	// The rider hangs off into the lean and tucks in at speed when the
	// model leaves those to the look.
	if (Out.HipShift == 0.0 && FMath::Abs(Out.Lean) > 0.12)
	{
		// Taking off the 0.12 threshold makes the shift grow from zero, without a jump. A lean of
		// 0.3 gives 0.18 * 0.35 = 0.063, and with a RiderHang of 0.1 the limit is reached near a
		// lean of 0.41.
		Out.HipShift = FMath::Clamp((Out.Lean - 0.12 * Sign(Out.Lean)) * 0.35, -RiderHang, RiderHang);
	}
	if (Out.Tuck == 0.0)
	{
		// The tuck starts at speed 22 and is full at 47. RiderTuck is in degrees, so at 34.5 with
		// a RiderTuck of 20 the result is 10 degrees, about 0.175 radians.
		Out.Tuck = FMath::Clamp((Out.Speed - 22.0) * 0.04, 0.0, 1.0) * RiderTuck * DegreesToRadians;
	}
	return Out;
}

void UYelkBikeVisualComponent::ComputePartTransforms(const FYelkBikePose& V, TArray<FYelkBoneTransform>& Out) const
{
	Out.SetNum(Parts.Num());
	for (int32 Index = 0; Index < Parts.Num(); ++Index)
	{
		const FYelkBikePart& Part = Parts[Index];
		FYelkMat3 R;
		FVector T = Part.Pos;
		const FString& D = Part.Drive;
		if (D == TEXT("steer"))
		{
			R = FYelkMat3::AxisAngle(Part.Axis, FMath::Clamp(V.Steer, Part.Min, Part.Max));
		}
		else if (D == TEXT("fork"))
		{
			// Travel counts from the sag, so at rest the part keeps its described place: a fork
			// value of 0.085 with a sag of 0.035 moves it 0.05 along the axis.
			T += Part.Axis * FMath::Clamp(V.Fork - ForkSag, Part.Min, Part.Max);
		}
		else if (D == TEXT("swing"))
		{
			// Travel over arm length approximates the angle in radians: (0.14 - 0.03) / 0.55 gives
			// 0.2. ReadDescription keeps a measured SwingLength at 0.2 or more, so the division
			// holds.
			R = FYelkMat3::AxisAngle(Part.Axis, FMath::Clamp((V.Swing - SwingSag) / Part.SwingLength, Part.Min, Part.Max));
		}
		else if (D == TEXT("spin"))
		{
			R = FYelkMat3::AxisAngle(Part.Axis, Part.WheelSlot == 0 ? V.SpinFront : V.SpinRear);
		}
		else if (D == TEXT("rider_hip"))
		{
			R = FYelkMat3::AxisAngle(FVector(0, 0, 1), -0.35 * V.RiderLean);
			// The hip drops whichever side it shifts to: a shift of 0.1 or -0.1 lowers it by 0.03.
			T += FVector(V.HipShift, -0.3 * FMath::Abs(V.HipShift), V.HipForward);
		}
		else if (D == TEXT("rider_torso"))
		{
			// The right-hand factor acts first, so the torso pitches in its own frame and is then
			// rolled. A child of the hip adds its 0.65 to the hip's 0.35, which makes up the whole
			// RiderLean.
			R = FYelkMat3::AxisAngle(FVector(0, 0, 1), -0.65 * V.RiderLean) *
				FYelkMat3::AxisAngle(FVector(1, 0, 0), FMath::Clamp(V.Tuck, -0.5, 0.9));
		}
		else if (D == TEXT("rider_head"))
		{
			R = FYelkMat3::AxisAngle(FVector(0, 0, 1), 0.55 * (V.RiderLean + V.Lean));
		}
		// Only an earlier parent has its final transform in Out by now; any other index makes the
		// part a root in model space.
		if (Part.Parent >= 0 && Part.Parent < Index)
		{
			const FYelkBoneTransform& P = Out[Part.Parent];
			Out[Index].R = P.R * R;
			Out[Index].T = P.R * T + P.T;
		}
		else
		{
			Out[Index].R = R;
			Out[Index].T = T;
		}
	}
	for (const FYelkBikeIkChain& Chain : IkChains)
	{
		// Limbs wait for the whole loop because a chain's target may be a later part than its
		// bones.
		SolveLimb(Chain, &V, Out);
	}
}

// The law of cosines places the joint Along the root-target line and Across it towards the pole.
// With both lengths 0.5 and a distance of 0.8, Along is 0.4 and Across is 0.3.
FVector UYelkBikeVisualComponent::SolveTwoBone(const FVector& Root, const FVector& Target, double Len1, double Len2,
	const FVector& Pole)
{
	const FVector ToTarget = Target - Root;
	double Distance = ToTarget.Size();
	if (Distance == 0.0)
	{
		Distance = 1e-6;
	}
	const FVector N = ToTarget / Distance;
	// The clamp keeps the three lengths a valid triangle. For a target out of reach the chain
	// stretches almost straight towards it and ends short.
	const double Reach = FMath::Clamp(Distance, FMath::Abs(Len1 - Len2) + 0.0001, Len1 + Len2 - 0.0001);
	const double Along = (Len1 * Len1 - Len2 * Len2 + Reach * Reach) / (2.0 * Reach);
	const double Across = FMath::Sqrt(FMath::Max(Len1 * Len1 - Along * Along, 0.0));
	// Only the pole's part square to the line counts. A pole along the line leaves almost no Side,
	// and the joint then lies on the line.
	const FVector Side = Normalised(Pole - N * (Pole | N), 1e-6);
	return Root + N * Along + Side * Across;
}

FYelkMat3 UYelkBikeVisualComponent::MakeBoneFrame(const FVector& From, const FVector& To, const FVector& Pole)
{
	const FVector Z = Normalised(To - From, 1e-9);
	FVector X = Pole - Z * (Pole | Z);
	if (X.SizeSquared() < 1e-12)
	{
		// A pole along the bone: any perpendicular will do.
		X = FMath::Abs(Z.X) < 0.9 ? FVector(1, 0, 0) - Z * Z.X : FVector(0, 1, 0) - Z * Z.Y;
	}
	X = Normalised(X, 1e-12);
	// Z cross X, in this order, makes the frame right-handed, so the columns form a rotation and
	// its transpose is its inverse.
	const FVector Y = Z ^ X;
	return FYelkMat3::FromColumns(X, Y, Z);
}

void UYelkBikeVisualComponent::SolveLimb(const FYelkBikeIkChain& Chain, const FYelkBikePose* V,
	TArray<FYelkBoneTransform>& Io) const
{
	if (!Io.IsValidIndex(Chain.Upper) || !Io.IsValidIndex(Chain.Lower) || !Io.IsValidIndex(Chain.Target))
	{
		return;
	}
	const FVector Root = Io[Chain.Upper].T;
	const FVector Target = Io[Chain.Target].R * Chain.TargetOffset + Io[Chain.Target].T;
	FVector Pole = Chain.Pole;
	if (V != nullptr && Chain.bLeg && FMath::Abs(V->Lean) > 0.08 && Sign(V->Lean) == Chain.Side)
	{
		// The inside knee opens towards the ground in a lean.
		Pole.X += FMath::Min((FMath::Abs(V->Lean) - 0.08) * 3.5, 1.6) * Chain.Side;
		// At a lean of 0.3 the pole moves 0.77 sideways and 0.12 down; the sideways part stops
		// growing near 0.54, the downward part at 0.5.
		Pole.Y -= 0.2 * FMath::Min(2.0 * FMath::Abs(V->Lean), 1.0);
	}
	const int32 ParentOfUpper = Parts[Chain.Upper].Parent;
	if (ParentOfUpper >= 0 && Io.IsValidIndex(ParentOfUpper))
	{
		// The pole is given in the frame of the upper bone's parent, so it must turn with that
		// parent before it is used in model space.
		Pole = Io[ParentOfUpper].R * Pole;
	}
	const FVector Knee = SolveTwoBone(Root, Target, Chain.Len1, Chain.Len2, Pole);
	// The transposed rest frame cancels the bone's rest direction, leaving the turn away from
	// rest. In the rest pose the product is the identity, which matches parts modelled unturned.
	Io[Chain.Upper].R = MakeBoneFrame(Root, Knee, Pole) * Chain.RestUpper.Transposed();
	const FYelkMat3 LowerR = MakeBoneFrame(Knee, Target, Pole) * Chain.RestLower.Transposed();
	Io[Chain.Lower].R = LowerR;
	// The lower part's origin need not be the knee itself: its rest offset from the knee turns
	// with the bone, so the two stay joined.
	Io[Chain.Lower].T = Knee + LowerR * (Parts[Chain.Lower].Abs - Chain.RestKnee);
}
