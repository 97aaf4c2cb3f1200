/*
 * Implements rotations, matrices, transforms and colour conversion. Matrices act on row vectors,
 * so their rows are the images of the axes and A * B applies A first; a quaternion product applies
 * its right factor first. Rotators hold degrees and reach quaternions through FRotationMatrix,
 * coming back through FQuatRotationMatrix and FMatrix::Rotator, so the sign conventions of these
 * must change together. Transforms scale, then rotate, then translate. Colours move between sRGB
 * bytes and linear floats through a table one way and the inverse formula the other.
 */
#include "Math/Color.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

#include <array>
#include <cmath>

namespace
{
	constexpr double DegToRad = DOUBLE_PI / 180.0;
	constexpr double RadToDeg = 180.0 / DOUBLE_PI;

	// Element (row, column) of the column-vector rotation that the row-vector
	// matrix M describes: its transpose.
	double ColumnElement(const FMatrix& M, int32 Row, int32 Column)
	{
		return M.M[Column][Row];
	}
}

// Constants

const FRotator FRotator::ZeroRotator(0, 0, 0);
const FQuat FQuat::Identity(0, 0, 0, 1);
const FMatrix FMatrix::Identity;
const FTransform FTransform::Identity;
const FColor FColor::White(255, 255, 255);
const FColor FColor::Black(0, 0, 0);
const FColor FColor::Transparent(0, 0, 0, 0);
const FColor FColor::Red(255, 0, 0);
const FColor FColor::Green(0, 255, 0);
const FColor FColor::Blue(0, 0, 255);
const FColor FColor::Yellow(255, 255, 0);
const FLinearColor FLinearColor::White(1, 1, 1);
const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
const FLinearColor FLinearColor::Black(0, 0, 0);
const FLinearColor FLinearColor::Transparent(0, 0, 0, 0);
const FLinearColor FLinearColor::Red(1, 0, 0);
const FLinearColor FLinearColor::Green(0, 1, 0);
const FLinearColor FLinearColor::Blue(0, 0, 1);
const FLinearColor FLinearColor::Yellow(1, 1, 0);

// Vectors

template <typename T>
FRotator TVector<T>::Rotation() const
{
	const double DX = static_cast<double>(X);
	const double DY = static_cast<double>(Y);
	const double DZ = static_cast<double>(Z);
	// Pitch is the angle above the XY plane and yaw the heading within it; a direction alone says
	// nothing about roll, so that is 0. (1, 1, 0) gives yaw 45, and (0, 0, 1) gives pitch 90.
	return FRotator(std::atan2(DZ, std::sqrt(DX * DX + DY * DY)) * RadToDeg, std::atan2(DY, DX) * RadToDeg, 0.0);
}

template <typename T>
FRotator TVector<T>::ToOrientationRotator() const
{
	return Rotation();
}

template <typename T>
FQuat TVector<T>::ToOrientationQuat() const
{
	return Rotation().Quaternion();
}

// The template members are defined in this file, so these explicit instantiations are what other
// translation units link against.
template struct TVector<double>;
template struct TVector<float>;

// Rotator

FRotator::FRotator(const FQuat& Quat)
{
	*this = Quat.Rotator();
}

FQuat FRotator::Quaternion() const
{
	return FQuat(FRotationMatrix(*this));
}

// This is the first row of FRotationMatrix, the image of the X axis. Roll turns about that axis
// and so plays no part.
FVector FRotator::Vector() const
{
	const double P = Pitch * DegToRad;
	const double Y = Yaw * DegToRad;
	return FVector(std::cos(P) * std::cos(Y), std::cos(P) * std::sin(Y), std::sin(P));
}

FVector FRotator::RotateVector(const FVector& V) const
{
	return FRotationMatrix(*this).TransformVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
	// The transpose of a pure rotation is its inverse, which avoids the general elimination in
	// FMatrix::Inverse.
	return FRotationMatrix(*this).GetTransposed().TransformVector(V);
}

double FRotator::ClampAxis(double Angle)
{
	// fmod keeps the sign of its input, which makes the second step necessary: -90 stays -90 and
	// then becomes 270, while 450 becomes 90 directly.
	Angle = std::fmod(Angle, 360.0);
	if (Angle < 0.0)
	{
		Angle += 360.0;
	}
	return Angle;
}

// Angles above 180 wrap to the negative side: 270 becomes -90. Exactly 180 stays, and -180 becomes
// 180 as well.
double FRotator::NormalizeAxis(double Angle)
{
	Angle = ClampAxis(Angle);
	if (Angle > 180.0)
	{
		Angle -= 360.0;
	}
	return Angle;
}

FRotator FRotator::GetNormalized() const
{
	return FRotator(NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll));
}

FRotator FRotator::Clamp() const
{
	return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll));
}

bool FRotator::Equals(const FRotator& R, double Tolerance) const
{
	// The differences are normalised, not the angles, so 359 and 1 are 2 degrees apart instead of
	// 358. Different angle triples that describe the same orientation still count as unequal.
	return std::fabs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && std::fabs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
		std::fabs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

bool FRotator::IsNearlyZero(double Tolerance) const
{
	return std::fabs(NormalizeAxis(Pitch)) <= Tolerance && std::fabs(NormalizeAxis(Yaw)) <= Tolerance &&
		std::fabs(NormalizeAxis(Roll)) <= Tolerance;
}

// Quaternion

FQuat::FQuat(const FVector& Axis, double AngleRad)
{
	// Axis must have unit length, as nothing here normalises it. Half the angle is used because a
	// quaternion acts on a vector from both sides: half a turn about Z gives (0, 0, 1, 0).
	const double S = std::sin(AngleRad * 0.5);
	X = Axis.X * S;
	Y = Axis.Y * S;
	Z = Axis.Z * S;
	W = std::cos(AngleRad * 0.5);
}

FQuat::FQuat(const FRotator& R)
{
	*this = R.Quaternion();
}

FQuat::FQuat(const FMatrix& M)
{
	// Shepperd's method on the column-vector form, taking the largest of the
	// four candidates for accuracy.
	const double R00 = ColumnElement(M, 0, 0), R01 = ColumnElement(M, 0, 1), R02 = ColumnElement(M, 0, 2);
	const double R10 = ColumnElement(M, 1, 0), R11 = ColumnElement(M, 1, 1), R12 = ColumnElement(M, 1, 2);
	const double R20 = ColumnElement(M, 2, 0), R21 = ColumnElement(M, 2, 1), R22 = ColumnElement(M, 2, 2);
	const double Trace = R00 + R11 + R22;
	if (Trace > 0.0)
	{
		// S is four times the component solved first; the others are off-diagonal sums or
		// differences divided by it. For the identity the trace is 3, so S is 4 and W is 1.
		const double S = std::sqrt(Trace + 1.0) * 2.0;
		W = 0.25 * S;
		X = (R21 - R12) / S;
		Y = (R02 - R20) / S;
		Z = (R10 - R01) / S;
	}
	else if (R00 > R11 && R00 > R22)
	{
		// The trace is 1 + 2 cos(angle), so these branches serve turns of 120 degrees or more,
		// where W gets small. Half a turn about X has the diagonal 1, -1, -1: S is 4, X is 1 and W
		// is 0.
		const double S = std::sqrt(1.0 + R00 - R11 - R22) * 2.0;
		W = (R21 - R12) / S;
		X = 0.25 * S;
		Y = (R01 + R10) / S;
		Z = (R02 + R20) / S;
	}
	else if (R11 > R22)
	{
		const double S = std::sqrt(1.0 + R11 - R00 - R22) * 2.0;
		W = (R02 - R20) / S;
		X = (R01 + R10) / S;
		Y = 0.25 * S;
		Z = (R12 + R21) / S;
	}
	else
	{
		const double S = std::sqrt(1.0 + R22 - R00 - R11) * 2.0;
		W = (R10 - R01) / S;
		X = (R02 + R20) / S;
		Y = (R12 + R21) / S;
		Z = 0.25 * S;
	}
	Normalize();
}

FQuat FQuat::operator*(const FQuat& Q) const
{
	// Hamilton product: rotates by Q, then by this.
	return FQuat(W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
		W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
}

FVector FQuat::UnrotateVector(const FVector& V) const
{
	return Inverse().RotateVector(V);
}

// A quaternion too short to carry a direction becomes the identity, which avoids dividing by
// almost zero.
void FQuat::Normalize(double Tolerance)
{
	const double Square = SizeSquared();
	if (Square >= Tolerance)
	{
		const double Scale = 1.0 / std::sqrt(Square);
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		W *= Scale;
	}
	else
	{
		*this = Identity;
	}
}

bool FQuat::Equals(const FQuat& Q, double Tolerance) const
{
	// q and -q are the same rotation.
	const bool bSame = std::fabs(X - Q.X) <= Tolerance && std::fabs(Y - Q.Y) <= Tolerance && std::fabs(Z - Q.Z) <= Tolerance &&
		std::fabs(W - Q.W) <= Tolerance;
	const bool bNegated = std::fabs(X + Q.X) <= Tolerance && std::fabs(Y + Q.Y) <= Tolerance && std::fabs(Z + Q.Z) <= Tolerance &&
		std::fabs(W + Q.W) <= Tolerance;
	return bSame || bNegated;
}

FRotator FQuat::Rotator() const
{
	return FQuatRotationMatrix(*this).Rotator();
}

FVector FQuat::Euler() const
{
	const FRotator R = Rotator();
	// The vector holds roll, pitch, yaw, while the FRotator constructor takes pitch, yaw, roll.
	// MakeFromEuler undoes the same reordering, so the two have to stay in step.
	return FVector(R.Roll, R.Pitch, R.Yaw);
}

FQuat FQuat::MakeFromEuler(const FVector& Euler)
{
	return FRotator(Euler.Y, Euler.Z, Euler.X).Quaternion();
}

FVector FQuat::GetRotationAxis() const
{
	const FVector Axis(X, Y, Z);
	const double Size = Axis.Size();
	// With almost no turn the vector part vanishes and leaves no axis to normalise, so X is
	// returned.
	return Size >= 1e-8 ? Axis / Size : FVector(1, 0, 0);
}

void FQuat::ToAxisAndAngle(FVector& Axis, double& Angle) const
{
	Angle = GetAngle();
	Axis = GetRotationAxis();
}

double FQuat::AngularDistance(const FQuat& Q) const
{
	const double InnerProd = X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W;
	// For unit quaternions the product is the cosine of half the angle between them, and 2d² - 1
	// doubles it. Squaring makes q and -q equal. A product of 0.5 gives acos(-0.5), or 120 degrees
	// in radians. The clamp keeps rounding from pushing acos out of its domain.
	return std::acos(FMath::Clamp(2.0 * InnerProd * InnerProd - 1.0, -1.0, 1.0));
}

// Both inputs must have unit length. The cross product as vector part and 1 + dot as W become,
// once normalised, the turn by the angle between them. From X to Y this is (0, 0, 1, 1), a quarter
// turn about Z.
FQuat FQuat::FindBetweenNormals(const FVector& A, const FVector& B)
{
	const double NormAB = 1.0;
	double Wv = NormAB + (A | B);
	FQuat Result;
	if (Wv >= 1e-6 * NormAB)
	{
		const FVector C = A ^ B;
		Result = FQuat(C.X, C.Y, C.Z, Wv);
	}
	else
	{
		// Opposite directions: half a turn about any perpendicular axis.
		Wv = 0.0;
		// Swapping two components and negating one gives a perpendicular vector. The comparison
		// picks a pair that cannot both be zero: (1, 0, 0) yields the Z axis, and (0, 0, 1) yields
		// -Y.
		Result = std::fabs(A.X) > std::fabs(A.Y) ? FQuat(-A.Z, 0.0, A.X, Wv) : FQuat(0.0, -A.Z, A.Y, Wv);
	}
	Result.Normalize();
	return Result;
}

FQuat FQuat::FindBetweenVectors(const FVector& A, const FVector& B)
{
	// A zero vector stays zero when normalised, so the dot product is 0, W is 1 and the result is
	// the identity.
	return FindBetweenNormals(A.GetSafeNormal(), B.GetSafeNormal());
}

FQuat FQuat::Slerp_NotNormalized(const FQuat& A, const FQuat& B, double Alpha)
{
	const double RawCosom = A | B;
	const double Cosom = std::fabs(RawCosom);
	double Scale0 = 1.0 - Alpha;
	double Scale1 = Alpha;
	// Near-parallel inputs keep the linear weights, because sin(Omega) approaches zero there and
	// its reciprocal would blow up.
	if (Cosom < 0.9999)
	{
		const double Omega = std::acos(Cosom);
		const double InvSin = 1.0 / std::sin(Omega);
		Scale0 = std::sin((1.0 - Alpha) * Omega) * InvSin;
		Scale1 = std::sin(Alpha * Omega) * InvSin;
	}
	// The shorter arc: go towards -B when B lies on the far side.
	Scale1 = RawCosom >= 0.0 ? Scale1 : -Scale1;
	return A * Scale0 + B * Scale1;
}

FQuat FQuat::FastLerp(const FQuat& A, const FQuat& B, double Alpha)
{
	// Flips the sign of B when needed to take the shorter arc. The blend is linear and then
	// normalised, so it needs no trigonometry but does not turn at constant speed.
	const double Bias = (A | B) >= 0.0 ? 1.0 : -1.0;
	return (B * (Alpha * Bias) + A * (1.0 - Alpha)).GetNormalized();
}

// Matrices

FMatrix::FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
{
	// The first three rows are the axes and the last is the origin. The fourth column becomes 0,
	// 0, 0, 1, which keeps the matrix affine.
	const FVector Rows[4] = { InX, InY, InZ, InW };
	for (int32 Row = 0; Row < 4; ++Row)
	{
		M[Row][0] = Rows[Row].X;
		M[Row][1] = Rows[Row].Y;
		M[Row][2] = Rows[Row].Z;
		M[Row][3] = Row == 3 ? 1.0 : 0.0;
	}
}

FMatrix FMatrix::operator*(const FMatrix& Other) const
{
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			Result.M[Row][Column] = M[Row][0] * Other.M[0][Column] + M[Row][1] * Other.M[1][Column] +
				M[Row][2] * Other.M[2][Column] + M[Row][3] * Other.M[3][Column];
		}
	}
	return Result;
}

bool FMatrix::operator==(const FMatrix& Other) const
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			// An exact comparison without tolerance: matrices that differ only by rounding are
			// unequal.
			if (M[Row][Column] != Other.M[Row][Column])
			{
				return false;
			}
		}
	}
	return true;
}

FVector4 FMatrix::TransformFVector4(const FVector4& V) const
{
	// Row vector times matrix: each result component is V dotted with one column.
	return FVector4(V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0] + V.W * M[3][0],
		V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1] + V.W * M[3][1],
		V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2] + V.W * M[3][2],
		V.X * M[0][3] + V.Y * M[1][3] + V.Z * M[2][3] + V.W * M[3][3]);
}

FVector FMatrix::TransformPosition(const FVector& V) const
{
	// W = 1 brings in the translation row. The resulting W is dropped without a perspective
	// divide.
	const FVector4 R = TransformFVector4(FVector4(V.X, V.Y, V.Z, 1.0));
	return FVector(R.X, R.Y, R.Z);
}

FVector FMatrix::TransformVector(const FVector& V) const
{
	// W = 0 leaves the translation row out, so directions are turned and scaled but not moved.
	const FVector4 R = TransformFVector4(FVector4(V.X, V.Y, V.Z, 0.0));
	return FVector(R.X, R.Y, R.Z);
}

FVector FMatrix::InverseTransformPosition(const FVector& V) const
{
	// The full inverse is computed on every call. For many points it is cheaper to invert once and
	// use TransformPosition.
	return Inverse().TransformPosition(V);
}

FVector FMatrix::InverseTransformVector(const FVector& V) const
{
	return Inverse().TransformVector(V);
}

FMatrix FMatrix::GetTransposed() const
{
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			Result.M[Row][Column] = M[Column][Row];
		}
	}
	return Result;
}

double FMatrix::Determinant() const
{
	// Laplace expansion along the first row.
	auto Minor3 = [this](int32 SkipRow, int32 SkipColumn) {
		double Sub[3][3];
		// R and C advance only over kept rows and columns, which packs the remaining elements into
		// the 3x3 array without gaps.
		for (int32 Row = 0, R = 0; Row < 4; ++Row)
		{
			if (Row == SkipRow)
			{
				continue;
			}
			for (int32 Column = 0, C = 0; Column < 4; ++Column)
			{
				if (Column == SkipColumn)
				{
					continue;
				}
				Sub[R][C++] = M[Row][Column];
			}
			++R;
		}
		return Sub[0][0] * (Sub[1][1] * Sub[2][2] - Sub[1][2] * Sub[2][1]) -
			Sub[0][1] * (Sub[1][0] * Sub[2][2] - Sub[1][2] * Sub[2][0]) +
			Sub[0][2] * (Sub[1][0] * Sub[2][1] - Sub[1][1] * Sub[2][0]);
	};
	double Result = 0.0;
	for (int32 Column = 0; Column < 4; ++Column)
	{
		// Cofactor signs alternate, giving +, -, +, - along the first row.
		const double Sign = (Column % 2 == 0) ? 1.0 : -1.0;
		Result += Sign * M[0][Column] * Minor3(0, Column);
	}
	return Result;
}

FMatrix FMatrix::Inverse() const
{
	// Gauss-Jordan elimination with partial pivoting.
	double A[4][8];
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			A[Row][Column] = M[Row][Column];
			A[Row][Column + 4] = Row == Column ? 1.0 : 0.0;
		}
	}
	// The left half is reduced to the identity. The right half started as the identity and
	// receives the same row operations, so it ends up as the inverse.
	for (int32 Column = 0; Column < 4; ++Column)
	{
		int32 Pivot = Column;
		for (int32 Row = Column + 1; Row < 4; ++Row)
		{
			// Choosing the largest remaining element avoids dividing by a zero or tiny one when
			// another row offers better.
			if (std::fabs(A[Row][Column]) > std::fabs(A[Pivot][Column]))
			{
				Pivot = Row;
			}
		}
		if (std::fabs(A[Pivot][Column]) < 1e-300)
		{
			// Without a usable pivot the matrix is singular. The result is then a default matrix,
			// equal to FMatrix::Identity, so a caller that must notice this has to test the
			// determinant itself.
			return FMatrix();
		}
		if (Pivot != Column)
		{
			for (int32 K = 0; K < 8; ++K)
			{
				std::swap(A[Pivot][K], A[Column][K]);
			}
		}
		const double Inv = 1.0 / A[Column][Column];
		for (int32 K = 0; K < 8; ++K)
		{
			A[Column][K] *= Inv;
		}
		for (int32 Row = 0; Row < 4; ++Row)
		{
			if (Row != Column && A[Row][Column] != 0.0)
			{
				// The factor is copied first because the loop overwrites the element it comes
				// from. Rows above the pivot are cleared too, so no back substitution is needed.
				const double Factor = A[Row][Column];
				for (int32 K = 0; K < 8; ++K)
				{
					A[Row][K] -= Factor * A[Column][K];
				}
			}
		}
	}
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			Result.M[Row][Column] = A[Row][Column + 4];
		}
	}
	return Result;
}

// Returns a row as it stands, so its length is the scale along that axis. An unknown axis value
// gives the zero vector.
FVector FMatrix::GetScaledAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X: return FVector(M[0][0], M[0][1], M[0][2]);
	case EAxis::Y: return FVector(M[1][0], M[1][1], M[1][2]);
	case EAxis::Z: return FVector(M[2][0], M[2][1], M[2][2]);
	default: return FVector::ZeroVector;
	}
}

FRotator FMatrix::Rotator() const
{
	const FVector XAxis = GetScaledAxis(EAxis::X);
	const FVector YAxis = GetScaledAxis(EAxis::Y);
	const FVector ZAxis = GetScaledAxis(EAxis::Z);
	const double Pitch = std::atan2(XAxis.Z, std::sqrt(XAxis.X * XAxis.X + XAxis.Y * XAxis.Y)) * RadToDeg;
	const double Yaw = std::atan2(XAxis.Y, XAxis.X) * RadToDeg;
	// The roll is what turns the roll-free frame of that pitch and yaw into this one.
	const FRotationMatrix Frame(FRotator(Pitch, Yaw, 0.0));
	const FVector SYAxis = Frame.GetScaledAxis(EAxis::Y);
	// Measures Y and Z against the roll-free Y axis. Without roll, Y coincides with it and Z is
	// perpendicular, giving atan2(0, 1) = 0. With roll 90, Z lies on it and Y is perpendicular,
	// giving atan2(1, 0) = 90.
	const double Roll = std::atan2(ZAxis | SYAxis, YAxis | SYAxis) * RadToDeg;
	return FRotator(Pitch, Yaw, Roll);
}

FQuat FMatrix::ToQuat() const
{
	return FQuat(*this);
}

void FMatrix::RemoveScaling(double Tolerance)
{
	for (int32 Row = 0; Row < 3; ++Row)
	{
		const double Square = M[Row][0] * M[Row][0] + M[Row][1] * M[Row][1] + M[Row][2] * M[Row][2];
		// A row too short to have a direction keeps its values. The origin row lies outside the
		// loop and stays untouched.
		const double Scale = Square > Tolerance ? 1.0 / std::sqrt(Square) : 1.0;
		M[Row][0] *= Scale;
		M[Row][1] *= Scale;
		M[Row][2] *= Scale;
	}
}

FRotationMatrix::FRotationMatrix(const FRotator& Rot)
{
	// The rows below are the product of roll about X, then pitch, then yaw. Yaw 90 sends X to (0,
	// 1, 0) and Y to (-1, 0, 0); pitch 90 sends X to (0, 0, 1). FMatrix::Rotator reads the angles
	// back on these same signs.
	const double P = Rot.Pitch * DegToRad;
	const double Y = Rot.Yaw * DegToRad;
	const double R = Rot.Roll * DegToRad;
	const double SP = std::sin(P), CP = std::cos(P);
	const double SY = std::sin(Y), CY = std::cos(Y);
	const double SR = std::sin(R), CR = std::cos(R);
	*static_cast<FMatrix*>(this) = FMatrix(FVector(CP * CY, CP * SY, SP),
		FVector(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP),
		FVector(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP), FVector::ZeroVector);
}

FMatrix FRotationMatrix::Make(const FQuat& Rot)
{
	return FQuatRotationMatrix(Rot);
}

namespace
{
	// A rotation whose first axis is exactly First and whose second lies in the
	// plane of First and Second; the rows are placed by their axis indices.
	FMatrix MakeFromTwo(const FVector& First, const FVector& Second, int32 FirstIndex, int32 SecondIndex)
	{
		const FVector A = First.GetSafeNormal();
		FVector Hint = Second.GetSafeNormal();
		if (std::fabs(A | Hint) > 1.0 - 1e-4 || Hint.IsNearlyZero())
		{
			// Parallel or missing: another world axis fixes the plane.
			Hint = std::fabs(A.Z) < 1.0 - 1e-4 ? FVector(0, 0, 1) : FVector(1, 0, 0);
			if (std::fabs(A | Hint) > 1.0 - 1e-4)
			{
				Hint = FVector(0, 1, 0);
			}
		}
		FVector Axes[3];
		Axes[FirstIndex] = A;
		// The axis indices add up to 3, so the difference names the missing one: for Z (2) and X
		// (0) it is Y (1).
		const int32 ThirdIndex = 3 - FirstIndex - SecondIndex;
		// Right-handed order X, Y, Z: Axis[i+1] = Axis[i+2] ^ Axis[i] cyclically.
		const bool bCyclic = (SecondIndex == (FirstIndex + 1) % 3);
		// For a cyclic pair such as X and Y, X ^ Y is Z. For a reversed pair such as X and Z the
		// operands swap, as Z ^ X is Y. Without the swap the frame would be mirrored.
		const FVector Third = bCyclic ? (A ^ Hint).GetSafeNormal() : (Hint ^ A).GetSafeNormal();
		Axes[ThirdIndex] = Third;
		// The second axis is rebuilt from two perpendicular unit vectors, so it is square to the
		// first even when the hint was not.
		Axes[SecondIndex] = bCyclic ? (Third ^ A) : (A ^ Third);
		return FMatrix(Axes[0], Axes[1], Axes[2], FVector::ZeroVector);
	}
}

// One axis alone: the others follow from the world's up axis (from its X
// axis for a Z axis), as closely as they can.
FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis) { return MakeFromTwo(XAxis, FVector(0, 0, 1), 0, 2); }
FMatrix FRotationMatrix::MakeFromY(const FVector& YAxis) { return MakeFromTwo(YAxis, FVector(0, 0, 1), 1, 2); }
FMatrix FRotationMatrix::MakeFromZ(const FVector& ZAxis) { return MakeFromTwo(ZAxis, FVector(1, 0, 0), 2, 0); }
// In the two-axis forms the order of the letters matters: MakeFromXY keeps X and adjusts Y, while
// MakeFromYX keeps Y and adjusts X.
FMatrix FRotationMatrix::MakeFromXY(const FVector& XAxis, const FVector& YAxis) { return MakeFromTwo(XAxis, YAxis, 0, 1); }
FMatrix FRotationMatrix::MakeFromXZ(const FVector& XAxis, const FVector& ZAxis) { return MakeFromTwo(XAxis, ZAxis, 0, 2); }
FMatrix FRotationMatrix::MakeFromYX(const FVector& YAxis, const FVector& XAxis) { return MakeFromTwo(YAxis, XAxis, 1, 0); }
FMatrix FRotationMatrix::MakeFromYZ(const FVector& YAxis, const FVector& ZAxis) { return MakeFromTwo(YAxis, ZAxis, 1, 2); }
FMatrix FRotationMatrix::MakeFromZX(const FVector& ZAxis, const FVector& XAxis) { return MakeFromTwo(ZAxis, XAxis, 2, 0); }
FMatrix FRotationMatrix::MakeFromZY(const FVector& ZAxis, const FVector& YAxis) { return MakeFromTwo(ZAxis, YAxis, 2, 1); }

FQuatRotationMatrix::FQuatRotationMatrix(const FQuat& Q)
{
	// Expects a unit quaternion; any other length would distort the axes. For a quarter turn about
	// Z, Z and W are 0.7071, so ZZ and WZ are 1 and the first row becomes (0, 1, 0), as yaw 90
	// gives in FRotationMatrix.
	const double X2 = Q.X + Q.X, Y2 = Q.Y + Q.Y, Z2 = Q.Z + Q.Z;
	const double XX = Q.X * X2, XY = Q.X * Y2, XZ = Q.X * Z2;
	const double YY = Q.Y * Y2, YZ = Q.Y * Z2, ZZ = Q.Z * Z2;
	const double WX = Q.W * X2, WY = Q.W * Y2, WZ = Q.W * Z2;
	// Rows are the images of the X, Y and Z axes.
	*static_cast<FMatrix*>(this) = FMatrix(FVector(1.0 - (YY + ZZ), XY + WZ, XZ - WY), FVector(XY - WZ, 1.0 - (XX + ZZ), YZ + WX),
		FVector(XZ + WY, YZ - WX, 1.0 - (XX + YY)), FVector::ZeroVector);
}

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin)
{
	*static_cast<FMatrix*>(this) = FRotationMatrix(Rot);
	SetOrigin(Origin);
}

FScaleMatrix::FScaleMatrix(const FVector& Scale)
{
	// Sets three diagonal elements and relies on the default FMatrix for the rest.
	M[0][0] = Scale.X;
	M[1][1] = Scale.Y;
	M[2][2] = Scale.Z;
}

FTranslationMatrix::FTranslationMatrix(const FVector& Delta)
{
	SetOrigin(Delta);
}

FLookAtMatrix::FLookAtMatrix(const FVector& EyePosition, const FVector& LookAtPosition, const FVector& UpVector)
{
	// A view matrix: camera space with Z along the view direction.
	const FVector ZAxis = (LookAtPosition - EyePosition).GetSafeNormal();
	// UpVector must not be parallel to the view direction: the cross product would vanish and
	// leave both the X and Y axes zero.
	const FVector XAxis = (UpVector ^ ZAxis).GetSafeNormal();
	const FVector YAxis = ZAxis ^ XAxis;
	// The axes go into columns, not rows. This is the transpose of the camera's own rotation, so
	// it takes world directions into camera space.
	for (int32 Row = 0; Row < 3; ++Row)
	{
		M[Row][0] = XAxis[Row];
		M[Row][1] = YAxis[Row];
		M[Row][2] = ZAxis[Row];
		M[Row][3] = 0.0;
	}
	// The negated projections put the eye at the origin. With the eye at (0, 0, 5) looking along
	// +Z, the point (0, 0, 8) gets depth 8 - 5 = 3.
	M[3][0] = -(EyePosition | XAxis);
	M[3][1] = -(EyePosition | YAxis);
	M[3][2] = -(EyePosition | ZAxis);
	M[3][3] = 1.0;
}

// Transforms

FTransform::FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale)
	: Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale)
{
}

FTransform::FTransform(const FMatrix& InMatrix)
{
	FMatrix M = InMatrix;
	// Row lengths give the size of the scale but lose its sign, which is why the determinant is
	// tested next. A scale of (-2, 1, 1) reads as (2, 1, 1) with determinant -2, and the X scale
	// is then negated.
	Scale3D = FVector(M.GetScaledAxis(EAxis::X).Size(), M.GetScaledAxis(EAxis::Y).Size(), M.GetScaledAxis(EAxis::Z).Size());
	if (M.Determinant() < 0.0)
	{
		// A mirrored frame: carry the reflection in the X scale.
		Scale3D.X = -Scale3D.X;
		M.SetAxis(0, -M.GetScaledAxis(EAxis::X));
	}
	// The quaternion conversion expects a pure rotation, so reflection and scale must both be gone
	// before it. The scale has been saved above.
	M.RemoveScaling();
	Rotation = FQuat(M);
	Translation = InMatrix.GetOrigin();
}

namespace
{
	FVector SafeReciprocal(const FVector& Scale)
	{
		// A scale of almost zero gives 0 and not infinity, so a flattened axis comes back as 0
		// from the inverse functions.
		auto Inv = [](double V) { return std::fabs(V) <= 1e-8 ? 0.0 : 1.0 / V; };
		return FVector(Inv(Scale.X), Inv(Scale.Y), Inv(Scale.Z));
	}
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
	// Undoes the forward steps in reverse order: translation, then rotation, then scale.
	return Rotation.UnrotateVector(V - Translation) * SafeReciprocal(Scale3D);
}

FVector FTransform::InverseTransformVector(const FVector& V) const
{
	return Rotation.UnrotateVector(V) * SafeReciprocal(Scale3D);
}

FTransform FTransform::operator*(const FTransform& Other) const
{
	FTransform Result;
	// This transform applies first and Other second. The quaternion factors stand the other way
	// round because their product applies the right one first.
	Result.Rotation = Other.Rotation * Rotation;
	// Scales multiply per component, so the shear that an uneven scale combined with a rotation
	// can cause is not represented.
	Result.Scale3D = Scale3D * Other.Scale3D;
	// Other acts on this translation as on any point. (1, 0, 0) under scale 2, yaw 90 and offset
	// (0, 0, 5) becomes (2, 0, 0), then (0, 2, 0), then (0, 2, 5).
	Result.Translation = Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation;
	return Result;
}

FTransform FTransform::Inverse() const
{
	// Exact for uniform scale, as the engine's own inverse.
	const FQuat InvRotation = Rotation.Inverse();
	const FVector InvScale = SafeReciprocal(Scale3D);
	// The stored translation is applied last, so the old one has to be scaled and rotated back
	// first. Scale 2 with offset 10 inverts to scale 0.5 with offset -5: 3 goes to 16, and 16 goes
	// back to 3.
	return FTransform(InvRotation, InvRotation.RotateVector(InvScale * -Translation), InvScale);
}

FMatrix FTransform::ToMatrixWithScale() const
{
	FMatrix M = FQuatRotationMatrix(Rotation);
	// Scaling rows puts the scale before the rotation, the order the transform itself uses.
	// Scaling columns would apply it afterwards, along the world axes.
	M.SetAxis(0, M.GetScaledAxis(EAxis::X) * Scale3D.X);
	M.SetAxis(1, M.GetScaledAxis(EAxis::Y) * Scale3D.Y);
	M.SetAxis(2, M.GetScaledAxis(EAxis::Z) * Scale3D.Z);
	M.SetOrigin(Translation);
	return M;
}

FMatrix FTransform::ToMatrixNoScale() const
{
	FMatrix M = FQuatRotationMatrix(Rotation);
	M.SetOrigin(Translation);
	return M;
}

FVector FTransform::GetUnitAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X: return Rotation.GetAxisX();
	case EAxis::Y: return Rotation.GetAxisY();
	case EAxis::Z: return Rotation.GetAxisZ();
	default: return FVector::ZeroVector;
	}
}

bool FTransform::Equals(const FTransform& Other, double Tolerance) const
{
	return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
		Scale3D.Equals(Other.Scale3D, Tolerance);
}

// Colours

namespace
{
	// Any character that is not a hex digit counts as 0, so malformed text yields a colour and no
	// error.
	uint8 HexNibble(TCHAR C)
	{
		if (C >= '0' && C <= '9') { return static_cast<uint8>(C - '0'); }
		if (C >= 'a' && C <= 'f') { return static_cast<uint8>(C - 'a' + 10); }
		if (C >= 'A' && C <= 'F') { return static_cast<uint8>(C - 'A' + 10); }
		return 0;
	}

	const std::array<float, 256>& SRGBTable()
	{
		// Computed once, on first use, to save a pow per channel. The sRGB curve is straight near
		// black and a power above: byte 10 is 0.0392, below the threshold, and gives about 0.0030,
		// while 255 gives 1.
		static const std::array<float, 256> Table = [] {
			std::array<float, 256> Values{};
			for (int32 I = 0; I < 256; ++I)
			{
				const double C = I / 255.0;
				Values[static_cast<size_t>(I)] =
					static_cast<float>(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
			}
			return Values;
		}();
		return Table;
	}

	uint8 QuantizeUnit(double Value)
	{
		const double Clamped = FMath::Clamp(Value, 0.0, 1.0);
		// Adding 0.5 before the floor rounds to the nearest step: 0.5 becomes 128. Clamping first
		// keeps the cast within a byte.
		return static_cast<uint8>(std::floor(Clamped * 255.0 + 0.5));
	}
}

FColor FColor::FromHex(const FString& HexString)
{
	FString Hex = HexString;
	if (Hex.StartsWith(TEXT("#")))
	{
		Hex.RightChopInline(1);
	}
	// Joins two digits into one byte without a bounds check; the cases below use it only after the
	// length is known.
	auto Byte = [&Hex](int32 Index) { return static_cast<uint8>(HexNibble(Hex[Index]) * 16 + HexNibble(Hex[Index + 1])); };
	switch (Hex.Len())
	{
	case 3:
		// Multiplying by 17 repeats the digit: F gives 255, the same as FF, and 8 gives 136, the
		// same as 88.
		return FColor(static_cast<uint8>(HexNibble(Hex[0]) * 17), static_cast<uint8>(HexNibble(Hex[1]) * 17),
			static_cast<uint8>(HexNibble(Hex[2]) * 17), 255);
	case 6:
		return FColor(Byte(0), Byte(2), Byte(4), 255);
	case 8:
		return FColor(Byte(0), Byte(2), Byte(4), Byte(6));
	default:
		// Any other length gives black with alpha 0, which a caller cannot tell from the valid
		// text "00000000".
		return FColor(0, 0, 0, 0);
	}
}

FString FColor::ToHex() const
{
	// Writes alpha last, the order that FromHex reads from eight digits, so the two round-trip.
	return FString::Printf(TEXT("%02X%02X%02X%02X"), R, G, B, A);
}

FLinearColor FColor::ReinterpretAsLinear() const
{
	// Only rescales the bytes, without the sRGB curve that the FLinearColor constructor applies.
	return FLinearColor(R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f);
}

float FLinearColor::SRGBToLinear(uint8 Byte)
{
	return SRGBTable()[Byte];
}

FLinearColor::FLinearColor(const FColor& Color)
	: R(SRGBToLinear(Color.R)), G(SRGBToLinear(Color.G)), B(SRGBToLinear(Color.B)), A(Color.A / 255.0f)
{
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
	auto Encode = [bSRGB](float Linear) {
		const double C = FMath::Clamp(static_cast<double>(Linear), 0.0, 1.0);
		if (!bSRGB)
		{
			return QuantizeUnit(C);
		}
		// Inverse of the curve behind SRGBTable. Linear 0.5 encodes to about 0.735 and is stored
		// as 188. Alpha is quantised directly below, since it is not curve-encoded in either
		// direction.
		return QuantizeUnit(C <= 0.0031308 ? C * 12.92 : 1.055 * std::pow(C, 1.0 / 2.4) - 0.055);
	};
	return FColor(Encode(R), Encode(G), Encode(B), QuantizeUnit(A));
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
	const float RGBMin = FMath::Min(FMath::Min(R, G), B);
	const float RGBMax = FMath::Max(FMath::Max(R, G), B);
	const float Range = RGBMax - RGBMin;
	float Hue = 0.0f;
	// Greys have no hue; skipping them leaves 0 and avoids a division by zero.
	if (Range > 0.0f)
	{
		// Hue is counted in sixths of the circle from the largest channel: red at 0, green at 2,
		// blue at 4. Magenta (1, 0, 1) gives -1, then -60 degrees, then 300.
		if (RGBMax == R) { Hue = std::fmod((G - B) / Range, 6.0f); }
		else if (RGBMax == G) { Hue = (B - R) / Range + 2.0f; }
		else { Hue = (R - G) / Range + 4.0f; }
		Hue *= 60.0f;
		if (Hue < 0.0f) { Hue += 360.0f; }
	}
	const float Saturation = RGBMax == 0.0f ? 0.0f : Range / RGBMax;
	// The fields are reused: R carries the hue in degrees, G the saturation and B the value.
	// HSVToLinearRGB unpacks them the same way.
	return FLinearColor(Hue, Saturation, RGBMax, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
	const float Hue = R;
	const float Saturation = G;
	const float Value = B;
	const float HDiv60 = Hue / 60.0f;
	const float HDiv60Floor = std::floor(HDiv60);
	const float HDiv60Fraction = HDiv60 - HDiv60Floor;
	// In order: the largest channel, the smallest, one falling across the sector and one rising
	// across it.
	const float RGBValues[4] = { Value, Value * (1.0f - Saturation), Value * (1.0f - HDiv60Fraction * Saturation),
		Value * (1.0f - (1.0f - HDiv60Fraction) * Saturation) };
	// Each row names, for one 60-degree sector, which of the four values goes to red, green and
	// blue. Hue 90 is halfway through sector 1; at full saturation and value, row { 2, 0, 1 }
	// gives (0.5, 1, 0).
	static const uint32 Swizzle[6][3] = { { 0, 3, 1 }, { 2, 0, 1 }, { 1, 0, 3 }, { 1, 2, 0 }, { 3, 1, 0 }, { 0, 1, 2 } };
	// The remainder keeps its sign in C++, so 6 is added and the modulo taken again: sector -1
	// becomes 5. Hue 360 is sector 6 and becomes 0.
	const int32 Index = ((static_cast<int32>(HDiv60Floor) % 6) + 6) % 6;
	return FLinearColor(RGBValues[Swizzle[Index][0]], RGBValues[Swizzle[Index][1]], RGBValues[Swizzle[Index][2]], A);
}

FLinearColor FLinearColor::LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Progress)
{
	const FLinearColor FromHSV = From.LinearRGBToHSV();
	const FLinearColor ToHSV = To.LinearRGBToHSV();
	float FromHue = FromHSV.R;
	float ToHue = ToHSV.R;
	// Around the shorter way of the hue circle.
	if (std::fabs(FromHue - ToHue) > 180.0f)
	{
		// Raises the smaller hue by a full turn. For 350 and 10 the second becomes 370, halfway is
		// 360, and the fmod below brings that back to 0.
		if (ToHue > FromHue) { FromHue += 360.0f; } else { ToHue += 360.0f; }
	}
	float NewHue = FMath::Lerp(FromHue, ToHue, Progress);
	NewHue = std::fmod(NewHue, 360.0f);
	if (NewHue < 0.0f) { NewHue += 360.0f; }
	const FLinearColor Lerped(NewHue, FMath::Lerp(FromHSV.G, ToHSV.G, Progress), FMath::Lerp(FromHSV.B, ToHSV.B, Progress),
		FMath::Lerp(From.A, To.A, Progress));
	return Lerped.HSVToLinearRGB();
}
