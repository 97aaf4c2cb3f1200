/*
 * Fixes the conventions of the math types: axis directions, the order in which products apply,
 * rounding rules and colour conversion. Most rotation checks compute the same result in two ways,
 * such as by quaternion and by matrix, and compare them within a small tolerance. Exact values are
 * used where the rule itself is exact, as in integer conversion and hex colours.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

namespace
{
	void ExpectNear(const FVector& A, const FVector& B, const char* What)
	{
		EXPECT_TRUE(A.Equals(B, 1e-9)) << What << ": " << A.ToString().ToUtf8() << " vs " << B.ToString().ToUtf8();
	}
}

TEST(MathTest, RotatorQuatAndMatrixAgree)
{
	// The engine's axes: yaw 90 turns forward to +Y, pitch 90 to +Z, roll 90
	// turns the right axis down.
	ExpectNear(FRotator(0, 90, 0).Vector(), FVector(0, 1, 0), "yaw");
	ExpectNear(FRotator(90, 0, 0).Vector(), FVector(0, 0, 1), "pitch");
	ExpectNear(FRotator(0, 0, 90).RotateVector(FVector(0, 1, 0)), FVector(0, 0, -1), "roll");

	// The arguments are pitch, yaw and roll. Each pitch stays inside -90 to 90 degrees, so
	// converting to a quaternion and back gives the same three angles; beyond that range the same
	// rotation comes back as other angles.
	const FRotator Rotators[] = { FRotator(10, 20, 30), FRotator(-45, 170, -100), FRotator(80, -30, 5) };
	for (const FRotator& R : Rotators)
	{
		const FQuat Q = R.Quaternion();
		const FRotationMatrix M(R);
		const FVector V(1.5, -2.0, 0.25);
		ExpectNear(Q.RotateVector(V), M.TransformVector(V), "quaternion and matrix");
		ExpectNear(Q.UnrotateVector(Q.RotateVector(V)), V, "unrotate");
		EXPECT_TRUE(Q.Rotator().Equals(R, 1e-7)) << Q.Rotator().ToString().ToUtf8();
		EXPECT_TRUE(FQuat(FQuatRotationMatrix(Q)).Equals(Q, 1e-12));
		// A * B applies B first.
		const FQuat Yaw = FRotator(0, 90, 0).Quaternion();
		ExpectNear((Yaw * Q).RotateVector(V), Yaw.RotateVector(Q.RotateVector(V)), "product order");
	}
	// X is kept and only normalized, from (0, 2, 0) to (0, 1, 0). Z then loses its part along X,
	// the 0.3, and becomes (0, 0, 1). Y is the cross product of Z and X, which is (-1, 0, 0).
	const FMatrix M = FRotationMatrix::MakeFromXZ(FVector(0, 2, 0), FVector(0, 0.3, 1));
	ExpectNear(M.GetScaledAxis(EAxis::X), FVector(0, 1, 0), "kept X");
	ExpectNear(M.GetScaledAxis(EAxis::Z), FVector(0, 0, 1), "Z in the plane");
	ExpectNear(M.GetScaledAxis(EAxis::Y), FVector(-1, 0, 0), "right-handed Y");
}

TEST(MathTest, SlerpTakesTheShortArcAndBlendsLinearlyWhenClose)
{
	const FQuat A = FQuat::Identity;
	const FQuat B(FVector(0, 0, 1), UE_DOUBLE_PI / 2);
	EXPECT_TRUE(FQuat::Slerp(A, B, 0.5).Equals(FQuat(FVector(0, 0, 1), UE_DOUBLE_PI / 4), 1e-12));
	// The dot product of A and -B is negative, about -0.707. Slerp has to flip one sign there, or
	// the blend would go the long way round.
	EXPECT_TRUE(FQuat::Slerp(A, -B, 0.5).Equals(FQuat(FVector(0, 0, 1), UE_DOUBLE_PI / 4), 1e-12)) << "-B is the same rotation";
	const FQuat Near(FVector(0, 0, 1), 0.01);
	// The angle 0.01 gives W = cos(0.005), about 0.99999, which is above the 0.9999 limit. The
	// unnormalized form is needed because normalizing would move W away from the plain average.
	const FQuat Linear = FQuat::Slerp_NotNormalized(A, Near, 0.5);
	EXPECT_DOUBLE_EQ(Linear.W, 0.5 * (1.0 + Near.W)) << "within cos 0.9999 the blend is linear";
}

TEST(MathTest, TransformsComposeAndInvert)
{
	// The order is scale, rotate, translate: P = (1, 2, 3) becomes (2, 4, 6), then (-4, 2, 6),
	// then (6, 2, 6). The scale is uniform because a rotation with an uneven scale generally has
	// no inverse of the same form.
	const FTransform A(FRotator(0, 90, 0), FVector(10, 0, 0), FVector(2, 2, 2));
	const FTransform B(FRotator(30, 0, 0), FVector(0, 5, 0));
	const FVector P(1, 2, 3);
	ExpectNear((A * B).TransformPosition(P), B.TransformPosition(A.TransformPosition(P)), "A * B applies A first");
	ExpectNear(A.Inverse().TransformPosition(A.TransformPosition(P)), P, "inverse");
	ExpectNear(A.InverseTransformPosition(A.TransformPosition(P)), P, "inverse position");
	ExpectNear(FTransform(A.ToMatrixWithScale()).TransformPosition(P), A.TransformPosition(P), "through a matrix");
	EXPECT_EQ(FVector(0, 0, 0).GetSafeNormal(), FVector::ZeroVector);
	// The squared length is 1e-10, so the vector counts as zero and isn't scaled up to length 1.
	EXPECT_EQ(FVector(1e-5, 0, 0).GetSafeNormal(), FVector::ZeroVector) << "squared length below 1e-8";
}

TEST(MathTest, IntegerConversionsAreSafe)
{
	EXPECT_EQ(FMath::RoundToInt(2.5), 3);
	EXPECT_EQ(FMath::RoundToInt(-2.5), -2) << "half up";
	EXPECT_EQ(FMath::RoundHalfToEven(2.5), 2.0);
	EXPECT_EQ(FMath::RoundHalfToEven(3.5), 4.0);
	EXPECT_EQ(FMath::RoundHalfToEven(-2.5), -2.0);
	EXPECT_EQ(FMath::FloorToInt(-0.5), -1);
	// Converting NaN or an out-of-range double to int is undefined in C++, so both get the fixed
	// result MIN_int32. A caller can't tell it from a real MIN_int32, such as the one two lines
	// below.
	EXPECT_EQ(FMath::TruncToInt(std::nan("")), MIN_int32);
	EXPECT_EQ(FMath::TruncToInt(3e9), MIN_int32);
	EXPECT_EQ(FMath::TruncToInt(-2147483648.9), MIN_int32 + 0) << "still inside int32 after truncation";
	EXPECT_EQ(FMath::Fmod(-7.0, 3.0), -1.0) << "the sign of the first argument";
	// std::fmod would return NaN for a zero divisor; here the result is 0.
	EXPECT_EQ(FMath::Fmod(1.0, 0.0), 0.0);
}

TEST(ColorTest, HexAndSrgb)
{
	struct FCase
	{
		const TCHAR* Hex;
		FColor Expected;
	};
	// Six digits get alpha 255, eight carry their own alpha, and three are doubled digit by digit,
	// so "a0F" reads as AA 00 FF. Any other length gives all zeros, alpha included.
	const FCase Cases[] = {
		{ TEXT("2a2620"), FColor(0x2A, 0x26, 0x20, 255) }, { TEXT("#FFb35c"), FColor(0xFF, 0xB3, 0x5C, 255) },
		{ TEXT("11223344"), FColor(0x11, 0x22, 0x33, 0x44) }, { TEXT("#a0F"), FColor(0xAA, 0x00, 0xFF, 255) },
		{ TEXT("12345"), FColor(0, 0, 0, 0) }, { TEXT(""), FColor(0, 0, 0, 0) }, { TEXT("##123"), FColor(0, 0, 0, 0) },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FColor::FromHex(Case.Hex), Case.Expected) << FString(Case.Hex).ToUtf8();
	}
	EXPECT_EQ(sizeof(FColor), 4u);
	const FColor Bytes(1, 2, 3, 4);
	// The constructor takes R, G, B, A, so the first byte in memory is the third argument.
	EXPECT_EQ(reinterpret_cast<const uint8*>(&Bytes)[0], 3) << "memory order B, G, R, A";

	EXPECT_EQ(FLinearColor::SRGBToLinear(0), 0.0f);
	EXPECT_NEAR(FLinearColor::SRGBToLinear(73), 0.0666259f, 1e-6);
	EXPECT_NEAR(FLinearColor::SRGBToLinear(128), 0.2158605f, 1e-6);
	EXPECT_EQ(FLinearColor::SRGBToLinear(255), 1.0f);
	const FLinearColor Ground(FColor(134, 227, 134));
	EXPECT_NEAR(Ground.R, 0.23839757f, 1e-6);
	EXPECT_NEAR(Ground.G, 0.76815116f, 1e-6);
	// Every byte must survive the way to linear and back, so an error in either curve or in the
	// final rounding shows up at the exact byte.
	for (int32 Byte = 0; Byte < 256; ++Byte)
	{
		const FColor C(static_cast<uint8>(Byte), 0, 0, 255);
		ASSERT_EQ(FLinearColor(C).ToFColor(true), C) << "round trip of byte " << Byte;
	}
}
