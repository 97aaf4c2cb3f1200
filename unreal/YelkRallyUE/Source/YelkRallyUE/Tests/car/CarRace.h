// Helpers of the car tests that race: a person's keys and where a world
// point lands in the player's view.
#pragma once

#include "../Common/YelkLapScript.h"
#include "../pawn/PawnFixture.h"
#include "Math/Matrix.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinRenderer.h"

#include <vector>

namespace CarRace
{
	using YelkLapScript::HoldKey;

	// Where a world point lands in the view, in pixels; false behind the eye.
	inline bool Project(const FYelkStandinView& View, const FVector& Point, FVector2D& OutPixel)
	{
		const FRotationMatrix Axes(View.Rotation);
		const FVector Eye = Point - View.Location;
		const double Forward = Eye | Axes.GetScaledAxis(EAxis::X);
		if (Forward <= 1.0)
		{
			return false;
		}
		const double TanX = std::tan(FMath::DegreesToRadians(double(View.FOV)) * 0.5);
		const double TanY = TanX * View.Height / View.Width;
		const double NX = (Eye | Axes.GetScaledAxis(EAxis::Y)) / (Forward * TanX);
		const double NY = (Eye | Axes.GetScaledAxis(EAxis::Z)) / (Forward * TanY);
		OutPixel = FVector2D((NX + 1.0) * 0.5 * View.Width, (1.0 - NY) * 0.5 * View.Height);
		return true;
	}
}
