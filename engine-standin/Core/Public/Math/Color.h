// FColor (8-bit sRGB bytes, stored B, G, R, A) and FLinearColor (float RGBA
// in linear space). Conversions between them use the standard sRGB curve.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

struct FColor
{
	// Memory order B, G, R, A, as the engine lays it out.
	uint8 B = 0;
	uint8 G = 0;
	uint8 R = 0;
	uint8 A = 0;

	static const FColor White;
	static const FColor Black;
	static const FColor Transparent;
	static const FColor Red;
	static const FColor Green;
	static const FColor Blue;
	static const FColor Yellow;

	constexpr FColor() = default;
	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
	explicit constexpr FColor(uint32 InColor)
		: B(static_cast<uint8>(InColor)), G(static_cast<uint8>(InColor >> 8)), R(static_cast<uint8>(InColor >> 16)),
		  A(static_cast<uint8>(InColor >> 24)) {}

	// "RRGGBB" (alpha 255), "RRGGBBAA", or "RGB" with each digit doubled
	// (alpha 255); one leading "#" is skipped, digits in either case. Any
	// other length gives all four bytes 0; a character that is no hex digit
	// counts as 0.
	static FColor FromHex(const FString& HexString);
	// "RRGGBBAA" in upper case.
	FString ToHex() const;
	uint32 ToPackedARGB() const { return (uint32(A) << 24) | (uint32(R) << 16) | (uint32(G) << 8) | uint32(B); }
	uint32 DWColor() const { return ToPackedARGB(); }
	FLinearColor ReinterpretAsLinear() const;

	constexpr bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	constexpr bool operator!=(const FColor& C) const { return !(*this == C); }
	FString ToString() const { return FString::Printf(TEXT("(R=%d,G=%d,B=%d,A=%d)"), R, G, B, A); }
};

struct FLinearColor
{
	float R = 0;
	float G = 0;
	float B = 0;
	float A = 0;

	static const FLinearColor White;
	static const FLinearColor Gray;
	static const FLinearColor Black;
	static const FLinearColor Transparent;
	static const FLinearColor Red;
	static const FLinearColor Green;
	static const FLinearColor Blue;
	static const FLinearColor Yellow;

	constexpr FLinearColor() = default;
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
	// From sRGB bytes: R, G and B through the sRGB-to-linear curve, A / 255.
	FLinearColor(const FColor& Color);
	explicit FLinearColor(const FVector& V) : R(float(V.X)), G(float(V.Y)), B(float(V.Z)), A(1.0f) {}

	static FLinearColor FromSRGBColor(const FColor& Color) { return FLinearColor(Color); }
	// The byte as linear value: the 256-entry table of the sRGB curve.
	static float SRGBToLinear(uint8 Byte);
	// sRGB bytes, each channel rounded (bSRGB) or linear bytes (not bSRGB).
	FColor ToFColor(bool bSRGB) const;
	FColor ToFColorSRGB() const { return ToFColor(true); }
	FColor QuantizeRound() const { return ToFColor(false); }
	float GetLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
	float GetMax() const { return FMath::Max(FMath::Max(FMath::Max(R, G), B), A); }
	FLinearColor GetClamped(float Min = 0.0f, float Max = 1.0f) const
	{
		return FLinearColor(FMath::Clamp(R, Min, Max), FMath::Clamp(G, Min, Max), FMath::Clamp(B, Min, Max), FMath::Clamp(A, Min, Max));
	}
	FLinearColor CopyWithNewOpacity(float NewOpacity) const { return FLinearColor(R, G, B, NewOpacity); }
	static FLinearColor LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Progress);
	FLinearColor LinearRGBToHSV() const;
	FLinearColor HSVToLinearRGB() const;
	bool Equals(const FLinearColor& C, float Tolerance = 1e-4f) const
	{
		return FMath::Abs(R - C.R) < Tolerance && FMath::Abs(G - C.G) < Tolerance && FMath::Abs(B - C.B) < Tolerance &&
			FMath::Abs(A - C.A) < Tolerance;
	}

	FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
	FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
	FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
	FLinearColor operator*(float S) const { return FLinearColor(R * S, G * S, B * S, A * S); }
	FLinearColor operator/(float S) const { return FLinearColor(R / S, G / S, B / S, A / S); }
	FLinearColor& operator+=(const FLinearColor& C) { R += C.R; G += C.G; B += C.B; A += C.A; return *this; }
	FLinearColor& operator*=(float S) { R *= S; G *= S; B *= S; A *= S; return *this; }
	bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	bool operator!=(const FLinearColor& C) const { return !(*this == C); }
	FString ToString() const { return FString::Printf(TEXT("(R=%f,G=%f,B=%f,A=%f)"), R, G, B, A); }
};

inline FLinearColor operator*(float S, const FLinearColor& C) { return C * S; }
