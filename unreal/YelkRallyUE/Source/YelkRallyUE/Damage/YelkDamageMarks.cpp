// The marks on the damaged body: grey scratches where a hit grazed the paint
// and white crack patterns on a cracked window. Each mark is a line whose
// ends are anchored on body triangles by barycentric weights, found by
// casting rays at the current (dented) mesh, so marks follow the dents and
// the panel they lie on when it swings or falls off.
#include "Damage/YelkCarDamage.h"

#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "ProceduralMeshComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
	constexpr double TwoPi = 6.283185307179586;
	constexpr int32 KindWindow = 2;
	// Glass that is no longer drawn; rays pass through it and it takes no new cracks.
	constexpr int32 KindHiddenGlass = 10;

	// Halves go up: 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast because
	// converting an out-of-range double to an integer is undefined; infinities and NaN give 0.
	int32 RoundHalfUp(double Value)
	{
		const double Rounded = std::floor(Value + 0.5);
		return std::isfinite(Rounded) ? int32(FMath::Clamp(Rounded, -1.0e6, 1.0e6)) : 0;
	}

	bool IsWindowSection(const FYelkDamageSection& Section)
	{
		return Section.Kind == KindWindow || Section.Kind == KindHiddenGlass;
	}

	// A crack segment in the window's plane and how strongly it shows.
	struct FCrackSegment
	{
		double X0, Y0, X1, Y1;
		double Strength;
	};

	// A radial crack: its polyline and the cumulative length at each point.
	struct FRadial
	{
		// Points and Lengths run in step: Lengths starts at 0 and holds the distance along the
		// polyline up to the point of the same index.
		double Angle = 0.0;
		TArray<FVector2D> Points;
		TArray<double> Lengths;

		// The point at cumulative length L, between the two points around it.
		bool At(double L, FVector2D& Out) const
		{
			// Fails when the crack ends before L, which lets a ring skip radials too short to
			// reach it.
			if (Points.Num() < 2 || L > Lengths.Last())
			{
				return false;
			}
			for (int32 K = 1; K < Points.Num(); ++K)
			{
				if (Lengths[K] >= L)
				{
					const double Span = Lengths[K] - Lengths[K - 1];
					// With lengths 0, 4 and 10, L = 7 falls in the second piece at T = 3 / 6, its
					// midpoint.
					const double T = Span > 0.0 ? (L - Lengths[K - 1]) / Span : 0.0;
					Out = Points[K - 1] + (Points[K] - Points[K - 1]) * T;
					return true;
				}
			}
			return false;
		}
	};
}

// A 32-bit xorshift step. The state must not be zero, since zero maps to itself and would give 0
// forever. The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
float UYelkCarDamage::RandomUnit()
{
	uint32 X = RandomState;
	X ^= X << 13;
	X ^= X >> 17;
	X ^= X << 5;
	RandomState = X;
	return float(X >> 8) * (1.0f / 16777216.0f);
}

// Finds the nearest triangle along the ray. A negative WindowFilter looks at everything except
// windows, any other value only at the triangles of that window. Direction must have unit length
// for MaxDistance to be a distance. On a miss OutHit is left untouched.
bool UYelkCarDamage::RaycastBody(const FVector& Origin, const FVector& Direction, double MaxDistance, FYelkSurfacePoint& OutHit,
	int32 WindowFilter) const
{
	const FVector End = Origin + Direction * MaxDistance;
	// The box around the ray's segment, used to reject most triangles before the costlier
	// intersection.
	const FVector BoxMin(FMath::Min(Origin.X, End.X), FMath::Min(Origin.Y, End.Y), FMath::Min(Origin.Z, End.Z));
	const FVector BoxMax(FMath::Max(Origin.X, End.X), FMath::Max(Origin.Y, End.Y), FMath::Max(Origin.Z, End.Z));
	double Limit = MaxDistance;
	bool bHit = false;
	for (int32 S = 0; S < Mesh.Sections.Num(); ++S)
	{
		const FYelkDamageSection& Section = Mesh.Sections[S];
		// Skips hidden glass in either mode, and any section whose being a window does not match
		// what the filter asks for.
		if (Section.Kind == KindHiddenGlass || IsWindowSection(Section) != (WindowFilter >= 0))
		{
			continue;
		}
		const int32 Triangles = Section.Positions.Num() / 3;
		for (int32 T = 0; T < Triangles; ++T)
		{
			if (WindowFilter >= 0 && (T >= Section.Window.Num() || Section.Window[T] != WindowFilter))
			{
				continue;
			}
			// Positions are not shared between triangles: triangle T owns the entries 3T to 3T +
			// 2.
			const FVector& P0 = Section.Positions[3 * T];
			const FVector& P1 = Section.Positions[3 * T + 1];
			const FVector& P2 = Section.Positions[3 * T + 2];
			if (FMath::Max3(P0.X, P1.X, P2.X) < BoxMin.X || FMath::Min3(P0.X, P1.X, P2.X) > BoxMax.X ||
				FMath::Max3(P0.Y, P1.Y, P2.Y) < BoxMin.Y || FMath::Min3(P0.Y, P1.Y, P2.Y) > BoxMax.Y ||
				FMath::Max3(P0.Z, P1.Z, P2.Z) < BoxMin.Z || FMath::Min3(P0.Z, P1.Z, P2.Z) > BoxMax.Z)
			{
				continue;
			}
			// Möller–Trumbore.
			const FVector E1 = P1 - P0;
			const FVector E2 = P2 - P0;
			const FVector Pv = FVector::CrossProduct(Direction, E2);
			const double Det = FVector::DotProduct(E1, Pv);
			// The ray runs parallel to the triangle, or the triangle has no area. Taking the
			// absolute value means both faces can be hit.
			if (FMath::Abs(Det) < 0.000000001)
			{
				continue;
			}
			const double Inv = 1.0 / Det;
			const FVector Tv = Origin - P0;
			const double U = FVector::DotProduct(Tv, Pv) * Inv;
			if (U < 0.0 || U > 1.0)
			{
				continue;
			}
			const FVector Qv = FVector::CrossProduct(Tv, E1);
			const double V = FVector::DotProduct(Direction, Qv) * Inv;
			if (V < 0.0 || U + V > 1.0)
			{
				continue;
			}
			const double Dist = FVector::DotProduct(E2, Qv) * Inv;
			if (Dist < 0.0 || Dist >= Limit)
			{
				continue;
			}
			// Later triangles must be nearer than this one, so the last hit stored is the nearest.
			Limit = Dist;
			OutHit.Section = S;
			OutHit.Triangle = T;
			// U and V belong to the second and third corners and the first takes the rest, so the
			// weights sum to 1 and remain valid when the corners move.
			OutHit.Weights[0] = float(1.0 - U - V);
			OutHit.Weights[1] = float(U);
			OutHit.Weights[2] = float(V);
			bHit = true;
		}
	}
	return bHit;
}

// Works from the current corner positions, which is what makes a mark follow a dent made after it.
// A bad section or triangle gives the zero vector and leaves OutNormal unset.
FVector UYelkCarDamage::SurfacePointPosition(const FYelkSurfacePoint& Point, FVector* OutNormal) const
{
	if (!Mesh.Sections.IsValidIndex(Point.Section))
	{
		return FVector::ZeroVector;
	}
	const FYelkDamageSection& Section = Mesh.Sections[Point.Section];
	if (Point.Triangle < 0 || 3 * Point.Triangle + 2 >= Section.Positions.Num())
	{
		return FVector::ZeroVector;
	}
	const int32 V = 3 * Point.Triangle;
	const FVector& P0 = Section.Positions[V];
	const FVector& P1 = Section.Positions[V + 1];
	const FVector& P2 = Section.Positions[V + 2];
	if (OutNormal != nullptr)
	{
		FVector N = FVector::CrossProduct(P1 - P0, P2 - P0).GetSafeNormal();
		if (Section.Normals.Num() > V + 2)
		{
			const FVector Sum = Section.Normals[V] + Section.Normals[V + 1] + Section.Normals[V + 2];
			// The winding alone does not say which side is outside; the vertex normals decide the
			// sign.
			if (FVector::DotProduct(N, Sum) < 0.0)
			{
				N = -N;
			}
		}
		*OutNormal = N;
	}
	return P0 * double(Point.Weights[0]) + P1 * double(Point.Weights[1]) + P2 * double(Point.Weights[2]);
}

int32 UYelkCarDamage::NumScratches() const
{
	int32 Count = 0;
	for (const FYelkDamageMark& Mark : Marks)
	{
		Count += Mark.Window == FYelkDamageMark::NoWindow ? 1 : 0;
	}
	return Count;
}

void UYelkCarDamage::AddScratches(const DamageHit& Hit, double X, int32 Tag)
{
	// The rays need the body's mesh data, so nothing is scratched when it cannot be set up.
	if (!InitBodyState())
	{
		return;
	}
	// The hit's direction in the model's ground plane, and where it struck.
	double Dx = 0.0;
	// Without a direction the hit counts as coming from straight ahead. Dx and Dy hold the model's
	// x and z.
	double Dy = 1.0;
	if (Hit.bHasDirection)
	{
		Dx = Hit.Direction.X;
		Dy = Hit.Direction.Z;
	}
	// A direction with hardly any horizontal part would leave no axis to scratch along, so it too
	// becomes straight ahead. NaN in both values ends here as well.
	if (!(FMath::Abs(Dx) > 0.0001 || FMath::Abs(Dy) > 0.0001))
	{
		Dx = 0.0;
		Dy = 1.0;
	}
	const DamageVec3 H = GetDamageHitPoint(Hit);
	const FVector S0 = Mesh.ModelToMesh({ float(H.X), float(H.Y), float(H.Z) });
	// The direction in mesh space, and the side axis across it.
	FVector D = Mesh.Right * Dx + Mesh.Forward * Dy;
	D = D.IsNearlyZero(1e-12) ? FVector(0, 0, 1) : D.GetSafeNormal();
	// Level and across the hit, so the scratches run along the struck side and not into it.
	const FVector K = FVector::CrossProduct(D, Mesh.Up).GetSafeNormal();
	// How many scratches, how far apart and how long.
	const int32 Count = bLowQuality ? FMath::Clamp(RoundHalfUp(0.15 * X + 1.5), 1, 4) : FMath::Clamp(RoundHalfUp(0.35 * X + 3.0), 1, 9);
	const double Step = bLowQuality ? 10.0 : 6.0;
	// At X = 10 the scratches spread over 42 cm and have a base length of 85 cm. The upper limits
	// are reached at X = 16 for the spread and 17.5 for the length.
	const double Spread = FMath::Clamp(3.0 * X + 12.0, 15.0, 60.0);
	const double L = FMath::Clamp(6.0 * X + 25.0, 25.0, 130.0);
	for (int32 I = 0; I < Count; ++I)
	{
		double R[7];
		// All seven numbers are drawn up front, so each scratch uses up the same amount of the
		// random sequence wherever its rays land.
		for (double& Value : R)
		{
			Value = RandomUnit();
		}
		const FVector C = S0 + (R[1] - 0.5) * Spread * K + 0.6 * (R[2] - 0.5) * Spread * Mesh.Up;
		// Tilts the scratch by at most 0.125 per unit of length, about 7 degrees, so that
		// neighbours are not parallel.
		const FVector N = (K + 0.25 * (R[3] - 0.5) * Mesh.Up).GetSafeNormal();
		// Half the scratch, so its full length is 0.6 to 1.4 times L.
		const double Half = (0.3 + 0.4 * R[0]) * L;
		const uint8 G = uint8(120 + int32(std::floor(45.0 * R[4])));
		const FColor Color(G, G, uint8(G + 6), uint8(70 + int32(std::floor(70.0 * R[5]))));
		const float Width = float(bLowQuality ? 0.35 + R[6] : 0.35 + 0.6 * R[6]);
		// Samples along the scratch, joined while they hit the same panel close together.
		bool bPrevious = false;
		FYelkSurfacePoint Previous;
		FVector PreviousPosition = FVector::ZeroVector;
		int32 PreviousPanel = -1;
		for (double T = -Half; T <= Half; T += Step)
		{
			FYelkSurfacePoint Hit2;
			// Starts 80 cm outside along the hit direction and looks back inwards, reaching 240 cm
			// past the centre line, so the struck surface is met before the far side. The filter
			// of -2 leaves windows out.
			const bool bHit = RaycastBody(C + T * N + 80.0 * D, -D, 320.0, Hit2, -2);
			if (bHit)
			{
				const FVector Position = SurfacePointPosition(Hit2);
				const FYelkDamageSection& Section = Mesh.Sections[Hit2.Section];
				const int32 Panel = Hit2.Triangle < Section.Panel.Num() ? Section.Panel[Hit2.Triangle] : -1;
				// A jump of more than 2.5 steps (15 cm at a step of 6) or a change of panel breaks
				// the line. Otherwise a scratch would bridge gaps, or stretch between two panels
				// that move apart.
				if (bPrevious && Panel == PreviousPanel && FVector::Dist(Position, PreviousPosition) < 2.5 * Step)
				{
					FYelkDamageMark Mark;
					Mark.Start = Previous;
					Mark.End = Hit2;
					Mark.Width = Width;
					Mark.Color = Color;
					Mark.Tag = Tag;
					Mark.Window = FYelkDamageMark::NoWindow;
					Marks.Add(Mark);
				}
				// Moves on even when the pieces were not joined, so the scratch can resume from
				// the new place.
				Previous = Hit2;
				PreviousPosition = Position;
				PreviousPanel = Panel;
			}
			bPrevious = bHit;
		}
	}
	// The oldest scratches beyond the limit go; cracks stay.
	const int32 Limit = bLowQuality ? MaxScratchesLow : MaxScratches;
	int32 Scratches = NumScratches();
	if (Scratches > Limit)
	{
		int32 Kept = 0;
		for (int32 I = 0; I < Marks.Num(); ++I)
		{
			// Marks are appended as they are made, so the front of the array is the oldest. With
			// three scratches too many, the first three go and the rest keep their order.
			if (Scratches > Limit && Marks[I].Window == FYelkDamageMark::NoWindow)
			{
				--Scratches;
				continue;
			}
			Marks[Kept++] = Marks[I];
		}
		Marks.SetNum(Kept, false);
	}
	bLinesDirty = true;
}

void UYelkCarDamage::AddCracks(int32 W, int32 Tag)
{
	// The glass of window W: area, centroid and normal.
	double Area = 0.0;
	FVector Centroid = FVector::ZeroVector;
	FVector NormalSum = FVector::ZeroVector;
	for (const FYelkDamageSection& Section : Mesh.Sections)
	{
		if (!IsWindowSection(Section) || Section.Kind == KindHiddenGlass)
		{
			continue;
		}
		const int32 Triangles = Section.Positions.Num() / 3;
		for (int32 T = 0; T < Triangles && T < Section.Window.Num(); ++T)
		{
			if (Section.Window[T] != W)
			{
				continue;
			}
			const FVector& P0 = Section.Positions[3 * T];
			const FVector& P1 = Section.Positions[3 * T + 1];
			const FVector& P2 = Section.Positions[3 * T + 2];
			// The length of the cross product is twice the triangle's area, which weights both the
			// centroid and the normal below.
			const FVector Cross = FVector::CrossProduct(P1 - P0, P2 - P0);
			FVector N = Cross.GetSafeNormal();
			if (Section.Normals.Num() > 3 * T + 2 &&
				FVector::DotProduct(N, Section.Normals[3 * T] + Section.Normals[3 * T + 1] + Section.Normals[3 * T + 2]) < 0.0)
			{
				N = -N;
			}
			const double A = 0.5 * Cross.Size();
			Area += A;
			Centroid += (P0 + P1 + P2) * (A / 3.0);
			NormalSum += N * A;
		}
	}
	// Less than 50 cm² of glass is too little for a pattern. It also covers a window with no
	// triangles and keeps the division by Area valid.
	if (Area < 50.0)
	{
		return;
	}
	// Centre and outward normal.
	const FVector C = Centroid / Area;
	FVector N = NormalSum.GetSafeNormal();
	// Outward means away from the centre of the mesh bounds; the rays at the end start on that
	// side.
	if (FVector::DotProduct(C - (Mesh.BoundsMin + Mesh.BoundsMax) * 0.5, N) < 0.0)
	{
		N = -N;
	}
	// The window's plane axes and size.
	FVector Tx = FVector::CrossProduct(N, Mesh.Up);
	// Glass facing straight up or down has a normal parallel to Up and gives no axis, so Forward
	// is used instead.
	if (Tx.SizeSquared() < 0.0001)
	{
		Tx = FVector::CrossProduct(N, Mesh.Forward);
	}
	Tx = Tx.GetSafeNormal();
	const FVector Ty = FVector::CrossProduct(N, Tx).GetSafeNormal();
	// Extents of the glass along both axes relative to C; the start values lose to any real
	// corner.
	double TMin = 1e30, TMax = -1e30, BMin = 1e30, BMax = -1e30;
	for (const FYelkDamageSection& Section : Mesh.Sections)
	{
		if (!IsWindowSection(Section) || Section.Kind == KindHiddenGlass)
		{
			continue;
		}
		for (int32 T = 0; T < Section.Positions.Num() / 3 && T < Section.Window.Num(); ++T)
		{
			if (Section.Window[T] != W)
			{
				continue;
			}
			for (int32 K = 0; K < 3; ++K)
			{
				const FVector Rel = Section.Positions[3 * T + K] - C;
				const double A = FVector::DotProduct(Rel, Tx);
				const double B = FVector::DotProduct(Rel, Ty);
				TMin = FMath::Min(TMin, A);
				TMax = FMath::Max(TMax, A);
				BMin = FMath::Min(BMin, B);
				BMax = FMath::Max(BMax, B);
			}
		}
	}
	// The diagonal of the window's extents. Crack lengths and ring radii are fractions of it, so
	// the pattern scales with the window.
	const double S = std::sqrt((TMax - TMin) * (TMax - TMin) + (BMax - BMin) * (BMax - BMin));
	// The impact point.
	const double Ia = TMin + (0.32 + 0.36 * RandomUnit()) * (TMax - TMin);
	// The impact lies away from the edges: 32 % to 68 % along the first axis and 30 % to 70 %
	// along the second.
	const double Ib = BMin + (0.3 + 0.4 * RandomUnit()) * (BMax - BMin);
	TArray<FCrackSegment> Segments;

	// Radial cracks.
	const int32 Radials = bLowQuality ? 8 + int32(std::floor(3.0 * RandomUnit())) : 11 + int32(std::floor(7.0 * RandomUnit()));
	TArray<FRadial> Rays;
	Rays.SetNum(Radials);
	for (int32 I = 0; I < Radials; ++I)
	{
		FRadial& Ray = Rays[I];
		// Even spacing with a shift of at most 0.35 of a slot either way. With 10 radials the
		// slots are 36 degrees and the shift up to 12.6, so neighbours never swap places.
		double Theta = (double(I) + 0.7 * (RandomUnit() - 0.5)) / double(Radials) * TwoPi;
		Ray.Angle = Theta;
		const double Rsel = RandomUnit();
		const double Rlen = RandomUnit();
		// About a third of the cracks are long, 45 % to 85 % of S; the others reach 10 % to 32 %.
		const double Target = Rsel >= 0.35 ? (0.1 + 0.22 * Rlen) * S : (0.45 + 0.4 * Rlen) * S;
		FVector2D P(Ia, Ib);
		double Length = 0.0;
		Ray.Points.Add(P);
		Ray.Lengths.Add(0.0);
		// Each step is at least 0.015 * S, so the longest crack needs no more than 57 steps; the
		// point limit is a backstop.
		while (Length < Target && Ray.Points.Num() < 256)
		{
			const double Selector = RandomUnit();
			const double Turn = RandomUnit();
			// Mostly a slight waver of up to 0.03 rad, but in 18 % of the steps a visible kink of
			// up to 0.25 rad.
			Theta += (Turn - 0.5) * (Selector < 0.18 ? 0.5 : 0.06);
			const double StepLength = (0.015 + 0.05 * RandomUnit()) * S;
			P += FVector2D(std::cos(Theta), std::sin(Theta)) * StepLength;
			Length += StepLength;
			Ray.Points.Add(P);
			Ray.Lengths.Add(Length);
		}
	}
	// Sorted by angle; one segment per step, weaker further out.
	std::stable_sort(Rays.GetData(), Rays.GetData() + Rays.Num(), [](const FRadial& A, const FRadial& B) { return A.Angle < B.Angle; });
	for (const FRadial& Ray : Rays)
	{
		for (int32 K = 1; K < Ray.Points.Num(); ++K)
		{
			// Falls to 0 at 0.9 * S. The last step may pass that and go slightly negative, which
			// the lower limit in the alpha below absorbs.
			Segments.Add({ Ray.Points[K - 1].X, Ray.Points[K - 1].Y, Ray.Points[K].X, Ray.Points[K].Y,
				1.0 - Ray.Lengths[K] / (0.9 * S) });
		}
	}
	// Rings joining neighbouring radials.
	const int32 Rings = bLowQuality ? 4 : 6;
	double Radius = (0.018 + 0.01 * RandomUnit()) * S;
	for (int32 Ring = 0; Ring < Rings; ++Ring)
	{
		for (int32 J = 0; J < Radials; ++J)
		{
			const double R = RandomUnit();
			// Leaves gaps in the rings, more of them further out: 15 % of the pieces in the first
			// ring and 75 % in a sixth.
			if (R >= 0.15 + 0.12 * Ring)
			{
				const double R1 = RandomUnit();
				const double R2 = RandomUnit();
				FVector2D A, B;
				// The index wraps so that the last radial joins the first. Both ends vary by up to
				// 15 % around the radius, which keeps the ring from looking like a circle.
				if (Rays[J].At((0.85 + 0.3 * R1) * Radius, A) && Rays[(J + 1) % Radials].At((0.85 + 0.3 * R2) * Radius, B))
				{
					Segments.Add({ A.X, A.Y, B.X, B.Y, 0.8 - 0.1 * Ring });
				}
			}
		}
		// Each ring is 1.45 to 1.8 times as wide as the one before.
		Radius *= 1.45 + 0.35 * RandomUnit();
	}
	// Fine cracks around the impact.
	const int32 Fine = bLowQuality ? 10 : 30;
	for (int32 I = 0; I < Fine; ++I)
	{
		const double Alpha = TwoPi * RandomUnit();
		// The exponent of 0.7 crowds the short cracks towards the impact; 0.5 would spread them
		// evenly over the disc.
		const double Dist = 0.03 * S * std::pow(double(RandomUnit()), 0.7);
		const double Len = (0.006 + 0.02 * RandomUnit()) * S;
		// Points outwards, give or take 1.2 rad.
		const double Dir = Alpha + 2.4 * (RandomUnit() - 0.5);
		const double X0 = Ia + std::cos(Alpha) * Dist;
		const double Y0 = Ib + std::sin(Alpha) * Dist;
		Segments.Add({ X0, Y0, X0 + std::cos(Dir) * Len, Y0 + std::sin(Dir) * Len, 0.9 });
	}
	// Every segment anchored on the glass.
	for (const FCrackSegment& Segment : Segments)
	{
		const FVector A = C + Segment.X0 * Tx + Segment.Y0 * Ty;
		const FVector B = C + Segment.X1 * Tx + Segment.Y1 * Ty;
		FYelkSurfacePoint HitA, HitB;
		// Both ends must hit this window's own glass. A segment running past the edge is dropped
		// whole, not clipped, which keeps cracks off the frame.
		if (RaycastBody(A + 40.0 * N, -N, 80.0, HitA, W) && RaycastBody(B + 40.0 * N, -N, 80.0, HitB, W))
		{
			FYelkDamageMark Mark;
			Mark.Start = HitA;
			Mark.End = HitB;
			Mark.Width = bLowQuality ? 0.7f : 0.45f;
			// A segment of strength 1 gets an alpha between 98 and 217. The weakest would start at
			// about 15 and are raised to 30 so that they stay visible.
			const int32 Alpha =
				FMath::Clamp(RoundHalfUp(216.75 * (0.45 + 0.55 * RandomUnit()) * FMath::Max(Segment.Strength, 0.15)), 30, 255);
			Mark.Color = FColor(225, 235, 242, uint8(Alpha));
			Mark.Tag = Tag;
			// Stored in eight bits, so W must fit and must not equal NoWindow, or the crack would
			// count as a scratch.
			Mark.Window = uint8(W);
			Marks.Add(Mark);
		}
	}
	bLinesDirty = true;
}

void UYelkCarDamage::RemoveWindowMarks(int32 W)
{
	int32 Kept = 0;
	for (int32 I = 0; I < Marks.Num(); ++I)
	{
		if (Marks[I].Window != W)
		{
			Marks[Kept++] = Marks[I];
		}
	}
	Marks.SetNum(Kept, false);
	bLinesDirty = true;
}

// Keeps marks whose tag is Frame or earlier and tells whether any were dropped. The dirty flag is
// only ever added to, so a rebuild that is already pending is not lost.
bool UYelkCarDamage::RemoveMarksAfter(int32 Frame)
{
	int32 Kept = 0;
	for (int32 I = 0; I < Marks.Num(); ++I)
	{
		if (Marks[I].Tag <= Frame)
		{
			Marks[Kept++] = Marks[I];
		}
	}
	const bool bRemoved = Kept != Marks.Num();
	Marks.SetNum(Kept, false);
	bLinesDirty |= bRemoved;
	return bRemoved;
}

void UYelkCarDamage::RebuildMarkMeshes()
{
	bLinesDirty = false;
	if (!bBodyInitialized || LinesBody == nullptr)
	{
		return;
	}
	UMaterialInterface* Material = LineMid != nullptr ? static_cast<UMaterialInterface*>(LineMid) : MatLine;
	// Targets: the body (-1) and each panel with a component.
	const int32 Targets = Mesh.Panels.Num() + 1;
	// One set of buffers per target: index 0 is the body and index J + 1 is panel J.
	TArray<TArray<FVector>> Positions;
	TArray<TArray<FVector>> Normals;
	TArray<TArray<FColor>> Colors;
	TArray<TArray<int32>> Indices;
	Positions.SetNum(Targets);
	Normals.SetNum(Targets);
	Colors.SetNum(Targets);
	Indices.SetNum(Targets);
	// Without a material the buffers stay empty, and the sections written below show no marks.
	if (Material != nullptr)
	{
		for (const FYelkDamageMark& Mark : Marks)
		{
			if (!Mesh.Sections.IsValidIndex(Mark.Start.Section) || !Mesh.Sections.IsValidIndex(Mark.End.Section))
			{
				continue;
			}
			const FYelkDamageSection& Section = Mesh.Sections[Mark.Start.Section];
			// The start decides the target for the whole mark, which fits scratches because their
			// ends are joined only within one panel.
			const int32 Panel = Mark.Start.Triangle >= 0 && Mark.Start.Triangle < Section.Panel.Num() ? Section.Panel[Mark.Start.Triangle] : -1;
			const bool bOnPanel = Mesh.Panels.IsValidIndex(Panel) && Mesh.Panels[Panel].Component != nullptr;
			const int32 Target = bOnPanel ? Panel + 1 : 0;
			FVector NA, NB;
			const FVector A = SurfacePointPosition(Mark.Start, &NA);
			const FVector B = SurfacePointPosition(Mark.End, &NB);
			FVector M = NA + NB;
			// Normals that cancel out, as on opposite faces, give no mean, so the start's normal
			// is used.
			M = M.Size() < 0.001 ? NA : M.GetSafeNormal();
			// Raised 0.35 cm off the surface so that the line does not flicker against the paint
			// or glass.
			const FVector A2 = A + 0.35 * M;
			const FVector B2 = B + 0.35 * M;
			const FVector Cross = FVector::CrossProduct(M, B2 - A2);
			// A mark without length, or one running along its own normal, has no side direction
			// and is left out.
			if (Cross.Size() < 0.0001)
			{
				continue;
			}
			const FVector Side = Cross.GetSafeNormal() * (0.5 * double(Mark.Width));
			// A panel's vertices are relative to its pivot, where its component sits; the body's
			// need no shift.
			const FVector Origin = bOnPanel ? Mesh.Panels[Panel].Pivot : FVector::ZeroVector;
			TArray<FVector>& P = Positions[Target];
			const int32 Base = P.Num();
			P.Add(A2 + Side - Origin);
			P.Add(B2 + Side - Origin);
			P.Add(B2 - Side - Origin);
			P.Add(A2 - Side - Origin);
			for (int32 K = 0; K < 4; ++K)
			{
				Normals[Target].Add(M);
				Colors[Target].Add(Mark.Color);
			}
			// The quad is listed in both windings and so shows from either side.
			const int32 Quad[12] = { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 };
			for (const int32 Q : Quad)
			{
				Indices[Target].Add(Base + Q);
			}
		}
	}
	auto Write = [&](UProceduralMeshComponent* Component, int32 SectionIndex, int32 Target) {
		// Written even when empty, because that replaces the marks left over from the previous
		// build.
		Component->CreateMeshSection(SectionIndex, Positions[Target], Indices[Target], Normals[Target], TArray<FVector2D>(),
			Colors[Target], TArray<FProcMeshTangent>(), false);
		if (Material != nullptr)
		{
			Component->SetMaterial(SectionIndex, Material);
		}
	};
	Write(LinesBody, 0, 0);
	for (int32 J = 0; J < Mesh.Panels.Num(); ++J)
	{
		if (Mesh.Panels[J].Component != nullptr)
		{
			// Uses the index after the last body section, so marks do not replace a panel section
			// that keeps its body section number.
			Write(Mesh.Panels[J].Component, Mesh.Sections.Num(), J + 1);
		}
	}
}
