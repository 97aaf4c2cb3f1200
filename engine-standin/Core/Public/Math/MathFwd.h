/*
 * Declares the math types by name and fixes the scalar behind each alias, so headers can mention
 * them without including the full definitions.
 */
#pragma once

template <typename T> struct TVector;
template <typename T> struct TVector2;
template <typename T> struct TVector4;
struct FRotator;
struct FQuat;
struct FMatrix;
struct FTransform;
struct FColor;
struct FLinearColor;

using FVector = TVector<double>;
using FVector3d = TVector<double>;
using FVector3f = TVector<float>;
using FVector2D = TVector2<double>;
using FVector2f = TVector2<float>;
using FVector4 = TVector4<double>;
using FVector4f = TVector4<float>;

namespace EAxis
{
	enum Type { None, X, Y, Z };
}
