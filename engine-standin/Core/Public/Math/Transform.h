// FTransform: scale, then rotation, then translation. A * B applies A first.
#pragma once

#include "CoreTypes.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

// Keeps the three parts separate instead of as a matrix, so each can be read or replaced alone.
// The rotation helpers do not divide by the quaternion's length, so Rotation has to be of unit
// length for the results to be pure rotations.
struct FTransform
{
	static const FTransform Identity;

	FTransform() = default;
	explicit FTransform(const FQuat& InRotation, const FVector& InTranslation = FVector::ZeroVector,
		const FVector& InScale = FVector::OneVector)
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale) {}
	explicit FTransform(const FRotator& InRotation, const FVector& InTranslation = FVector::ZeroVector,
		const FVector& InScale = FVector::OneVector);
	explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
	explicit FTransform(const FMatrix& InMatrix);

	// Scale acts along the local axes, so it has to come before the rotation. With scale (2,2,2),
	// no rotation and translation (10,0,0), the point (1,0,0) becomes (12,0,0), while
	// TransformVector gives (2,0,0).
	FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
	FVector TransformPositionNoScale(const FVector& V) const { return Rotation.RotateVector(V) + Translation; }
	FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
	FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
	FVector InverseTransformPosition(const FVector& V) const;
	// Undoes TransformPositionNoScale in reverse order: the translation goes first, because it was
	// added last.
	FVector InverseTransformPositionNoScale(const FVector& V) const { return Rotation.UnrotateVector(V - Translation); }
	FVector InverseTransformVector(const FVector& V) const;
	FVector InverseTransformVectorNoScale(const FVector& V) const { return Rotation.UnrotateVector(V); }
	FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
	// Quaternion Inverse() only negates X, Y and Z, which undoes TransformRotation only while
	// Rotation has unit length.
	FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

	FTransform operator*(const FTransform& Other) const;
	FTransform Inverse() const;
	FMatrix ToMatrixWithScale() const;
	FMatrix ToMatrixNoScale() const;

	FVector GetLocation() const { return Translation; }
	FVector GetTranslation() const { return Translation; }
	FQuat GetRotation() const { return Rotation; }
	FRotator Rotator() const { return Rotation.Rotator(); }
	FVector GetScale3D() const { return Scale3D; }
	FVector GetUnitAxis(EAxis::Type Axis) const;
	void SetLocation(const FVector& V) { Translation = V; }
	void SetTranslation(const FVector& V) { Translation = V; }
	// Stores Q as given; a caller with a drifted quaternion has to follow with NormalizeRotation.
	void SetRotation(const FQuat& Q) { Rotation = Q; }
	void SetScale3D(const FVector& S) { Scale3D = S; }
	void AddToTranslation(const FVector& V) { Translation += V; }
	bool Equals(const FTransform& Other, double Tolerance = 1e-4) const;
	void NormalizeRotation() { Rotation.Normalize(); }

private:
	FQuat Rotation = FQuat::Identity;
	FVector Translation = FVector::ZeroVector;
	FVector Scale3D = FVector::OneVector;
};
