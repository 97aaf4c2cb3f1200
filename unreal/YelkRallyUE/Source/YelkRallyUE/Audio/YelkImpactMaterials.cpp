/*
 * Holds the fixed table of struck-material sounds and turns an index or a name into one of its
 * rows. A name goes through MaterialIndex, which tries the table's own names and then the alias
 * list; the row number it gives is what GetImpactMaterial takes. Row order is therefore a
 * contract: the constants in YelkMaterials, the alias list and stored indices all count on it.
 */
#include "Audio/YelkImpactMaterials.h"

namespace
{
	// clang-format off
	const ImpactMaterial ImpactMaterials[YelkMaterials::Count] = {
		{ TEXT("metal"), 12,
			{ 97, 151, 213, 289, 367, 471, 598, 757, 968, 1243, 1610, 2170 },
			{ 0.09f, 0.08f, 0.07f, 0.06f, 0.055f, 0.05f, 0.042f, 0.036f, 0.03f, 0.024f, 0.018f, 0.013f },
			{ 1, 0.9f, 0.85f, 0.8f, 0.7f, 0.62f, 0.55f, 0.45f, 0.38f, 0.3f, 0.22f, 0.15f },
			0.28f, 0.003f, 0.45f, 0.85f, 0.07f, 0.45f, true, 120, 55, 0.07f, 0.9f, 3000, 0.11f, -1, true },
		{ TEXT("glass"), 5,
			{ 1850, 2950, 4200, 5600, 7400 }, { 0.18f, 0.14f, 0.1f, 0.07f, 0.05f }, { 1, 0.8f, 0.7f, 0.5f, 0.35f },
			0.08f, 0.0006f, 1, 0.25f, 0.02f, 0.9f, false, 0, 0, 0, 0, 400, 0.4f, -1, true },
		{ TEXT("plastic"), 4,
			{ 140, 310, 520, 880 }, { 0.05f, 0.04f, 0.035f, 0.025f }, { 1, 0.7f, 0.5f, 0.3f },
			0.1f, 0.004f, 0.25f, 0.5f, 0.03f, 0.2f, true, 120, 80, 0.04f, 0.6f, 900, 0.19f, -1, true },
		{ TEXT("wood"), 5,
			{ 180, 340, 560, 870, 1350 }, { 0.06f, 0.05f, 0.04f, 0.03f, 0.02f }, { 1, 0.8f, 0.6f, 0.45f, 0.3f },
			0.1f, 0.0015f, 0.45f, 0.3f, 0.02f, 0.5f, true, 150, 110, 0.05f, 0.5f, 120, 0.2f, -1, true },
		{ TEXT("polystyrene"), 3,
			{ 420, 950, 1900 }, { 0.015f, 0.012f, 0.01f }, { 0.6f, 0.5f, 0.4f },
			0.2f, 0.003f, 0.5f, 0.6f, 0.025f, 0.6f, false, 0, 0, 0, 0, 30, 0.1f, -1, true },
		{ TEXT("rubber"), 2,
			{ 85, 210 }, { 0.05f, 0.03f }, { 1, 0.4f },
			0.05f, 0.005f, 0.15f, 0.4f, 0.02f, 0.15f, true, 90, 50, 0.07f, 0.9f, 2500, 0.28f, -1, true },
		{ TEXT("concrete"), 2,
			{ 95, 240 }, { 0.03f, 0.02f }, { 0.6f, 0.3f },
			0.05f, 0.003f, 0.3f, 0.6f, 0.04f, 0.3f, true, 80, 45, 0.06f, 0.8f, 4000, 0.3f, 1, false },
		{ TEXT("asphalt"), 1,
			{ 90 }, { 0.025f }, { 0.5f },
			0.05f, 0.003f, 0.35f, 0.7f, 0.035f, 0.4f, true, 75, 45, 0.05f, 0.7f, 4000, 0.4f, 1, false },
		{ TEXT("dirt"), 1,
			{ 70 }, { 0.03f }, { 0.4f },
			0.05f, 0.006f, 0.08f, 0.6f, 0.05f, 0.08f, true, 65, 40, 0.06f, 0.6f, 4000, 0.35f, 0, false },
		{ TEXT("grass"), 1,
			{ 70 }, { 0.025f }, { 0.3f },
			0.05f, 0.006f, 0.06f, 0.5f, 0.05f, 0.06f, true, 60, 40, 0.05f, 0.5f, 4000, 0.3f, 0, false },
	};
	// clang-format on

	struct FAlias
	{
		const TCHAR* Alias;
		// Row number in ImpactMaterials, written as a literal, so moving a row means changing
		// these numbers too.
		int32 Material;
	};
	// Several aliases borrow the nearest sound rather than name a true synonym: ice reads asphalt
	// (7) and water reads dirt (8).
	const FAlias MaterialAliases[] = {
		{ TEXT("steel"), 0 }, { TEXT("panel"), 0 }, { TEXT("sheet"), 0 }, { TEXT("tyre"), 5 }, { TEXT("tire"), 5 },
		{ TEXT("bumper"), 2 }, { TEXT("road"), 7 }, { TEXT("ground"), 7 }, { TEXT("wall"), 6 }, { TEXT("crate"), 3 },
		{ TEXT("cone"), 2 }, { TEXT("barrel"), 2 }, { TEXT("ice"), 7 }, { TEXT("water"), 8 }, { TEXT("tree"), 3 },
	};
}

const ImpactMaterial& GetImpactMaterial(int32 Index)
{
	// Row 0 stands in for a bad index, so -1 or 10 gives metal and the caller can use the
	// reference unchecked.
	return ImpactMaterials[Index >= 0 && Index < YelkMaterials::Count ? Index : 0];
}

int32 MaterialIndex(const FString& Name)
{
	for (int32 i = 0; i < YelkMaterials::Count; ++i)
	{
		if (Name.Equals(ImpactMaterials[i].Name, ESearchCase::IgnoreCase))
		{
			return i;
		}
	}
	// Reached only when no row name matched, so a row name wins over an equal alias.
	for (const FAlias& A : MaterialAliases)
	{
		if (Name.Equals(A.Alias, ESearchCase::IgnoreCase))
		{
			return A.Material;
		}
	}
	return YelkMaterials::Metal;
}
