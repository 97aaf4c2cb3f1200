// A box-shaped car body for the damage mesh tests: 140 wide (x), 342 long
// (y), from 12.5 to 95 high (z), painted, with a glass pane on the roof's
// front half. Every face is two triangles facing outwards.
#pragma once

#include "Damage/YelkDamageMesh.h"

namespace DamageBox
{
	constexpr double HalfWidth = 70.0;
	constexpr double HalfLength = 171.0;
	constexpr double Bottom = 12.5;
	constexpr double Top = 95.0;

	// Two triangles of the quad A B C D (counter-clockwise seen from outside).
	inline void AddQuad(FYelkDamageSection& S, const FVector& A, const FVector& B, const FVector& C, const FVector& D,
		const FColor& Color = FColor(242, 193, 46))
	{
		const FVector N = ((B - A) ^ (C - A)).GetSafeNormal();
		for (const FVector& P : { A, B, C, A, C, D })
		{
			S.RestPositions.Add(P);
			S.RestNormals.Add(N);
			S.RestColors.Add(Color);
			S.UV0.Add(FVector2D(P.X / 100.0, P.Y / 100.0));
		}
	}

	// The body, un-indexed, with its bounds and scale, not yet tessellated.
	inline FYelkDamageMesh Make(int32 ForwardSign = 1)
	{
		FYelkDamageMesh Mesh;
		Mesh.SetAxes(ForwardSign);
		FYelkDamageSection& Paint = Mesh.Sections.AddDefaulted_GetRef();
		Paint.Kind = 1;
		const double X0 = -HalfWidth, X1 = HalfWidth, Y0 = -HalfLength, Y1 = HalfLength, Z0 = Bottom, Z1 = Top;
		AddQuad(Paint, FVector(X0, Y0, Z1), FVector(X1, Y0, Z1), FVector(X1, Y1, Z1), FVector(X0, Y1, Z1)); // top
		AddQuad(Paint, FVector(X0, Y0, Z0), FVector(X0, Y1, Z0), FVector(X1, Y1, Z0), FVector(X1, Y0, Z0)); // bottom
		AddQuad(Paint, FVector(X1, Y0, Z0), FVector(X1, Y1, Z0), FVector(X1, Y1, Z1), FVector(X1, Y0, Z1)); // +x
		AddQuad(Paint, FVector(X0, Y0, Z0), FVector(X0, Y0, Z1), FVector(X0, Y1, Z1), FVector(X0, Y1, Z0)); // -x
		AddQuad(Paint, FVector(X0, Y1, Z0), FVector(X0, Y1, Z1), FVector(X1, Y1, Z1), FVector(X1, Y1, Z0)); // +y
		AddQuad(Paint, FVector(X0, Y0, Z0), FVector(X1, Y0, Z0), FVector(X1, Y0, Z1), FVector(X0, Y0, Z1)); // -y
		FYelkDamageSection& Glass = Mesh.Sections.AddDefaulted_GetRef();
		Glass.Kind = 2;
		AddQuad(Glass, FVector(-40, -60, Z1 + 1), FVector(40, -60, Z1 + 1), FVector(40, -10, Z1 + 1),
			FVector(-40, -10, Z1 + 1), FColor(40, 60, 80));
		for (const FYelkDamageSection& S : Mesh.Sections)
		{
			for (const FVector& P : S.RestPositions)
			{
				Mesh.GrowBounds(P);
			}
		}
		Mesh.UpdateScale();
		return Mesh;
	}

	// Tessellated to Edge, classified and hinged.
	inline FYelkDamageMesh MakeReady(int32 ForwardSign = 1, double Edge = 18.0)
	{
		FYelkDamageMesh Mesh = Make(ForwardSign);
		for (FYelkDamageSection& S : Mesh.Sections)
		{
			TessellateSection(S, Edge);
		}
		Mesh.ClassifyTriangles();
		Mesh.ComputePanels();
		Mesh.DeformBody(nullptr);
		return Mesh;
	}
}
