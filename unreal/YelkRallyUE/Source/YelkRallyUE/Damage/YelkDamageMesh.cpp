/*
 * Prepares a car body, held as un-indexed triangle lists, for denting and for panels that swing on
 * hinges. Triangles are split finely enough to bend, tagged as panel or window by place and
 * facing, and the tagged ones give each panel its box, pivot and hinge axis. Dents are mapped from
 * model metres into mesh space and push the rest vertices, so the shown shape is rebuilt from rest
 * each time. The steps share the axes, bounds and rest arrays: axes and bounds must be set before
 * classification, and the scale before denting. Splitting clears the tags, so it comes before
 * classification, which comes before the hinge step.
 */
#include "Damage/YelkDamageMesh.h"

#include <algorithm>
#include <cmath>

namespace
{
	// One source triangle yields at most 16 * 16 = 256 parts, however long its edges are.
	constexpr int32 MaxSplit = 16;
	// GetSafeNormal compares this with the squared length, so a blended normal shorter than 0.001
	// becomes zero.
	constexpr double NormalTolerance = 0.000001;
	// Tessellation budgets: triangles and base edge, normal and low quality.
	constexpr double Budget = 30000.0;
	constexpr double BaseEdge = 18.0;
	constexpr double LowBudget = 7000.0;
	constexpr double LowBaseEdge = 40.0;
	// A regular split of a triangle of longest edge e into n² parts leaves
	// parts of about 0.43 (e / n)² each.
	constexpr double TriangleShare = 0.43;
	constexpr double NoiseCell = 16.0;
	// Dents darken the paint by up to this share.
	constexpr double DentDarkening = 0.28;
	// The points beside a vertex whose displacement gives its new normal.
	constexpr double NormalProbe = 3.0;
	constexpr int32 NoPanel = -1;
	constexpr uint8 NoWindow = 255;

	// The values index Hinges and Panels and are stored as the triangle tags, so the order here
	// and the rows of Hinges must change together.
	enum EPanel : int32
	{
		BumperF = 0,
		Hood = 1,
		BumperR = 2,
		Trunk = 3,
		DoorL = 4,
		DoorR = 5,
		PanelCount = 6,
	};

	double Clamp01(double Value)
	{
		return std::clamp(Value, 0.0, 1.0);
	}

	FVector Lerp3(const FVector& A, const FVector& B, const FVector& C, double U, double V, double W)
	{
		return A * U + B * V + C * W;
	}

	FVector2D Lerp3(const FVector2D& A, const FVector2D& B, const FVector2D& C, double U, double V, double W)
	{
		return A * U + B * V + C * W;
	}

	FColor Lerp3(const FColor& A, const FColor& B, const FColor& C, double U, double V, double W)
	{
		// Two steps of the per-channel blend: A towards B, then towards C.
		const double BC = V + W;
		const FColor AB = BC > 0.0 ? LerpDamageColor(B, C, W / BC) : B;
		return LerpDamageColor(A, AB, BC);
	}

	// A dent as the mesh sees it.
	struct FMeshDent
	{
		FVector Point;
		FVector Push;   // unit, into the body
		double Depth;   // mesh units
		double Radius;  // mesh units
		double Reach;   // how far into the body it still pushes
	};

	// The summed push of every dent at Point and the summed weight.
	FVector Displacement(const TArray<FMeshDent>& Dents, const FVector& Point, double& OutWeight)
	{
		FVector Sum = FVector::ZeroVector;
		OutWeight = 0.0;
		for (const FMeshDent& Dent : Dents)
		{
			const FVector Offset = Point - Dent.Point;
			// L is negative for points inside the body, seen from the dent, and positive for
			// points in front of it.
			const double L = -(Offset | Dent.Push);
			// Full strength at the dent's own depth and in front of it, fading to nothing at 0.6
			// of Reach. With Reach 100, a point 30 units in has L = -30 and M = 0.5; at 60 units M
			// is 0.
			const double M = Clamp01(1.0 + L * (5.0 / 3.0) / Dent.Reach);
			if (!(M > 0.0))
			{
				continue;
			}
			// Adding Push * L removes the part of the offset along the push, which leaves the
			// squared distance from the dent's axis.
			const double Rho2 = (Offset + Dent.Push * L).SizeSquared();
			if (std::sqrt(Rho2) < Dent.Radius)
			{
				// F is 1 on the axis and 0 at the rim, and squaring it lets the dent run out
				// without a crease. At half the radius F is 0.75 and F * F is 0.5625.
				const double F = 1.0 - Rho2 / (Dent.Radius * Dent.Radius);
				const double Weight = F * F * M;
				// Noise of 0..1 scales the depth by 0.72..1.28, so the surface looks crumpled. The
				// weight leaves the noise out, which keeps the darkening of the paint smooth.
				Sum += Dent.Push * ((0.72 + 0.56 * double(DentNoise(Point))) * Weight * Dent.Depth);
				OutWeight += Weight;
			}
		}
		return Sum;
	}

	// The hinge of a panel: which end of its box it turns about, and how far.
	struct FHingeSpec
	{
		int32 Lateral; // -1 smallest, 0 centre, +1 largest
		int32 Fore;
		bool bTop;     // top of the box, else its middle
		int32 Axis;    // 0 Right, 1 Forward, 2 Up
		float Small;
		float Large;
		int32 Opening; // +-1 .. +-3: sign and axis (1 Right, 2 Forward, 3 Up) the panel opens towards
		float Second;  // doors: the sag about Forward
	};
	// Rows follow EPanel. The hood row, for example, puts the pivot at the lateral centre, the
	// rearmost edge and the top of its box, turns about Right and opens upwards.
	constexpr FHingeSpec Hinges[PanelCount] = {
		{ +1, 0, true, 1, 0.06f, 0.45f, -3, 0.0f },
		{ 0, -1, true, 0, 0.07f, 0.55f, +3, 0.0f },
		{ -1, 0, true, 1, 0.06f, 0.45f, -3, 0.0f },
		{ 0, +1, true, 0, 0.07f, 0.45f, +3, 0.0f },
		{ -1, +1, false, 2, 0.1f, 0.7f, -1, 0.09f },
		{ +1, +1, false, 2, 0.1f, 0.7f, +1, 0.09f },
	};

	// A and B may come in either order: an axis that points along negative X or Y makes the box's
	// Min corner give the larger coordinate.
	double Pick(int32 Which, double A, double B, double Centre)
	{
		return Which < 0 ? std::min(A, B) : (Which > 0 ? std::max(A, B) : Centre);
	}

	// The panel that a triangle "trying the hood" or "the trunk" falls to.
	int32 TryLid(int32 Lid, double N, double H)
	{
		return N > 0.5 && H > 0.35 ? Lid : NoPanel;
	}

	// A door triangle must both lie near a side and face outwards on that same side, so
	// inward-facing surfaces there are not taken.
	int32 DoorTest(double U, double R, double W, double H)
	{
		if (!(std::fabs(W) < 0.38 && H > 0.12 && H < 0.8))
		{
			return NoPanel;
		}
		if (R < -0.55 && U < -0.45)
		{
			return DoorL;
		}
		if (R > 0.55 && U > 0.45)
		{
			return DoorR;
		}
		return NoPanel;
	}

	// Continues from the hash passed in, so fields can be chained; the caller supplies the
	// starting value, and the order of calls affects the result.
	void AppendFnv(uint32& Hash, const void* Data, size_t Size)
	{
		const uint8* Bytes = static_cast<const uint8*>(Data);
		for (size_t I = 0; I < Size; ++I)
		{
			Hash ^= Bytes[I];
			Hash *= 16777619u;
		}
	}
}

// Right and Forward flip together, a half turn about Up, so the handedness of the axes stays the
// same. A sign of 0 counts as positive.
void FYelkDamageMesh::SetAxes(int32 ForwardSign)
{
	const double S = ForwardSign < 0 ? -1.0 : 1.0;
	Right = FVector(S, 0, 0);
	Forward = FVector(0, -S, 0);
	Up = FVector(0, 0, 1);
}

// The first point sets both corners; growing from the zero defaults would wrongly pull the origin
// into the box.
void FYelkDamageMesh::GrowBounds(const FVector& Point)
{
	if (!bBoundsValid)
	{
		BoundsMin = BoundsMax = Point;
		bBoundsValid = true;
		return;
	}
	BoundsMin = FVector(std::min(BoundsMin.X, Point.X), std::min(BoundsMin.Y, Point.Y), std::min(BoundsMin.Z, Point.Z));
	BoundsMax = FVector(std::max(BoundsMax.X, Point.X), std::max(BoundsMax.Y, Point.Y), std::max(BoundsMax.Z, Point.Z));
}

void FYelkDamageMesh::UpdateScale()
{
	// X is the width and Y the length for either forward sign. A body 180 wide and 528 long gives
	// 90 / 0.9 = 100 and 264 / 2.2 = 120, so Scale is 110.
	Scale = (((BoundsMax.Y - BoundsMin.Y) / 2.0) / 2.2 + ((BoundsMax.X - BoundsMin.X) / 2.0) / 0.9) / 2.0;
}

int32 FYelkDamageMesh::NumTriangles() const
{
	int32 Count = 0;
	for (const FYelkDamageSection& Section : Sections)
	{
		Count += Section.NumTriangles();
	}
	return Count;
}

// Places are judged relative to the bounds: R and W run from -1 to 1 across the width and length,
// H from 0 at the bottom to 1 at the top. The tags are refilled at the start, so the method can be
// run again.
void FYelkDamageMesh::ClassifyTriangles()
{
	const FVector O = (BoundsMin + BoundsMax) * 0.5;
	// The lower limit of 1 keeps the divisions below finite for a flat or empty body.
	const double HalfWidth = std::max((BoundsMax.X - BoundsMin.X) / 2.0, 1.0);
	const double HalfLength = std::max((BoundsMax.Y - BoundsMin.Y) / 2.0, 1.0);
	const double Height = std::max(BoundsMax.Z - BoundsMin.Z, 1.0);
	for (FYelkDamageSection& Section : Sections)
	{
		const int32 Count = Section.NumTriangles();
		Section.Panel.Init(int16(NoPanel), Count);
		Section.Window.Init(NoWindow, Count);
		const bool bGlass = Section.Kind == 2 || Section.Kind == 10;
		for (int32 T = 0; T < Count; ++T)
		{
			const FVector* P = &Section.RestPositions[3 * T];
			const FVector* Nn = &Section.RestNormals[3 * T];
			const FVector C = (P[0] + P[1] + P[2]) / 3.0;
			const FVector Sum = Nn[0] + Nn[1] + Nn[2];
			// When the normals cancel out, N stays zero and fails the lid and door tests; only the
			// bumpers, which go by place alone, can still claim the triangle.
			const FVector N = Sum.Size() < 0.0001 ? FVector::ZeroVector : Sum.GetSafeNormal();
			const double U = N | Right;
			const double R = ((C - O) | Right) / HalfWidth;
			const double W = ((C - O) | Forward) / HalfLength;
			const double H = (C.Z - BoundsMin.Z) / Height;
			const double Nu = N | Up;
			if (bGlass)
			{
				// Side windows face sideways; the others lie ahead of or behind the middle.
				uint8 Window = W >= 0.0 ? 0 : 1;
				if (std::fabs(U) > 0.55)
				{
					Window = U >= 0.0 ? 3 : 2;
				}
				Section.Window[T] = Window;
				// Glass keeps NoPanel, so the hinge step never counts it towards a panel's box.
				continue;
			}
			int32 Panel = NoPanel;
			if (W > 0.8)
			{
				// Near the ends the lower half is bumper whichever way it faces. W = 0.9 with H =
				// 0.3 gives BumperF; the same W with H = 0.7 and an upward normal gives Hood.
				Panel = H < 0.5 ? int32(BumperF) : TryLid(Hood, Nu, H);
				if (Panel == NoPanel && H >= 0.5)
				{
					Panel = DoorTest(U, R, W, H);
				}
			}
			else if (W < -0.8)
			{
				Panel = H < 0.5 ? int32(BumperR) : TryLid(Trunk, Nu, H);
				if (Panel == NoPanel && H >= 0.5)
				{
					Panel = DoorTest(U, R, W, H);
				}
			}
			else if (W > 0.25)
			{
				// The lid is tried first because the bands overlap: doors reach to W = 0.38, while
				// the hood starts at 0.25.
				Panel = TryLid(Hood, Nu, H);
				Panel = Panel == NoPanel ? DoorTest(U, R, W, H) : Panel;
			}
			else if (W < -0.35)
			{
				Panel = TryLid(Trunk, Nu, H);
				Panel = Panel == NoPanel ? DoorTest(U, R, W, H) : Panel;
			}
			else
			{
				Panel = DoorTest(U, R, W, H);
			}
			Section.Panel[T] = int16(Panel);
		}
	}
}

// Relies on the tags from ClassifyTriangles and may take some back. The old entries are discarded,
// including their Component pointers and current angles.
void FYelkDamageMesh::ComputePanels()
{
	Panels.Reset();
	Panels.SetNum(PanelCount);
	const FVector Axes[3] = { Right, Forward, Up };
	for (int32 J = 0; J < PanelCount; ++J)
	{
		FYelkDamagePanel& Panel = Panels[J];
		// The panel's box over the rest vertices of its triangles.
		FVector Min = FVector::ZeroVector;
		FVector Max = FVector::ZeroVector;
		int32 K = 0;
		for (const FYelkDamageSection& Section : Sections)
		{
			for (int32 T = 0; T < Section.NumTriangles(); ++T)
			{
				if (Section.Panel[T] != J)
				{
					continue;
				}
				for (int32 V = 0; V < 3; ++V)
				{
					const FVector& P = Section.RestPositions[3 * T + V];
					// K rises only after a whole triangle, so V is tested as well to seed the box
					// from the very first vertex alone.
					Min = K == 0 && V == 0 ? P : FVector(std::min(Min.X, P.X), std::min(Min.Y, P.Y), std::min(Min.Z, P.Z));
					Max = K == 0 && V == 0 ? P : FVector(std::max(Max.X, P.X), std::max(Max.Y, P.Y), std::max(Max.Z, P.Z));
				}
				++K;
			}
		}
		if (K < 2)
		{
			// Too small to hinge: its triangles stay with the body.
			for (FYelkDamageSection& Section : Sections)
			{
				for (int16& Tag : Section.Panel)
				{
					Tag = Tag == J ? int16(NoPanel) : Tag;
				}
			}
			// The entry stays in the array with bPresent false, so the later panels keep their
			// indices.
			continue;
		}
		Panel.bPresent = true;

		// The pivot at the hinge's edge of the box.
		const FHingeSpec& Spec = Hinges[J];
		Panel.Centre = (Min + Max) * 0.5;
		const double Lateral = Pick(Spec.Lateral, Right | Min, Right | Max, Right | Panel.Centre);
		const double Fore = Pick(Spec.Fore, Forward | Min, Forward | Max, Forward | Panel.Centre);
		const double Z = Spec.bTop ? Max.Z : Panel.Centre.Z;
		Panel.Pivot = Right * Lateral + Forward * Fore + Up * Z;
		Panel.HingeAxis = Axes[Spec.Axis];
		Panel.SmallAngle = Spec.Small;
		Panel.LargeAngle = Spec.Large;

		// The axis turns the panel open: towards the side it opens to.
		const FVector Arm = Panel.Centre - Panel.Pivot;
		// Opening packs axis and sign: -3 gives Axes[2] times -1, which is downwards.
		const FVector Opening = Axes[std::abs(Spec.Opening) - 1] * double(Spec.Opening > 0 ? 1 : -1);
		// A trial turn of 0.3 rad shows which way the panel's centre moves; if that is away from
		// the opening side, the axis is reversed, so positive angles open the panel. With forward
		// sign 1 the left door keeps Up, while a right door longer than it is thick gets -Up.
		if (((RotateAboutAxis(Arm, Panel.HingeAxis, 0.3) - Arm) | Opening) < 0.0)
		{
			Panel.HingeAxis = -Panel.HingeAxis;
		}
		if (Spec.Second > 0.0f)
		{
			// A positive sag angle lets the door drop.
			Panel.SecondAxis = Forward;
			Panel.SecondAngle = Spec.Second;
			if (((RotateAboutAxis(Arm, Panel.SecondAxis, 0.3) - Arm) | Up) > 0.0)
			{
				Panel.SecondAxis = -Panel.SecondAxis;
			}
		}
	}
}

FVector FYelkDamageMesh::ModelToMesh(const std::array<float, 3>& P) const
{
	const FVector Middle = (BoundsMin + BoundsMax) * 0.5;
	FVector Out = Middle + Forward * ((double(P[2]) / 2.2) * ((BoundsMax.Y - BoundsMin.Y) / 2.0)) +
		Right * ((double(P[0]) / 0.9) * ((BoundsMax.X - BoundsMin.X) / 2.0));
	// Replaces the middle's Z. Only the height is clamped; the other two coordinates may fall
	// outside the bounds.
	Out.Z = BoundsMin.Z + Clamp01(double(P[1]) / 1.3) * (BoundsMax.Z - BoundsMin.Z);
	return Out;
}

void FYelkDamageMesh::DeformBody(const CarDamageState* State)
{
	// The dents in mesh space.
	TArray<FMeshDent> Dents;
	const double Width = BoundsMax.X - BoundsMin.X;
	const double Length = BoundsMax.Y - BoundsMin.Y;
	const double Height = BoundsMax.Z - BoundsMin.Z;
	// Caps the count at the number of slots, so the loop stays inside the dent array.
	const int32 Count = State != nullptr ? std::min<int32>(State->DentCount, DamageDentSlots) : 0;
	for (int32 Slot = 0; Slot < Count; ++Slot)
	{
		const DamageDent& Dent = State->Dents[size_t(Slot)];
		FMeshDent& D = Dents.AddDefaulted_GetRef();
		D.Point = ModelToMesh(Dent.Position);
		const std::vector<DamagePartSpec>& Parts = GetDamageProfile().Parts;
		// A part index beyond the profile is treated as roof, so such a dent pushes downwards.
		const DamagePartKind Kind = Dent.Part < Parts.size() ? Parts[Dent.Part].Kind : DamagePartKind::Roof;
		switch (Kind)
		{
		case DamagePartKind::Front: D.Push = -Forward; D.Reach = Length / 2.0; break;
		case DamagePartKind::Rear: D.Push = Forward; D.Reach = Length / 2.0; break;
		case DamagePartKind::Left: D.Push = Right; D.Reach = Width / 2.0; break;
		case DamagePartKind::Right: D.Push = -Right; D.Reach = Width / 2.0; break;
		default: D.Push = -Up; D.Reach = Height; break;
		}
		// A flat body would divide by zero; a reach of one unit keeps it finite.
		D.Reach = std::max(D.Reach, 1.0);
		D.Depth = double(Dent.Depth) * Scale;
		// The constant term gives even a shallow dent some width. At Scale 110 a depth of 0.2
		// becomes 22 units deep with a radius of (0.32 + 0.32) * 110 = 70.4.
		D.Radius = (double(Dent.Depth) * 1.6 + 0.32) * Scale;
	}

	for (FYelkDamageSection& Section : Sections)
	{
		Section.Positions = Section.RestPositions;
		Section.Normals = Section.RestNormals;
		Section.Colors = Section.RestColors;
		if (Dents.IsEmpty())
		{
			continue;
		}
		for (int32 I = 0; I < Section.RestPositions.Num(); ++I)
		{
			const FVector& V = Section.RestPositions[I];
			double Weight = 0.0;
			// The push depends only on the position, so the copies of a corner held by
			// neighbouring triangles move together and the surface does not tear there.
			const FVector Delta = Displacement(Dents, V, Weight);
			if (!(Weight > 0.0))
			{
				continue;
			}
			const FVector Moved = V + Delta;
			Section.Positions[I] = Moved;

			// The new normal from two displaced points beside the vertex.
			const FVector N = Section.RestNormals[I];
			// The helper axis must not be nearly parallel to N, or the cross product would vanish;
			// normals within about 26 degrees of vertical therefore use X instead of Z.
			const FVector T = std::fabs(N.Z) >= 0.9 ? (N ^ FVector(1, 0, 0)).GetSafeNormal()
													: (N ^ FVector(0, 0, 1)).GetSafeNormal();
			const FVector B = N ^ T;
			double Ignored = 0.0;
			const FVector PT = V + T * NormalProbe;
			const FVector PB = V + B * NormalProbe;
			const FVector MovedT = PT + Displacement(Dents, PT, Ignored);
			const FVector MovedB = PB + Displacement(Dents, PB, Ignored);
			// B is N ^ T, so T ^ B gives N back where nothing is bent; the order of this cross
			// product matters.
			FVector NewNormal = ((MovedT - Moved) ^ (MovedB - Moved)).GetSafeNormal();
			if ((NewNormal | N) < 0.0)
			{
				NewNormal = -NewNormal;
			}
			// If the displaced points collapse onto a line, the cross product is zero and the rest
			// normal stays.
			if (!NewNormal.IsZero())
			{
				Section.Normals[I] = NewNormal;
			}

			if (Section.Kind == 1)
			{
				// The cap stops overlapping dents from darkening the paint below 72 percent. At
				// weight 0.5 the shade is 0.86, and a channel of 255 becomes 219.
				const double Shade = 1.0 - DentDarkening * std::min(Weight, 1.0);
				FColor& C = Section.Colors[I];
				C.R = uint8(double(C.R) * Shade);
				C.G = uint8(double(C.G) * Shade);
				C.B = uint8(double(C.B) * Shade);
			}
		}
	}
}

// The four rest arrays must have equal lengths, three entries per triangle. Positions, Normals and
// Colors are not touched, so they match the new triangles only after DeformBody has run.
void TessellateSection(FYelkDamageSection& Section, double MaxEdge)
{
	TArray<FVector> Positions;
	TArray<FVector> Normals;
	TArray<FColor> Colors;
	TArray<FVector2D> UVs;
	const int32 Count = Section.NumTriangles();
	for (int32 T = 0; T < Count; ++T)
	{
		const FVector P[3] = { Section.RestPositions[3 * T], Section.RestPositions[3 * T + 1],
			Section.RestPositions[3 * T + 2] };
		const FVector N[3] = { Section.RestNormals[3 * T], Section.RestNormals[3 * T + 1],
			Section.RestNormals[3 * T + 2] };
		const FColor C[3] = { Section.RestColors[3 * T], Section.RestColors[3 * T + 1], Section.RestColors[3 * T + 2] };
		const FVector2D UV[3] = { Section.UV0[3 * T], Section.UV0[3 * T + 1], Section.UV0[3 * T + 2] };
		const double Longest = std::max({ (P[1] - P[0]).Size(), (P[2] - P[1]).Size(), (P[0] - P[2]).Size() });
		// A degenerate or non-finite triangle stays whole.
		const double Ratio = MaxEdge > 0.0 ? std::ceil(Longest / MaxEdge) : 1.0;
		// With MaxEdge 18, a longest edge of 50 gives ceil(2.78) = 3 and so 9 parts; an edge of
		// 400 would need 23 and is held at 16.
		const int32 Split = std::isfinite(Ratio) ? int32(std::clamp(Ratio, 1.0, double(MaxSplit))) : 1;

		// The regular grid: corner (i, j) has weights (1 - (i + j) / n, i / n, j / n).
		auto Emit = [&](int32 I, int32 J) {
			const double V = double(I) / Split;
			const double W = double(J) / Split;
			const double U = 1.0 - V - W;
			Positions.Add(Lerp3(P[0], P[1], P[2], U, V, W));
			Normals.Add(Lerp3(N[0], N[1], N[2], U, V, W).GetSafeNormal(NormalTolerance));
			Colors.Add(Lerp3(C[0], C[1], C[2], U, V, W));
			UVs.Add(Lerp3(UV[0], UV[1], UV[2], U, V, W));
		};
		for (int32 J = 0; J < Split; ++J)
		{
			for (int32 I = 0; I + J < Split; ++I)
			{
				Emit(I, J);
				Emit(I + 1, J);
				Emit(I, J + 1);
				// The inverted triangle between upright ones, absent at the slanted edge. For n =
				// 3 there are 6 upright and 3 inverted ones, with the same winding.
				if (I + J + 1 < Split)
				{
					Emit(I + 1, J);
					Emit(I + 1, J + 1);
					Emit(I, J + 1);
				}
			}
		}
	}
	Section.RestPositions = MoveTemp(Positions);
	Section.RestNormals = MoveTemp(Normals);
	Section.RestColors = MoveTemp(Colors);
	Section.UV0 = MoveTemp(UVs);
	// The tags were counted for the old triangles and would no longer line up.
	Section.Panel.Reset();
	Section.Window.Reset();
}

double DamageEdgeLength(double Area, bool bLowQuality)
{
	const double B = bLowQuality ? LowBudget : Budget;
	const double E = bLowQuality ? LowBaseEdge : BaseEdge;
	// At normal quality the base edge holds up to an area of about 4.18 million; 5 million gives
	// sqrt(5000000 / 12900), about 19.7. The budget is an estimate, not a hard limit, since splits
	// are rounded up for each triangle.
	return Area / (TriangleShare * E * E) > B ? std::sqrt(Area / (TriangleShare * B)) : E;
}

FColor LerpDamageColor(const FColor& A, const FColor& B, double T)
{
	auto Channel = [T](uint8 From, uint8 To) {
		// From 10 to 20 at T = 0.25 is 12.5, which rounds to 13. A T outside 0..1 extrapolates
		// until the clamp stops it.
		const double Value = std::floor(double(From) + (double(To) - double(From)) * T + 0.5);
		return uint8(std::clamp(Value, 0.0, 255.0));
	};
	return FColor(Channel(A.R, B.R), Channel(A.G, B.G), Channel(A.B, B.B), Channel(A.A, B.A));
}

// Hashes the eight corners of the cell around P to values of 0..1 and blends them along X, then Y,
// then Z.
float DentNoise(const FVector& P)
{
	const double X = P.X / NoiseCell;
	const double Y = P.Y / NoiseCell;
	const double Z = P.Z / NoiseCell;
	const double FloorX = std::floor(X);
	const double FloorY = std::floor(Y);
	const double FloorZ = std::floor(Z);
	// Cells far outside any car wrap instead of overflowing.
	auto Cell = [](double Value) { return uint32(int64(std::clamp(Value, -1.0e9, 1.0e9))); };
	const uint32 I = Cell(FloorX);
	const uint32 J = Cell(FloorY);
	const uint32 K = Cell(FloorZ);
	auto Corner = [](uint32 A, uint32 B, uint32 C) {
		uint32 H = (A * 73856093u) ^ (B * 19349663u) ^ (C * 83492791u);
		H = (H ^ (H >> 13)) * 1540483477u;
		return double((H ^ (H >> 15)) & 1023u) / 1023.0;
	};
	// The slope is zero at both ends, so the noise shows no creases where cells meet.
	auto Smooth = [](double T) { return T * T * (3.0 - 2.0 * T); };
	const double SX = Smooth(X - FloorX);
	const double SY = Smooth(Y - FloorY);
	const double SZ = Smooth(Z - FloorZ);
	auto Lerp = [](double A, double B, double T) { return A + (B - A) * T; };
	const double X00 = Lerp(Corner(I, J, K), Corner(I + 1, J, K), SX);
	const double X10 = Lerp(Corner(I, J + 1, K), Corner(I + 1, J + 1, K), SX);
	const double X01 = Lerp(Corner(I, J, K + 1), Corner(I + 1, J, K + 1), SX);
	const double X11 = Lerp(Corner(I, J + 1, K + 1), Corner(I + 1, J + 1, K + 1), SX);
	return float(Lerp(Lerp(X00, X10, SY), Lerp(X01, X11, SY), SZ));
}

FVector RotateAboutAxis(const FVector& V, const FVector& Axis, double Angle)
{
	const double C = std::cos(Angle);
	const double S = std::sin(Angle);
	// Rodrigues' formula; an Axis that is not of unit length would distort the result. Turning (1,
	// 0, 0) by 90 degrees about Z gives (0, 1, 0).
	return V * C + (Axis ^ V) * S + Axis * ((Axis | V) * (1.0 - C));
}

uint32 HashDents(const CarDamageState* State)
{
	if (State == nullptr)
	{
		return 0;
	}
	// The part is hashed too: it decides which way a dent pushes.
	uint32 Hash = 2166136261u;
	AppendFnv(Hash, &State->DentCount, sizeof(State->DentCount));
	// Fields are hashed one by one, so padding bytes between them cannot alter the result. Slots
	// beyond DentCount are included, so a change there also changes the hash.
	for (const DamageDent& Dent : State->Dents)
	{
		AppendFnv(Hash, &Dent.Part, sizeof(Dent.Part));
		AppendFnv(Hash, Dent.Position.data(), sizeof(float) * 3);
		AppendFnv(Hash, &Dent.Depth, sizeof(Dent.Depth));
	}
	return Hash;
}
