// FMatrix: a 4x4 matrix acting on row vectors (v' = v * M), so its first
// three rows are the X, Y and Z axes of the frame it describes and the fourth
// its origin. A * B applies A first, then B.
#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

struct FMatrix
{
	double M[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };

	static const FMatrix Identity;

	FMatrix() = default;
	// Rows X, Y, Z and the origin W.
	FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW);

	FMatrix operator*(const FMatrix& Other) const;
	bool operator==(const FMatrix& Other) const;

	FVector4 TransformFVector4(const FVector4& V) const;
	FVector TransformPosition(const FVector& V) const;
	FVector TransformVector(const FVector& V) const;
	FVector InverseTransformPosition(const FVector& V) const;
	FVector InverseTransformVector(const FVector& V) const;
	FMatrix GetTransposed() const;
	double Determinant() const;
	// The inverse; the identity when the matrix is singular.
	FMatrix Inverse() const;
	FVector GetOrigin() const { return FVector(M[3][0], M[3][1], M[3][2]); }
	void SetOrigin(const FVector& Origin)
	{
		M[3][0] = Origin.X;
		M[3][1] = Origin.Y;
		M[3][2] = Origin.Z;
	}
	FVector GetScaledAxis(EAxis::Type Axis) const;
	FVector GetUnitAxis(EAxis::Type Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
	void SetAxis(int32 Index, const FVector& Axis)
	{
		check(Index >= 0 && Index < 3);
		M[Index][0] = Axis.X;
		M[Index][1] = Axis.Y;
		M[Index][2] = Axis.Z;
	}
	FRotator Rotator() const;
	FQuat ToQuat() const;
	void RemoveScaling(double Tolerance = 1e-8);
};

// The rotation of a rotator; and rotations built from one or two axes: the
// first axis is kept exactly, the second only fixes the plane.
struct FRotationMatrix : FMatrix
{
	explicit FRotationMatrix(const FRotator& Rot);
	static FMatrix Make(const FRotator& Rot) { return FRotationMatrix(Rot); }
	static FMatrix Make(const FQuat& Rot);
	static FMatrix MakeFromX(const FVector& XAxis);
	static FMatrix MakeFromY(const FVector& YAxis);
	static FMatrix MakeFromZ(const FVector& ZAxis);
	static FMatrix MakeFromXY(const FVector& XAxis, const FVector& YAxis);
	static FMatrix MakeFromXZ(const FVector& XAxis, const FVector& ZAxis);
	static FMatrix MakeFromYX(const FVector& YAxis, const FVector& XAxis);
	static FMatrix MakeFromYZ(const FVector& YAxis, const FVector& ZAxis);
	static FMatrix MakeFromZX(const FVector& ZAxis, const FVector& XAxis);
	static FMatrix MakeFromZY(const FVector& ZAxis, const FVector& YAxis);
};

struct FQuatRotationMatrix : FMatrix
{
	explicit FQuatRotationMatrix(const FQuat& Q);
};

struct FRotationTranslationMatrix : FMatrix
{
	FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin);
};

struct FScaleMatrix : FMatrix
{
	explicit FScaleMatrix(const FVector& Scale);
};

struct FTranslationMatrix : FMatrix
{
	explicit FTranslationMatrix(const FVector& Delta);
};

struct FLookAtMatrix : FMatrix
{
	FLookAtMatrix(const FVector& EyePosition, const FVector& LookAtPosition, const FVector& UpVector);
};
